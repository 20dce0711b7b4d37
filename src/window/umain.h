// The main window: the grid that shows the current generation, the five
// buttons, the run's panel and the animation timer, tied to the automaton
// core. The commands on the field as a whole, with the run and its history,
// are in fieldcommands.h; the panel in runpanel.h; the fitting to the screen
// in screenfit.h, and to the whole screen in presentation.h; the captions
// in captions.h.
#pragma once

#include "drawgrid.h"
#include "runpanel.h"
#include "session.h"

#include <QWidget>

class QFrame;
class QPushButton;
class QTimer;
class TFieldCommands;
class THelpCommands;
class TPresentation;
class TRunCommands;
class TScreenFit;
class TStepCommands;

class TfrmMain : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString statusText READ statusText)

public:
    explicit TfrmMain(QWidget *parent = nullptr);

    // The components, laid out by the form umain.ui.
    QPushButton *btnZufall;
    QPushButton *btnNext;
    QPushButton *btnStart;
    QPushButton *btnStopp;
    QPushButton *btnLeer;
    TDrawGrid *Spielfeld;
    QFrame *pnlBottom;
    TRunPanel *pnlRun; // the run: its generation, counts, end and plot
    // One generation every 40 ms, running from creation; "Langsamer" and
    // "Schneller" change its interval, the pace, for the session.
    QTimer *tmrAnimation;
    // The field the user works on (A), its run and the history for undo.
    Session session;
    // Copy, paste, open, save, undo and redo, in the grid's context menu.
    TFieldCommands *commands;
    // The keys at a glance (F1), "Über tavik" and "Über Qt", in the same menu.
    THelpCommands *help;
    // "Zufall mit Dichte …" and "Verlauf speichern …", in the same menu.
    TRunCommands *runs;
    // The window on the whole screen, larger ("Präsentation", F11; Escape
    // leaves).
    TPresentation *presentation;
    // "Vorige Generation", "Langsamer" and "Schneller", in the same menu.
    TStepCommands *steps;

    // Whether the animation runs, as the user meets it: from creation and
    // "Start" to "Stopp". While it runs, the timer sleeps as long as the
    // field is still, and wakes as soon as anything changes it.
    bool running() const { return m_running; }
    // The window's state in words, for a screen reader that asks for it:
    // the run panel's lines, joined.
    QString statusText() const;

public slots:
    // The handlers. The form umain.ui connects the buttons' clicks and the
    // grid's drawCell and selectCell to them by name; the constructor
    // connects the timer to Auswerten and runs FormCreate, and the first
    // close request runs FormClose.
    void FormCreate();
    void FormClose();
    void SpielfeldDrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState);
    void SpielfeldSelectCell(int ACol, int ARow, bool &CanSelect);
    // What a screen reader says of a cell and of the whole field.
    void SpielfeldCellText(int ACol, int ARow, QString &AText);
    void SpielfeldSummaryText(QString &AText);
    void SpielfeldAnnouncement(const QString &AText);
    void Auswerten();
    void btnStartClick();
    void btnStoppClick();
    void btnLeerClick();
    void btnZufallClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // A cell of a field painted as the grid shows it: black or white.
    void paintCell(const unittavik::RAUM &field, int ACol, int ARow, const QRect &ARect);
    // A field put into A as a whole: painted, the timer awake, listeners told.
    void showWholeField();
    void wake();
    // Tells assistive technology that A has changed.
    void fieldChanged();
    // Shows the run and the animation's state, and tells a listener of the
    // status bar where its words changed.
    void showRun();

    TScreenFit *m_fit;
    bool m_closed = false; // the close handler has run
    bool m_running = true; // the animation, as the user meets it
};

// The application's main window, once the entry has created it.
extern TfrmMain *frmMain;
