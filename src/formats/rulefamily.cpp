/*
 * Sorts a written rule by which of its cell states count as alive. classify lowers the text, cuts
 * the topology off at the colon, splits the rest into parts and turns their digits into bit sets,
 * so that different notations of one rule compare equal. Its tests run from the special names
 * through Generations and unknown rules to tavik's own rule, and an earlier match returns before
 * the later ones are tried.
 */
#include "rulefamily.h"

#include "patterntext.h"

#include <optional>
#include <string>
#include <vector>

namespace pattern {

namespace {

// A set of neighbour counts, as a rule writes it ("5678"); nothing where
// anything but digits 0 to 8 stands there.
std::optional<unsigned> counts(std::string_view digits)
{
    // Bit n stands for n neighbours, so order and repeats do not matter: "5678" and "8765" both
    // give 0x1E0. No digits give the empty set, which is still a valid one.
    unsigned set = 0;
    for (char c : digits) {
        if (c < '0' || c > '8')
            return std::nullopt;
        set |= 1u << (c - '0');
    }
    return set;
}

bool allDigits(std::string_view s)
{
    // An empty string passes too, so "/2" reads as birth on 2 and survival on nothing.
    for (char c : s)
        if (!text::isDigit(c))
            return false;
    return true;
}

bool endsWith(std::string_view s, std::string_view end)
{
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The parts of a rule: "b3/s23" and "b3s23" alike give "b3" and "s23",
// "345/2/4" gives its three numbers.
std::vector<std::string_view> parts(std::string_view rule)
{
    std::vector<std::string_view> out;
    if (rule.find('/') != std::string_view::npos) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t slash = rule.find('/', start);
            out.push_back(rule.substr(start, slash - start));
            if (slash == std::string_view::npos)
                break;
            start = slash + 1;
        }
        return out;
    }
    // Without a slash (apgsearch, Catagolue): a new part at every b, s, c
    // or g that a digit, another such letter or the end follows.
    std::size_t start = 0;
    // Starting at 1 keeps the first letter from cutting off an empty part, and the step at
    // rule.size() closes the last one: "b2s345c4" gives "b2", "s345" and "c4".
    for (std::size_t i = 1; i <= rule.size(); ++i) {
        const bool letter
            = i < rule.size() && (rule[i] == 'b' || rule[i] == 's' || rule[i] == 'c' || rule[i] == 'g');
        if (i == rule.size() || letter) {
            out.push_back(rule.substr(start, i - start));
            start = i;
        }
    }
    return out;
}

} // namespace

RuleKind classify(std::string_view written)
{
    RuleKind kind;
    const std::string all = text::lower(written);
    std::string_view rule = all;
    std::string_view topology;
    if (const std::size_t colon = rule.find(':'); colon != std::string_view::npos) {
        topology = rule.substr(colon);
        rule = rule.substr(0, colon);
    }
    // Tested before the split, where "23history" would fail as a set of counts.
    if (endsWith(rule, "history") || endsWith(rule, "super")) {
        kind.states = States::History;
        return kind;
    }
    if (rule.empty() || rule == "life")
        return kind;

    std::optional<unsigned> birth, survival;
    std::optional<int> generations;
    bool known = true;
    const std::vector<std::string_view> p = parts(rule);
    if (p.size() == 3 && allDigits(p[0]) && allDigits(p[1]) && allDigits(p[2]) && !p[2].empty()
        && p[2].size() < 4) {
        // Survival/birth/states, as MCell and Golly write Generations.
        survival = counts(p[0]);
        birth = counts(p[1]);
        generations = std::stoi(std::string(p[2]));
    } else if (p.size() == 2 && allDigits(p[0]) && allDigits(p[1])) {
        // Bare numbers put survival first: "23/3" is B3/S23.
        survival = counts(p[0]);
        birth = counts(p[1]);
    } else {
        for (std::string_view part : p) {
            if (part.empty()) {
                known = false;
                continue;
            }
            const std::string_view digits = part.substr(1);
            if (part[0] == 'b' && !birth)
                birth = counts(digits);
            else if (part[0] == 's' && !survival)
                survival = counts(digits);
            else if ((part[0] == 'c' || part[0] == 'g') && !generations && allDigits(digits)
                && !digits.empty() && digits.size() < 4)
                generations = std::stoi(std::string(digits));
            else
                known = false;
        }
        known = known && birth && survival;
    }
    // A rule of two states such as "23/3/2" goes on as a plain one.
    if (generations && *generations > 2) {
        kind.states = States::Generations;
        kind.count = *generations;
        return kind;
    }
    if (!known) {
        kind.states = States::Other;
        return kind;
    }
    // A 9 in a bare number leaves its set empty while known stays true, so both sets are tested
    // before they are read.
    kind.own = birth && survival && *birth == counts("5678") && *survival == counts("45678")
        && (topology.empty() || topology == ":t80,24");
    return kind;
}

} // namespace pattern
