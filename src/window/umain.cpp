#include "umain.h"

#include "accessiblefactory.h"
#include "accessiblewindow.h"
#include "captions.h"
#include "fieldcommands.h"
#include "helpcommands.h"
#include "presentation.h"
#include "runcommands.h"
#include "screenfit.h"
#include "stepcommands.h"
#include "ui_umain.h"
#include "unittavik.h"
#include "words.h"

#include <QAction>
#include <QCloseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include <functional>
#include <utility>

using namespace unittavik;

TfrmMain *frmMain = nullptr;

static QString aliveText() { return QString::fromStdString(words::aliveIn(A)); }

static QString fromWords(std::string_view word)
{
    return QString::fromUtf8(word.data(), qsizetype(word.size()));
}

static QString cellWord(bool alive) { return fromWords(words::cell(alive)); }

TfrmMain::TfrmMain(QWidget *parent)
    : QWidget(parent)
    , session(A)
{
    installAccessibleFactory();
    Ui::TfrmMain form;
    form.setupUi(this);
    btnZufall = form.btnZufall;
    btnNext = form.btnNext;
    btnStart = form.btnStart;
    btnStopp = form.btnStopp;
    btnLeer = form.btnLeer;
    Spielfeld = form.Spielfeld;
    pnlBottom = form.pnlBottom;
    pnlRun = form.pnlRun;
    // A dialog border: a title and a close button, no maximising; the form
    // fixes the size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    m_fit = new TScreenFit(this);
    move(413, 201);
    m_fit->keepOnScreen();
    // Closing the window frees it, and with it the timer.
    setAttribute(Qt::WA_DeleteOnClose);
    // The buttons are 89 pixels wide, too narrow for "Nächster Zeittakt" in
    // the usual desktop fonts; a narrow face at a fixed pixel size fits at
    // any screen resolution.
    const QList<QPushButton *> buttons = {btnNext, btnStart, btnStopp, btnLeer, btnZufall};
    fitCaptions(buttons);
    new TInstantMnemonics(buttons, this);
    // A screen reader says what each command did, once its handler has run:
    // by click, mnemonic or Space alike.
    const std::pair<QPushButton *, std::function<QString()>> spoken[] = {
        {btnNext, [] { return QStringLiteral("Nächster Zeittakt: ") + aliveText(); }},
        {btnStart, [] { return fromWords(words::animation(true)); }},
        {btnStopp, [] { return fromWords(words::animation(false)); }},
        {btnLeer, [] { return QStringLiteral("leer: ") + aliveText(); }},
        {btnZufall, [] { return QStringLiteral("Zufall: ") + aliveText(); }},
    };
    for (const auto &entry : spoken)
        connect(entry.first, &QPushButton::clicked, this,
            [this, message = entry.second] { announce(this, message()); });

    // The animation's frames are the grid's pictures of fields that are
    // not on it.
    commands = new TFieldCommands(this, session, Spielfeld, [this](const RAUM &field) {
        return Spielfeld->picture([this, &field](int ACol, int ARow, const QRect &ARect, TGridDrawState) {
            paintCell(field, ACol, ARow, ARect);
        });
    });
    runs = new TRunCommands(this, session, commands);
    help = new THelpCommands(this, commands->contextMenu);
    // An undo or redo across generations stops the animation, as in Golly.
    connect(commands, &TFieldCommands::generationsTakenBack, this, &TfrmMain::btnStoppClick);
    connect(commands, &TFieldCommands::fieldReplaced, this, &TfrmMain::showWholeField);
    // "Präsentation" lays the same widgets out larger on the whole screen.
    presentation = new TPresentation(this, Spielfeld,
        {pnlBottom, btnNext, btnStart, btnStopp, btnLeer, btnZufall, Spielfeld, pnlRun},
        {btnNext, btnStart, btnStopp, btnLeer, btnZufall, pnlRun});
    connect(commands, &TFieldCommands::presentationRequested, presentation, &TPresentation::setActive);
    connect(presentation, &TPresentation::activeChanged, commands->actPresent, &QAction::setChecked);

    tmrAnimation = new QTimer(this);
    tmrAnimation->setObjectName("tmrAnimation");
    tmrAnimation->setInterval(40);
    tmrAnimation->setTimerType(Qt::PreciseTimer);
    connect(tmrAnimation, &QTimer::timeout, this, &TfrmMain::Auswerten);
    commands->setAnimationTimer(tmrAnimation);

    // Vorige Generation, Langsamer and Schneller, in the menu before its
    // help; a step back stops the animation as an undo across generations
    // does. A pattern opened or pasted stops it too, so that it can be seen
    // before it runs, as in Golly.
    steps = new TStepCommands(this, session, tmrAnimation, commands, help->actKeys);
    connect(steps, &TStepCommands::paceChanged, this, [this] { showRun(); });
    connect(commands, &TFieldCommands::patternTaken, this, &TfrmMain::btnStoppClick);
    // Strg+Q and Strg+W close the window as its close button does.
    auto *closeKeys = new QAction(this);
    closeKeys->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_W)});
    closeKeys->setShortcutContext(Qt::WindowShortcut);
    connect(closeKeys, &QAction::triggered, this, &QWidget::close);
    addAction(closeKeys);

    FormCreate();
    tmrAnimation->start(); // ticks arrive once the event loop runs
}

