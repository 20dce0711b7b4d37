/*
 * Parses a quadtree into a flat array of nodes, then walks it to report the live cells inside a
 * window. A node may name only nodes already in the array, so children come before their parents:
 * populations add up in one forward pass, and the recursion must end. place lends its window and
 * callbacks to the recursive visit through mutable members, so two calls of place on one object
 * must not overlap.
 */
#include "macrocell.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace pattern {

using text::atLine;

namespace {

// Takes counts, which are never negative, so most - b cannot overflow. Nodes may be shared, so a
// short text can stand for a huge count: a full square of level 32 would hold 2^64 cells.
std::int64_t saturatedSum(std::int64_t a, std::int64_t b)
{
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    return a > most - b ? most : a + b;
}

// Below this level a node's corners fit in 64 bits with room to spare;
// above it, only the corner of each quadrant next to the root's centre can
// reach the torus.
constexpr int deep = 40;

} // namespace

std::string Macrocell::parse(const std::vector<text::Line> &lines, std::size_t first)
{
    // The placeholder at index 0 lets the node numbers of the text serve as indices unchanged;
    // assign also drops the tree of an earlier parse.
    m_nodes.assign(1, Node {});
    // first may be at most lines.size(), or the unsigned difference wraps round.
    m_nodes.reserve(lines.size() - first + 1);
    m_rule.clear();
    m_highest = 0;
    for (std::size_t i = first; i < lines.size(); ++i) {
        const text::Line &line = lines[i];
        const std::string_view t = text::trim(line.text);
        if (t.empty())
            continue;
        if (t[0] == '#') {
            // "#R rule"; "#G", "#C", "#FRAMES" and the like say nothing of the cells.
            if (t.size() > 1 && t[1] == 'R') {
                std::string_view rule = text::trim(t.substr(2));
                // find gives npos, the largest value, where it finds nothing, so the rule is cut
                // at the first space or tab and kept whole where there is neither.
                rule = rule.substr(0, std::min(rule.find(' '), rule.find('\t')));
                m_rule = std::string(rule);
            }
            continue;
        }
        Node node {};
        if (t[0] == '.' || t[0] == '*' || t[0] == '$') {
            // 2^3 is the leaf's width of 8; the level check of a parent at level 4 relies on it.
            node.level = 3;
            node.bits = true;
            int x = 0, y = 0;
            for (const char &c : t) {
                if (c == '$') {
                    x = 0;
                    ++y;
                } else if (c == '*' || c == '.') {
                    // Checked at a cell and not at '$', so a '$' that ends the eighth row is
                    // accepted. The shift below needs this limit to stay under 64.
                    if (x > 7 || y > 7)
                        return atLine(line.number)
                            + "Ein Blatt im Macrocell-Format reicht über 8\u00A0×\u00A08 Zellen hinaus.";
                    // visit undoes this layout with bit % 8 and bit / 8: ".*$*" sets bits 1 and 8,
                    // the cells (1, 0) and (0, 1).
                    if (c == '*')
                        node.cells |= std::uint64_t(1) << (y * 8 + x);
                    ++x;
                } else
                    return atLine(line.number)
                        + "Ein Blatt im Macrocell-Format besteht aus „.“, „*“ und „$“; hier steht "
                        + text::shown(t.substr(std::size_t(&c - t.data()))) + ".";
            }
            if (node.cells)
                m_highest = std::max(m_highest, 1);
        } else {
            const auto bad = [&] {
                return atLine(line.number) + "„" + text::shortened(t)
                    + "“ ist kein Knoten im Macrocell-Format (Stufe und vier Viertel).";
            };
            std::string_view rest = t;
            const auto level = text::number(rest, false);
            if (!level || *level < 1)
                return bad();
            node.level = int(*level);
            for (std::uint32_t &child : node.child) {
                rest = text::trim(rest);
                const auto n = text::number(rest, false);
                if (!n)
                    return bad();
                if (node.level == 1) {
                    // A 2 x 2 block of states, as Golly writes rules of more states.
                    if (*n > 255)
                        return atLine(line.number)
                            + "Ein Zustand im Macrocell-Format reicht bis 255, nicht bis "
                            + std::to_string(*n) + ".";
                    m_highest = std::max(m_highest, int(*n));
                } else if (*n >= std::int64_t(m_nodes.size()))
                    return atLine(line.number) + "Der Knoten nennt einen Knoten " + std::to_string(*n)
                        + ", den es davor nicht gibt.";
                else if (*n != 0 && m_nodes[std::size_t(*n)].level != node.level - 1)
                    return atLine(line.number) + "Der Knoten der Stufe " + std::to_string(node.level)
                        + " nennt einen Knoten der Stufe " + std::to_string(m_nodes[std::size_t(*n)].level)
                        + " als Viertel.";
                // By here n is a state up to 255 or the index of an earlier node, so visit and
                // place index without a check. A node cannot name itself, as it is pushed only
                // after its children are read.
                child = std::uint32_t(*n);
            }
            // Golly's own writer adds nothing; older files may carry a further number.
        }
        m_nodes.push_back(node);
    }
    return {};
}

