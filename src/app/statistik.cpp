/*
 * Two ways of starting from the command line are handled here: a batch of fields with its
 * statistics, and a seed for a single field. For the batch, all arguments are first turned into
 * one request and checked, output files included; only then does the computation run, after which
 * the optional CSV files are written and last the summary goes to standard output. Messages and
 * progress go to standard error, so the summary can be piped. Densities travel as whole
 * thousandths, so 0.45 is 450 and no rounding of binary fractions comes in. The seed reader does
 * not look for --statistik and refuses a density without a seed, so whether a batch is wanted has
 * to be asked before it.
 */
#include "statistik.h"

#include "batch.h"
#include "fileerror.h"
#include "randomfield.h"
#include "report.h"
#include "safesave.h"
#include "summary.h"
#include "visible.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

namespace statistik {

namespace {

// What the command line asks for.
struct Request {
    std::uint64_t fields = 0;
    // In thousandths: without --dichte the batch runs at density 0.5.
    std::vector<int> permilles {500};
    std::string fieldsFile, courseFile;
    int generations = 41;
    // Empty means the whole batch, from 0 to fields.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> range;
    std::string rangeText;
    // hardware_concurrency may return 0 where the number is unknown, hence the lower bound of 1.
    unsigned threads = std::max(std::thread::hardware_concurrency(), 1u);
    bool json = false;
    std::int64_t maxGenerations = 100000;
};

// A mistake in the command line: the option, its value where it has one,
// and why.
struct Mistake {
    // Empty strings choose the form of the message in tell: without a value only option and reason
    // are printed, without either the reason alone.
    std::string option, value, reason;
};

void tell(const Mistake &m)
{
    // What the user typed, short, and with its control characters written
    // out, so that none of them reaches the terminal as such.
    std::string value = m.value;
    if (value.size() > 80) {
        // The cut must not split a UTF-8 character. Bytes of the form 10xxxxxx continue one, so
        // the cut moves back to a byte that starts one: if byte 79 is the second half of an "ä",
        // the cut falls at 78 and the whole letter goes.
        std::size_t cut = 79;
        while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
            --cut;
        value = visible(value.substr(0, cut)) + "…";
    } else
        value = visible(value);
    // The raw value is tested, so that a value given as empty is not shown as a pair of empty
    // quotes.
    if (m.value.empty() && m.option.empty())
        std::fprintf(stderr, "tavik: %s\n", m.reason.c_str());
    else if (m.value.empty())
        std::fprintf(stderr, "tavik: %s: %s\n", m.option.c_str(), m.reason.c_str());
    else
        std::fprintf(stderr, "tavik: %s „%s“: %s\n", m.option.c_str(), value.c_str(), m.reason.c_str());
}

// A whole number of digits only, at most limit.
std::optional<std::uint64_t> wholeNumber(const std::string &text, std::uint64_t limit)
{
    // Nineteen digits give at most 9999999999999999999, which is below 2^64, so stoull cannot
    // throw. Leading zeros count towards the nineteen, and signs and blanks are refused.
    if (text.empty() || text.size() > 19
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const std::uint64_t n = std::stoull(text);
    if (n > limit)
        return std::nullopt;
    return n;
}

// Why a file could not be written, where it is clear before writing: a
// folder, something other than a file, a file or folder closed to the
// writer, a folder that is not there.
std::string unwritable(const std::string &path)
{
    // An empty result means that nothing speaks against writing. The answer holds for this moment
    // only; run still checks the outcome of the write itself.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return fileerror::reason(EISDIR);
        if (!S_ISREG(st.st_mode))
            return fileerror::reason(fileerror::notRegular);
        if (::access(path.c_str(), W_OK) != 0)
            return fileerror::reason(errno);
        return {};
    }
    // Only a missing path leads on to the look at its folder; with another error, such as a closed
    // folder on the way, stat's own reason is the answer.
    if (errno != ENOENT)
        return fileerror::reason(errno);
    const std::size_t slash = path.rfind('/');
    // "a.csv" gives ".", "/a.csv" gives "/" and "out/a.csv" gives "out".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (::stat(folder.c_str(), &st) != 0)
        return errno == ENOENT ? "Den Ordner gibt es nicht." : fileerror::reason(errno);
    if (!S_ISDIR(st.st_mode))
        return fileerror::reason(ENOTDIR);
    // Making a new entry in a folder takes search permission as well as write permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return fileerror::reason(errno);
    return {};
}

constexpr char densityForm[]
    = "Erwartet sind Dichten als Dezimalzahlen mit Kommas dazwischen (0.3,0.45) oder "
      "VON:BIS:SCHRITT (0:1:0.01).";

// The command line, or the first mistake in it.
std::optional<Mistake> parse(int argc, char *argv[], Request &r)
{
    // Tells --statistik=0, which is valid, from a missing --statistik; fields is 0 in both cases.
    bool counted = false;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i], value;
        // The first equals sign separates, so "--felder=a=b.csv" names the file "a=b.csv".
        const std::size_t equals = option.find('=');
        bool given = false;
        if (option.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option.resize(equals);
            given = true;
        }
        static const char *const known[] = {"--statistik", "--dichte", "--felder", "--verlauf",
            "--generationen", "--bereich", "--threads", "--format", "--max-generationen"};
        // Checked before a value is fetched, so that a mistyped option at the end is called
        // unknown and not short of a value. Stray arguments without dashes end up here too.
        if (std::find_if(std::begin(known), std::end(known), [&](const char *k) { return option == k; })
            == std::end(known))
            return Mistake {{}, {},
                "Unbekannte Option „" + visible(option) + "“ zu --statistik; mehr sagt 'tavik --help'."};
        if (!given) {
            // The next argument is the value, unless it is the next option.
            if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0)
                return Mistake {option, {},
                    option == "--statistik" ? "Es fehlt die Zahl der Felder." : "Es fehlt der Wert."};
            // Moves i past the value, so the loop does not read it as an option. A value that
            // itself begins with "--" can only be given with an equals sign.
            value = argv[++i];
        }

