// The main window: the grid that shows the current generation, the five
// buttons and the animation timer, tied to the automaton core.
#pragma once

#include "drawgrid.h"

#include <QMargins>
#include <QWidget>

class QFrame;
class QPushButton;
class QTimer;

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
    QTimer *tmrAnimation; // one generation every 40 ms, running from creation

    // Whether the animation runs, as the user meets it: from creation and
    // "Start" to "Stopp". While it runs, the timer sleeps as long as the
    // field is still, and wakes as soon as anything changes it.
    bool running() const { return m_running; }
    // The window's state in words, for a screen reader that asks for it:
    // whether the animation runs and how many cells are alive.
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
    void Auswerten();
    void btnStartClick();
    void btnStoppClick();
    void btnLeerClick();
    void btnZufallClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitCaptions();
    void keepOnScreen();
    void repaintOnNewBuffer();
    void wake();
    // Counts the live cells of A; where the count has changed, the grid's
    // summary, which tells it, has too.
    void countAlive();
    QString aliveText() const;

    bool m_frameUnknown = true; // the window manager has not framed the window yet
    bool m_closed = false; // the close handler has run
    bool m_running = true; // the animation, as the user meets it
    int m_alive = 0; // live cells in A, as last counted
    // What the window's buffer was last painted for: the decoration margins
    // drawn around the contents and the device pixel ratio.
    QMargins m_bufferMargins;
    qreal m_bufferRatio = 0;
};

// The application's main window, once the entry has created it.
extern TfrmMain *frmMain;
