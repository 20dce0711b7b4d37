// The user's changes to the field, for undo and redo: each step keeps the
// field as it stood just before the change and just after it.
#pragma once

#include "unittavik.h"

#include <cstddef>
#include <deque>

class FieldHistory {
public:
    // The oldest steps go once there are more than this many.
    static constexpr std::size_t depth = 1000;

    // A change begins: before is the field as it stands now. The steps
    // that were undone are gone.
    void begin(const unittavik::RAUM &before);
    // The change that began last has made the field this (again and again,
    // for a drag that goes on); after an undo or a redo, nothing.
    void end(const unittavik::RAUM &after);

    bool canUndo() const { return m_next > 0; }
    bool canRedo() const { return m_next < m_steps.size(); }
    // The field before the last change not undone; false where there is none.
    bool undo(unittavik::RAUM &field);
    // The field after the first change undone; false where there is none.
    bool redo(unittavik::RAUM &field);

private:
    struct Step {
        unittavik::RAUM before, after;
    };
    std::deque<Step> m_steps;
    std::size_t m_next = 0; // the steps before this one are done, the rest undone
    bool m_open = false; // the change that began last may still go on
};