        if (option == "--statistik") {
            const auto n = wholeNumber(value, batch::maxIndex);
            if (!n)
                return Mistake {option, value,
                    "Die Zahl der Felder muss eine ganze Zahl von 0 bis " + std::to_string(batch::maxIndex)
                        + " sein."};
            r.fields = *n;
            counted = true;
        } else if (option == "--dichte") {
            std::string error;
            // The error text decides, not the list: parseDensities clears it at the start and
            // fills it on failure.
            r.permilles = parseDensities(value, error);
            if (!error.empty())
                return Mistake {option, value, error};
        } else if (option == "--felder" || option == "--verlauf") {
            if (value.empty())
                return Mistake {option, {}, "Es fehlt der Name der Datei."};
            (option == "--felder" ? r.fieldsFile : r.courseFile) = value;
        } else if (option == "--generationen" || option == "--max-generationen") {
            // Both limits fit the types they are cast to below, int for the first and a signed
            // 64-bit number for the second.
            const auto n = wholeNumber(value, option == "--generationen" ? 1000000 : 1000000000000);
            if (!n || *n == 0)
                return Mistake {option, value,
                    option == "--generationen"
                        ? "Die Zahl der Generationen muss eine ganze Zahl von 1 bis 1000000 sein."
                        : "Die Grenze muss eine ganze Zahl von 1 bis 1000000000000 sein."};
            if (option == "--generationen")
                r.generations = static_cast<int>(*n);
            else
                r.maxGenerations = static_cast<std::int64_t>(*n);
        } else if (option == "--bereich") {
            const std::size_t colon = value.find(':');
            const auto from
                = colon == std::string::npos ? std::nullopt : wholeNumber(value.substr(0, colon), UINT64_MAX);
            const auto to = colon == std::string::npos ? std::nullopt
                                                       : wholeNumber(value.substr(colon + 1), UINT64_MAX);
            r.rangeText = value;
            r.range.reset();
            // An unreadable range becomes 1:0, whose start lies behind its end, so the check after
            // the loop refuses it whatever N is. Both kinds of mistake thus share one message.
            if (!from || !to)
                r.range = std::pair<std::uint64_t, std::uint64_t> {1, 0}; // checked against N below
            else
                r.range = std::pair {*from, *to};
        } else if (option == "--threads") {
            const auto n = wholeNumber(value, 1024);
            if (!n || *n == 0)
                return Mistake {
                    option, value, "Die Zahl der Threads muss eine ganze Zahl von 1 bis 1024 sein."};
            r.threads = static_cast<unsigned>(*n);
        } else if (option == "--format") {
            if (value != "csv" && value != "json")
                return Mistake {option, value, "Das Format ist csv oder json."};
            r.json = value == "json";
        }
    }
    if (!counted)
        return Mistake {"--statistik", {}, "Es fehlt die Zahl der Felder."};
    // Waits until all options are read, since --bereich may stand before --statistik. With N =
    // 100, 20:100 and 50:50 pass, while 20:101 does not.
    if (r.range && (r.range->first > r.range->second || r.range->second > r.fields))
        return Mistake {"--bereich", r.rangeText,
            "Der Bereich muss VON:BIS sein, ganze Zahlen mit 0 ≤ VON ≤ BIS ≤ " + std::to_string(r.fields)
                + "."};
    for (const auto &[option, file] : {std::pair {"--felder", &r.fieldsFile}, {"--verlauf", &r.courseFile}})
        if (!file->empty()) {
            // Asked before the batch starts, so that a long computation is not spent on a file
            // that cannot be written.
            const std::string why = unwritable(*file);
            if (!why.empty())
                return Mistake {option, *file, "Die Datei lässt sich nicht schreiben. " + why};
        }
    if (!r.fieldsFile.empty() && r.fieldsFile == r.courseFile)
        return Mistake {"--verlauf", r.courseFile, "Das ist schon die Datei von --felder."};
    return std::nullopt;
}

} // namespace

