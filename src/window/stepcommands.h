// Three commands of the grid's context menu for showing a run to others:
// "Vorige Generation" (Alt+V), one generation back through what the run
// keeps, and "Langsamer" (Strg+Minus) and "Schneller" (Strg+Plus), which
// halve and double the animation's pace, for this session only.
#pragma once

#include <QObject>
#include <QString>

class QAction;
class QTimer;
class QWidget;
class Session;
class TFieldCommands;

class TStepCommands : public QObject {
    Q_OBJECT

public:
    // The paces, ms per generation; the window starts at the third, as it
    // always has.
    static constexpr int paces[] = {10, 20, 40, 80, 160, 320, 640, 1280};

    // For the window, its session, whose run they step, the timer whose
    // interval is the pace, and the commands on the field, in whose menu
    // they are, a group of their own before the group that begins with
    // next, and whose signals tell the window what changed.
    TStepCommands(QWidget *window, Session &session, QTimer *timer, TFieldCommands *commands, QAction *next);

    QAction *actBack; // "Vorige Generation"
    QAction *actSlower; // "Langsamer"
    QAction *actFaster; // "Schneller"

    // Each returns what a screen reader says once it has run.
    QString back();
    // One pace slower (+1) or faster (-1), where there is one.
    QString changePace(int slower);

signals:
    // The timer's interval has changed.
    void paceChanged();

private:
    Session &m_session;
    QTimer *m_timer;
    TFieldCommands *m_commands;
};
