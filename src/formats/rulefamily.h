// What a pattern's rule says about its cells: whether it is tavik's own
// rule, and how cells of more than two states fall onto tavik's two.
// Without Qt.
#pragma once

#include <string_view>

namespace pattern {

enum class States {
    // Alive or dead, as B3/S23 and every other B/S rule; a cell of any
    // other state is alive.
    Two,
    // LifeHistory and its kin (LifeSuper, B3/S23History): the odd states
    // are alive cells that carry a mark, the even ones dead cells.
    History,
    // A Generations rule (345/2/4, B2/S345/C4): state 1 is alive, the
    // further states are cells dying, which count as dead.
    Generations,
    // Any other rule: every state other than 0 is alive.
    Other,
};

struct RuleKind {
    // B5678/S45678, in any of its notations, on this torus or unbounded.
    bool own = false;
    States states = States::Two;
    // The number of states of a Generations rule.
    int count = 2;
};

RuleKind classify(std::string_view rule);

// Whether a cell of the given state (0 dead, 1, 2, ...) is alive on tavik's field.
inline bool alive(States states, int state)
{
    switch (states) {
    case States::History:
        return state % 2 == 1;
    case States::Generations:
        return state == 1;
    default:
        return state != 0;
    }
}

} // namespace pattern