bool parseSeed(int argc, char *argv[], Seed &seed)
{
    // Remembers a --dichte until the end, because its --saat may come after it.
    bool dense = false;
    for (int i = 1; i < argc && std::strcmp(argv[i], "--"); ++i) {
        std::string option = argv[i], value;
        if (option.rfind("--saat=", 0) == 0 || option.rfind("--dichte=", 0) == 0) {
            value = option.substr(option.find('=') + 1);
            option.resize(option.find('='));
        } else if (option == "--saat" || option == "--dichte") {
            // Unlike in parse, whatever follows is taken as the value, even if it begins with
            // "--"; the number check then refuses it.
            if (i + 1 >= argc) {
                tell({option, {}, "Es fehlt der Wert."});
                return false;
            }
            value = argv[++i];
        } else
            continue;
        if (option == "--saat") {
            const auto n = wholeNumber(value, UINT32_MAX);
            if (!n) {
                tell({option, value, "Die Saat muss eine ganze Zahl von 0 bis 4294967295 sein."});
                return false;
            }
            // On a later mistake the function returns false with seed already partly filled, so
            // its contents count only after true.
            seed.given = true;
            seed.seed = static_cast<std::uint32_t>(*n);
        } else {
            const Density d = parseDensity(value);
            if (!d.error.empty()) {
                tell({option, value, d.error});
                return false;
            }
            seed.permille = d.permille;
            dense = true;
        }
    }
    if (dense && !seed.given) {
        tell({"--dichte", {}, "Eine Dichte gilt nur mit --saat oder --statistik."});
        return false;
    }
    return true;
}

bool takesNextArgument(const char *argument)
{
    // Only the forms without an equals sign take a second argument. commandline::read skips that
    // argument by this answer, so it has to match what parseSeed consumes; otherwise a seed's
    // value would be taken for a file name.
    return !std::strcmp(argument, "--saat") || !std::strcmp(argument, "--dichte");
}

bool wanted(int argc, char *argv[])
{
    // The search ends at "--", since what follows is a name and not an option. Twelve is the
    // length of "--statistik=" with its equals sign.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--"); ++i)
        if (!std::strcmp(argv[i], "--statistik") || !std::strncmp(argv[i], "--statistik=", 12))
            return true;
    return false;
}

Density parseDensity(const std::string &text)
{
    // Digits, and at most one point with digits after it; thousandths and
    // beyond them only zeros.
    const std::size_t point = text.find('.');
    // Without a point, find gives npos and substr returns the whole text.
    const std::string whole = text.substr(0, point);
    // A second point stays in the fraction, so "0.1.2" fails the digit test.
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    const auto digits = [](const std::string &s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // The digit test passes for an empty string, so empty parts are judged on their own: ".5" is
    // allowed, while "", "." and "1." are not. On failure permille is -1 and error is set.
    if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction)
        || (point != std::string::npos && fraction.empty()) || whole.size() > 9)
        return {-1, std::string("Das ist keine Dichte. ") + densityForm};
    int permille = whole.empty() ? 0 : std::stoi(whole) * 1000;
    // For "0.45" this adds 400 and 50, giving 450. "0.4500" gives the same, while the last digit
    // of "0.4505" is refused rather than rounded.
    for (std::size_t k = 0; k < fraction.size(); ++k)
        if (k < 3)
            permille += (fraction[k] - '0') * (k == 0 ? 100 : k == 1 ? 10 : 1);
        else if (fraction[k] != '0')
            return {-1, "Eine Dichte muss ein ganzes Vielfaches von 0.001 sein."};
    if (permille > batch::MaxPermille)
        return {-1, "Eine Dichte muss zwischen 0 und 1 liegen."};
    return {permille, {}};
}

