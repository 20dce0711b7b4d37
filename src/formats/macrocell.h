// Golly's macrocell format ([M2]): a quadtree written bottom up, one node
// a line, numbered from 1 in the order of the lines, the last one the
// root. A leaf is an 8 x 8 block in rows of '.' and '*' ended by '$'
// (two states), or "1 a b c d" for a 2 x 2 block of states (Golly's
// rules with more states); an inner node is "level nw ne sw se", its
// quadrants one level below, 0 for an empty one.
//
// A tree may stand for a pattern far larger than the torus (a level of 100
// is a square 2^100 cells wide): only the nodes that overlap the torus are
// ever visited, so that the work is bounded by the torus and by the number
// of lines, never by the size the tree stands for. Without Qt.
#pragma once

#include "patterntext.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pattern {

class Macrocell {
public:
    // Reads the lines after "[M2]"; an error message in German, empty
    // where they are a macrocell tree.
    std::string parse(const std::vector<text::Line> &lines, std::size_t first);

    // The rule of "#R", as written; empty where there is none.
    const std::string &rule() const { return m_rule; }
    // The highest state a cell holds (0 for an empty tree).
    int highestState() const { return m_highest; }

    // Calls set(x, y) for every live cell in the window [left, right) x
    // [top, bottom), in Golly's cells: the root of level L has its top
    // left corner at (-2^(L-1), 1 - 2^(L-1)), as Golly writes it. alive
    // says which states count as alive. Returns the live cells of the
    // whole tree, in and out of the window; at most INT64_MAX.
    std::int64_t place(const std::function<bool(int)> &alive, std::int64_t left, std::int64_t top,
        std::int64_t right, std::int64_t bottom,
        const std::function<void(std::int64_t, std::int64_t)> &set) const;

private:
    struct Node {
        int level;
        bool bits; // an 8 x 8 leaf of live cells in `cells`, row by row from the top
        std::uint64_t cells; // a leaf's
        std::uint32_t child[4]; // nw, ne, sw, se: nodes one level lower, or the states of level 1
    };
    void visit(std::uint32_t index, int level, std::int64_t x, std::int64_t y) const;

    std::vector<Node> m_nodes; // [0] stands for an empty quadrant
    std::string m_rule;
    int m_highest = 0;

    // During place().
    mutable const std::function<bool(int)> *m_alive = nullptr;
    mutable const std::function<void(std::int64_t, std::int64_t)> *m_set = nullptr;
    mutable std::int64_t m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
};

} // namespace pattern