// Walks the subtree at index, a square 2^level cells wide with its top left corner at (x, y), and
// turns back where that square misses the window.
void Macrocell::visit(std::uint32_t index, int level, std::int64_t x, std::int64_t y) const
{
    if (!index)
        return;
    const std::int64_t size = std::int64_t(1) << level;
    if (x >= m_right || x + size <= m_left || y >= m_bottom || y + size <= m_top)
        return;
    const Node &node = m_nodes[index];
    // A node may straddle the window's edge, so each cell is still tested by itself.
    const auto cell = [&](std::int64_t cx, std::int64_t cy) {
        if (cx >= m_left && cx < m_right && cy >= m_top && cy < m_bottom)
            (*m_set)(cx, cy);
    };
    if (node.bits) {
        for (int bit = 0; bit < 64; ++bit)
            if (node.cells >> bit & 1)
                cell(x + bit % 8, y + bit / 8);
        return;
    }
    if (level == 1) {
        for (int q = 0; q < 4; ++q)
            if ((*m_alive)(int(node.child[q])))
                cell(x + q % 2, y + q / 2);
        return;
    }
    const std::int64_t half = size / 2;
    // q % 2 picks the east half and q / 2 the south half: at level 4 with its corner at (0, 0), q
    // = 2 starts at (0, 8).
    for (int q = 0; q < 4; ++q)
        visit(node.child[q], level - 1, x + (q % 2) * half, y + (q / 2) * half);
}

std::int64_t Macrocell::place(const std::function<bool(int)> &alive, std::int64_t left, std::int64_t top,
    std::int64_t right, std::int64_t bottom, const std::function<void(std::int64_t, std::int64_t)> &set) const
{
    if (m_nodes.size() < 2)
        return 0;
    // The live cells under every node, children before their parents.
    std::vector<std::int64_t> population(m_nodes.size(), 0);
    // Every child's count is final when its parent adds it; a child named twice counts twice, and
    // index 0 adds nothing.
    for (std::size_t i = 1; i < m_nodes.size(); ++i) {
        const Node &node = m_nodes[i];
        if (node.bits)
            population[i] = std::popcount(node.cells);
        else
            for (std::uint32_t child : node.child)
                population[i]
                    = saturatedSum(population[i], node.level == 1 ? alive(int(child)) : population[child]);
    }

    m_alive = &alive;
    m_set = &set;
    m_left = left, m_top = top, m_right = right, m_bottom = bottom;
    const std::uint32_t root = std::uint32_t(m_nodes.size() - 1);
    const int level = m_nodes[root].level;
    if (level <= deep) {
        // A root of level 3 has half = 4 and its corner at (-4, -3), so it covers x from -4 to 3
        // and y from -3 to 4. parse refuses levels below 1, so the shift is never negative.
        const std::int64_t half = std::int64_t(1) << (level - 1);
        visit(root, level, -half, 1 - half);
    } else {
        // Each quadrant's corner at the root's centre (0, 1), followed
        // down to a level whose corners fit.
        const std::int64_t size = std::int64_t(1) << deep;
        for (int q = 0; q < 4; ++q) {
            std::uint32_t node = m_nodes[root].child[q];
            // The child that touches the root's centre lies diagonally opposite its quadrant: 3 -
            // q turns nw (0) into se (3). At level 42 the quadrants have level 41, so this steps
            // down once. What is skipped lies 2^40 cells or more from the centre, so the window
            // must stay within that distance.
            for (int l = level - 1; node && l > deep; --l)
                node = m_nodes[node].child[3 - q];
            visit(node, deep, q % 2 ? 0 : -size, q / 2 ? 1 : 1 - size);
        }
    }
    // These point at the caller's arguments, which may be gone after the return.
    m_alive = nullptr;
    m_set = nullptr;
    return population[root];
}

} // namespace pattern