std::vector<int> parseDensities(const std::string &text, std::string &error)
{
    error.clear();
    std::vector<int> permilles;
    // Splits at the separator and keeps empty parts, so "0.3," yields a second, empty density that
    // parseDensity refuses.
    const auto each = [&](char separator) {
        std::vector<Density> parts;
        std::size_t begin = 0;
        for (;;) {
            const std::size_t end = text.find(separator, begin);
            // At the last part end is npos; the difference is then a huge count, which substr
            // limits to the rest of the text.
            parts.push_back(parseDensity(text.substr(begin, end - begin)));
            if (end == std::string::npos)
                return parts;
            begin = end + 1;
        }
    };
    // One colon makes the whole text a range; a comma inside one of its parts then fails as a
    // digit.
    if (text.find(':') != std::string::npos) {
        const std::vector<Density> parts = each(':');
        if (parts.size() != 3) {
            error = std::string("Das ist keine Dichte. ") + densityForm;
            return {};
        }
        for (const Density &d : parts)
            if (!d.error.empty()) {
                error = d.error;
                return {};
            }
        const int from = parts[0].permille, to = parts[1].permille, step = parts[2].permille;
        // A step of 0 would keep the loop below from ever ending. The end belongs to the range
        // only if a step lands on it: 0:1:0.3 gives 0, 300, 600 and 900.
        if (step == 0)
            error = "Der Schritt muss größer als 0 sein.";
        else if (from > to)
            error = "Der Anfang liegt hinter dem Ende.";
        else
            for (int p = from; p <= to; p += step)
                permilles.push_back(p);
    } else {
        for (const Density &d : each(','))
            if (!d.error.empty()) {
                error = d.error;
                return {};
            } else
                permilles.push_back(d.permille);
        // unique removes only neighbours that are equal, so the sort has to come first:
        // "0.5,0.3,0.5" becomes 300, 500.
        std::sort(permilles.begin(), permilles.end());
        permilles.erase(std::unique(permilles.begin(), permilles.end()), permilles.end());
    }
    if (!error.empty())
        permilles.clear();
    return permilles;
}

int run(int argc, char *argv[], const char *version)
{
    // Returns 0 on success, 2 for a mistaken command line or a file that could not be written, and
    // 1 where the summary could not be printed.
    Request r;
    if (const std::optional<Mistake> mistake = parse(argc, argv, r)) {
        tell(*mistake);
        return 2;
    }

    batch::BatchOptions options;
    options.permilles = r.permilles;
    options.from = r.range ? r.range->first : 0;
    options.to = r.range ? r.range->second : r.fields;
    // The generations matter only to the course file, so without one 0 is passed, even if
    // --generationen was given.
    options.generations = r.courseFile.empty() ? 0 : r.generations;
    options.maxGenerations = r.maxGenerations;
    options.threads = r.threads;
    // On a terminal, how far the batch has come, on a line of its own that
    // each report overwrites.
    const bool terminal = ::isatty(STDERR_FILENO);
    // With standard error sent to a file, no progress function is set, and no carriage returns
    // fill that file.
    if (terminal)
        options.progress = [](std::uint64_t done, std::uint64_t total) {
            std::fprintf(stderr, "\rtavik: %llu von %llu Feldern", static_cast<unsigned long long>(done),
                static_cast<unsigned long long>(total));
            std::fflush(stderr);
        };
    const std::vector<batch::DensityResult> results = batch::runBatch(options);
    if (terminal)
        std::fputc('\n', stderr);

    // The files whole or not at all, as patterns are saved.
    for (const auto &[option, file] : {std::pair {"--felder", &r.fieldsFile}, {"--verlauf", &r.courseFile}}) {
        if (file->empty())
            continue;
        // The address tells which of the two files this is, so the loop must go over pointers to
        // the request's own strings, not copies.
        const std::string bytes
            = file == &r.fieldsFile ? batch::fieldsCsv(results) : batch::courseCsv(results);
        // The first failure ends the run before the summary is printed; a --felder file already
        // written stays.
        const safesave::Outcome saved = safesave::write(*file, bytes);
        if (!saved.ok()) {
            tell({option, *file, "Die Datei lässt sich nicht schreiben. " + fileerror::reason(saved.error)});
            return 2;
        }
    }

    std::vector<batch::Summary> summaries;
    for (const batch::DensityResult &result : results)
        summaries.push_back(batch::summarize(result));
    // Only the JSON form carries the version and the limit of generations; the CSV form is made
    // from the summaries alone.
    const std::string summary
        = r.json ? batch::summaryJson(summaries, {version, r.maxGenerations}) : batch::summaryCsv(summaries);
    std::fwrite(summary.data(), 1, summary.size(), stdout);
    // Standard output may be buffered, so a full disk or a closed pipe can first show when the
    // rest is flushed.
    if (std::fflush(stdout) != 0) {
        tell({{}, {}, "Die Zusammenfassung lässt sich nicht ausgeben."});
        return 1;
    }
    return 0;
}

} // namespace statistik
