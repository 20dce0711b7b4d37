// What assistive technology hears of a grid as it is used and as what its
// cells hold changes, timed for a screen reader: the current cell each time
// it moves (on a move to another row, said first, ahead of the row that a
// screen reader reads), and the cells and the summary that listeners have
// read, told at most twice a second and never while nothing changes.
// Nothing is sent while no assistive technology listens.
#pragma once

#include "throttle.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;

class TGridSpeech : public QObject {
public:
    // What it asks of the grid it speaks for.
    struct Grid {
        QWidget *widget; // whose events they are, and whose focus counts
        std::function<QPoint()> current; // the current cell, (column, row)
        std::function<int()> columns, rows;
        std::function<QString(QPoint)> cellName; // what a cell holds, in words
        std::function<QString()> summary; // what the whole grid holds, asked afresh
        std::function<void(const QString &)> announce; // words said at once
    };
    explicit TGridSpeech(Grid grid);

    // The current cell has moved, or the cell that was current has changed.
    void currentMoved();
    // The grid has taken the focus: its current cell comes after the grid.
    void focusTaken();
    // What the cells hold, and so perhaps the summary, has changed.
    void textsChanged();
    // The summary as listeners last heard it, asked for afresh where it may
    // have changed since.
    QString summary();
    // A focus held back, or a change not yet sent, that will go out later.
    bool focusPending() const { return m_focusTimer.isActive(); }
    bool textsPending() const { return m_texts.pending(); }

private:
    void sendFocus();
    void sendTexts();

    Grid m_grid;
    int m_announcedRow = -1; // the row of the focus last sent since the grid took the focus
    QTimer m_focusTimer; // single shot: a focus held back until a screen reader has said the cell
    QString m_summary; // as listeners last heard it; null where it must be asked for afresh
    QTimer m_textsTimer; // single shot: wakes m_texts
    TThrottle m_texts; // the changes listeners hear of, at most twice a second
};
