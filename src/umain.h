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

public slots:
    // The handlers; the window description binds the buttons and the grid
    // to them by name.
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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitCaptions();
    void keepOnScreen();

    bool m_frameUnknown = true; // the window manager has not framed the window yet
    bool m_closed = false; // the close handler has run
};

// The application's main window, once the entry has created it.
extern TfrmMain *frmMain;