void TfrmMain::moveEvent(QMoveEvent *event)
{
    m_fit->moved();
    QWidget::moveEvent(event);
}

void TfrmMain::showEvent(QShowEvent *event)
{
    m_fit->shown();
    QWidget::showEvent(event);
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_fit->resized(event->size());
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // A second request may come before the window has gone (a double click
    // on the close button, or a busy moment); the rings go only once.
    if (m_closed) {
        event->ignore();
        return;
    }
    m_closed = true;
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
    m_running = false;
    tmrAnimation->stop();
    X = XA;
    ABBAUX(X);
    Y = YA;
    ABBAUY(Y);
}

void TfrmMain::SpielfeldDrawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState)
{
    paintCell(A, ACol, ARow, ARect);
}

void TfrmMain::paintCell(const RAUM &field, int ACol, int ARow, const QRect &ARect)
{
    TCanvas &canvas = Spielfeld->Canvas();
    canvas.setBrushColor(field(ACol + 1, ARow + 1) ? Qt::black : Qt::white);
    canvas.fillRect(ARect);
}

void TfrmMain::SpielfeldSelectCell(int ACol, int ARow, bool &)
{
    bool &cell = A(ACol + 1, ARow + 1);
    session.changeCell([&cell] { cell = !cell; });
    fieldChanged();
    wake();
    // Inverting the cell that already is the current one (a move against
    // an edge) moves no focus, which a screen reader would speak: it hears
    // of the cell here.
    if (Spielfeld->hasFocus() && Spielfeld->currentCell() == QPoint(ACol, ARow))
        announce(this, cellWord(cell));
}

void TfrmMain::SpielfeldCellText(int ACol, int ARow, QString &AText)
{
    AText = cellWord(A(ACol + 1, ARow + 1));
}

void TfrmMain::SpielfeldSummaryText(QString &AText) { AText = aliveText(); }

void TfrmMain::SpielfeldAnnouncement(const QString &AText) { announce(this, AText); }

QString TfrmMain::statusText() const { return pnlRun->text(); }

void TfrmMain::Auswerten()
{
    // Only the cells the step changed are painted again, and only after the
    // copy, so the picture shows the generation now in A.
    SPIEL(A, B);
    bool changed = false;
    for (int y = 1; y <= Rows; ++y)
        for (int x = 1; x <= Columns; ++x)
            if (A(x, y) != B(x, y)) {
                Spielfeld->InvalidateCell(x - 1, y - 1);
                changed = true;
            }
    copyField(B, A);
    Spielfeld->paintInvalidated();
    session.generationComputed();
    // A field the step leaves as it was stays so at every later tick, until
    // something changes A: the timer sleeps till then, so that a still field
    // costs nothing at all. The animation runs on as the user sees it.
    if (changed) {
        fieldChanged();
        wake();
    } else {
        tmrAnimation->stop();
        showRun();
    }
    // The run's end is said once, at the generation where it became known;
    // a field set still (leer, say) is no run that could end.
    const RunRecord &run = session.run();
    if (const RunRecord::End end = words::shownEnd(run); end.knownAt() == run.generation())
        announce(this, QString::fromStdString(words::endOf(run)));
}

void TfrmMain::fieldChanged()
{
    // What a screen reader keeps of the cells and the count.
    Spielfeld->InvalidateTexts();
    showRun();
}

void TfrmMain::showRun()
{
    pnlRun->setRun(session.run(), m_running, tmrAnimation->interval());
    statusChanged(this);
}

void TfrmMain::wake()
{
    // Starting an active timer again would put its next tick off; a burst
    // of edits must not hold the animation back.
    if (m_running && !tmrAnimation->isActive())
        tmrAnimation->start();
}

void TfrmMain::btnStartClick()
{
    // While the animation runs, asleep or not, there is nothing to start.
    if (m_running)
        return;
    m_running = true;
    tmrAnimation->start();
    showRun();
}

void TfrmMain::btnStoppClick()
{
    m_running = false;
    tmrAnimation->stop();
    Spielfeld->Repaint();
    showRun();
}

void TfrmMain::btnLeerClick()
{
    session.change([] {
        clearField(A);
        clearField(B);
    });
    showWholeField();
}

void TfrmMain::btnZufallClick()
{
    session.change([] { ZUFALL(A); });
    showWholeField();
}

void TfrmMain::showWholeField()
{
    Spielfeld->Repaint();
    fieldChanged();
    wake();
}
