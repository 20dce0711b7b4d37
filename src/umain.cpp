#include "umain.h"

#include "unittavik.h"

#include <QCloseEvent>
#include <QFont>
#include <QTimer>

using namespace unittavik;

TfrmMain *frmMain = nullptr;

TfrmMain::TfrmMain(QWidget *parent)
    : QWidget(parent)
{
    setupUi(this);
    // A dialog border: a title and a close button, no maximising; the form
    // fixes the size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    move(413, 201);
    // Closing the window frees it, and with it the timer.
    setAttribute(Qt::WA_DeleteOnClose);
    // The buttons are 89 pixels wide, too narrow for "Nächster Zeittakt" in
    // the usual desktop fonts; a narrow face at a fixed pixel size fits at
    // any screen resolution.
    QFont font("Liberation Sans Narrow");
    font.setPixelSize(12);
    pnlBottom->setFont(font);

    tmrAnimation = new QTimer(this);
    tmrAnimation->setObjectName("tmrAnimation");
    tmrAnimation->setInterval(40);
    tmrAnimation->setTimerType(Qt::PreciseTimer);
    connect(tmrAnimation, &QTimer::timeout, this, &TfrmMain::Auswerten);

    FormCreate();
    tmrAnimation->start(); // ticks arrive once the event loop runs
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

void TfrmMain::FormCreate()
{
    AUFBAU();
    clearField(A);
    clearField(B);
}

void TfrmMain::FormClose()
{
    // The timer stops first, so no tick can reach the released rings.
    tmrAnimation->stop();
    X = XA;
    ABBAUX(X);
    Y = YA;
    ABBAUY(Y);
}

void TfrmMain::SpielfeldDrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState)
{
    TCanvas &canvas = Spielfeld->Canvas();
    canvas.setBrushColor(A(ACol + 1, ARow + 1) ? Qt::black : Qt::white);
    canvas.fillRect(ARect);
}

void TfrmMain::SpielfeldSelectCell(int ACol, int ARow, bool &)
{
    bool &cell = A(ACol + 1, ARow + 1);
    cell = !cell;
}

void TfrmMain::Auswerten()
{
    // Copy before painting, so the picture shows the generation now in A.
    SPIEL(A, B);
    copyField(B, A);
    Spielfeld->Repaint();
}

void TfrmMain::btnStartClick()
{
    if (!tmrAnimation->isActive())
        tmrAnimation->start();
}

void TfrmMain::btnStoppClick()
{
    tmrAnimation->stop();
    Spielfeld->Repaint();
}

void TfrmMain::btnLeerClick()
{
    clearField(A);
    clearField(B);
    Spielfeld->Repaint();
}

void TfrmMain::btnZufallClick()
{
    ZUFALL(A);
    Spielfeld->Repaint();
}
