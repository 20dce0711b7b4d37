// The main window: the grid that shows the current generation, the five
// buttons and the animation timer, tied to the automaton core.
#pragma once

#include "drawgrid.h"
#include "ui_umain.h"

#include <QWidget>

class QPushButton;
class QTimer;

class TfrmMain : public QWidget, public Ui::TfrmMain {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);

    QTimer *tmrAnimation; // one generation every 40 ms, running from creation

    // Whether the animation runs, as the user meets it: from creation and
    // "Start" to "Stopp". While it runs, the timer sleeps as long as the
    // field is still, and wakes as soon as anything changes it.
    bool running() const { return m_running; }

public slots:
    // The handlers; the window description binds the buttons and the grid
    // to them by name.
    void FormCreate();
    void FormClose();
    void SpielfeldDrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState);
    void SpielfeldSelectCell(int ACol, int ARow, bool &CanSelect);
    void Auswerten();
    void btnStartClick();
    void btnStoppClick();
    void btnLeerClick();
    void btnZufallClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void fitCaption(QPushButton *button);
    void keepOnScreen();
    void wake();

    bool m_frameUnknown = true; // the window manager has not framed the window yet
    bool m_closed = false; // the close handler has run
    bool m_running = true; // the animation, as the user meets it
};

// The application's main window, once the entry has created it.
extern TfrmMain *frmMain;
