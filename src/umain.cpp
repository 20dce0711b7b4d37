#include "umain.h"

#include "accessiblewindow.h"
#include "ui_umain.h"
#include "unittavik.h"

#include <QCloseEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

using namespace unittavik;

TfrmMain *frmMain = nullptr;

TfrmMain::TfrmMain(QWidget *parent)
    : QWidget(parent)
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
    // A dialog border: a title and a close button, no maximising; the form
    // fixes the size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    move(413, 201);
    keepOnScreen();
    // Closing the window frees it, and with it the timer.
    setAttribute(Qt::WA_DeleteOnClose);
    // The buttons are 89 pixels wide, too narrow for "Nächster Zeittakt" in
    // the usual desktop fonts; a narrow face at a fixed pixel size fits at
    // any screen resolution.
    fitCaptions();
    for (QPushButton *button : {btnNext, btnStart, btnStopp, btnLeer, btnZufall})
        // A mnemonic clicks its button at once, every time.
        button->installEventFilter(this);
    // A screen reader says what each command did, once its handler has run:
    // by click, mnemonic or Space alike.
    const std::pair<QPushButton *, std::function<QString()>> spoken[] = {
        {btnNext, [this] { return QStringLiteral("Nächster Zeittakt: ") + aliveText(); }},
        {btnStart, [] { return QStringLiteral("Animation läuft"); }},
        {btnStopp, [] { return QStringLiteral("angehalten"); }},
        {btnLeer, [this] { return QStringLiteral("leer: ") + aliveText(); }},
        {btnZufall, [this] { return QStringLiteral("Zufall: ") + aliveText(); }},
    };
    for (const auto &[button, message] : spoken)
        connect(button, &QPushButton::clicked, this, [this, message] { announce(this, message()); });

    tmrAnimation = new QTimer(this);
    tmrAnimation->setObjectName("tmrAnimation");
    tmrAnimation->setInterval(40);
    tmrAnimation->setTimerType(Qt::PreciseTimer);
    connect(tmrAnimation, &QTimer::timeout, this, &TfrmMain::Auswerten);

    FormCreate();
    tmrAnimation->start(); // ticks arrive once the event loop runs
}

// The face the captions are set in: the narrow one where the machine has
// it; else a condensed sans, else the desktop's sans. Never the face that
// fontconfig would take for the missing narrow one, which may be anything
// (a serif mathematical face, on a machine with only DejaVu).
static QFont captionFace()
{
    const QStringList installed = QFontDatabase::families();
    for (const QString &family :
        {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")})
        if (installed.contains(family))
            return QFont(family);
    QFont sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    sans.setStyleHint(QFont::SansSerif);
    return sans;
}

// Whether a button shows its whole caption: the text fits the contents
// rectangle that the button's style (a style sheet's borders and padding
// included) leaves for it, and the button is as wide as it asks to be.
static bool captionFits(const QPushButton *button)
{
    if (button->sizeHint().width() > button->width())
        return false;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width() <= contents.width();
}

// The captions share one size: 12 pixels, or what an application style
// sheet sets for the buttons, or else the largest below that at which each
// caption fits its button, down to 6. A style sheet that says nothing of the
// buttons' font leaves them the caption face. Where the sheet sets the size,
// its size wins over any font set on the buttons, and only a sheet of the
// buttons' own sets a smaller one.
void TfrmMain::fitCaptions()
{
    QPushButton *const buttons[] = {btnNext, btnStart, btnStopp, btnLeer, btnZufall};
    QFont font = captionFace();
    font.setPixelSize(12);
    int size = 12;
    bool sheetSize = false;
    for (QPushButton *button : buttons) {
        button->setFont(font);
        // A style sheet takes effect here, and where it sets the font, its
        // font wins over the one just set.
        button->ensurePolished();
        const QFontInfo given(button->font());
        if (given.pixelSize() != 12 || button->font().family() != font.family()) {
            font = button->font();
            size = given.pixelSize();
            sheetSize = sheetSize || given.pixelSize() != 12;
        }
    }
    const int sheetPixels = size;
    for (;;) {
        font.setPixelSize(size);
        for (QPushButton *button : buttons) {
            if (sheetSize && size != sheetPixels)
                button->setStyleSheet(QStringLiteral("QPushButton { font-size: %1px }").arg(size));
            button->setFont(font);
        }
        if (size <= 6 || std::all_of(std::begin(buttons), std::end(buttons), captionFits))
            break;
        --size;
    }
}

// Moves the window, its title bar and border included, just far enough to
// lie inside the free part of its screen (the screen without its panels); a
// window larger than that goes to its top left corner.
void TfrmMain::keepOnScreen()
{
    const QScreen *where = QGuiApplication::screenAt(pos());
    if (!where)
        where = screen();
    const QRect area = where->availableGeometry();
    const QRect frame = frameGeometry();
    // On a scaled screen Qt rounds a window's position and its size to the
    // screen's pixels apart; the last position is the one whose window,
    // rounded so, still ends inside.
    const qreal ratio = where->devicePixelRatio();
    const auto fit = [ratio](int pos, int size, int first, int end) {
        const int last = int(std::floor((std::round(end * ratio) - std::round(size * ratio)) / ratio));
        return std::max(first, std::min(pos, last));
    };
    const QPoint best(fit(frame.x(), frame.width(), area.x(), area.x() + area.width()),
        fit(frame.y(), frame.height(), area.y(), area.y() + area.height()));
    if (best != frame.topLeft())
        move(best);
}

void TfrmMain::moveEvent(QMoveEvent *event)
{
    // Where and how big the window manager's frame is becomes known only
    // once the window is up; the first time it is, the frame must fit too.
    if (m_frameUnknown && isVisible() && frameGeometry() != geometry()) {
        m_frameUnknown = false;
        keepOnScreen();
    }
    QWidget::moveEvent(event);
}

void TfrmMain::showEvent(QShowEvent *event)
{
    if (QWindow *window = windowHandle(); window && !m_bufferRatio) {
        window->installEventFilter(this);
        m_bufferMargins = window->frameMargins();
        m_bufferRatio = window->devicePixelRatio();
    }
    QWidget::showEvent(event);
}

// A compositor may switch a running window between its own decorations and
// ones the client draws, or show it at another scale. Either way the window
// gets a new buffer of another size, and Qt repaints the window into it, but
// not its opaque children: the grid would stay blank there (or keep the old
// title strip). So the window and the grid both paint once more, in full,
// before the new buffer is shown.
void TfrmMain::repaintOnNewBuffer()
{
    const QWindow *window = windowHandle();
    const QMargins margins = window->frameMargins();
    const qreal ratio = window->devicePixelRatio();
    if (margins == m_bufferMargins && ratio == m_bufferRatio)
        return;
    m_bufferMargins = margins;
    m_bufferRatio = ratio;
    update();
    Spielfeld->update();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle()) {
        if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose)
            repaintOnNewBuffer();
        return false;
    }
    // Qt answers a mnemonic with a pressed look for a tenth of a second and
    // loses the keys that come meanwhile; here each one clicks at once.
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent *>(event)->isAmbiguous()) {
        static_cast<QPushButton *>(watched)->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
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
    TCanvas &canvas = Spielfeld->Canvas();
    canvas.setBrushColor(A(ACol + 1, ARow + 1) ? Qt::black : Qt::white);
    canvas.fillRect(ARect);
}

void TfrmMain::SpielfeldSelectCell(int ACol, int ARow, bool &)
{
    bool &cell = A(ACol + 1, ARow + 1);
    cell = !cell;
    countAlive();
    wake();
    // Inverting the cell that already is the current one (a move against
    // an edge) moves no focus, which a screen reader would speak: it hears
    // of the cell here.
    if (Spielfeld->hasFocus() && Spielfeld->currentCell() == QPoint(ACol, ARow))
        announce(this, cell ? QStringLiteral("lebendig") : QStringLiteral("tot"));
}

void TfrmMain::SpielfeldCellText(int ACol, int ARow, QString &AText)
{
    AText = A(ACol + 1, ARow + 1) ? QStringLiteral("lebendig") : QStringLiteral("tot");
}

static int aliveIn(const RAUM &field)
{
    int alive = 0;
    for (int y = 1; y <= Rows; ++y)
        for (int x = 1; x <= Columns; ++x)
            alive += field(x, y);
    return alive;
}

void TfrmMain::SpielfeldSummaryText(QString &AText)
{
    m_alive = aliveIn(A);
    AText = aliveText();
}

QString TfrmMain::aliveText() const
{
    return QStringLiteral("%1 von %2 Zellen lebendig").arg(aliveIn(A)).arg(Columns * Rows);
}

QString TfrmMain::statusText() const
{
    return (m_running ? QStringLiteral("Animation läuft, ") : QStringLiteral("angehalten, ")) + aliveText();
}

void TfrmMain::countAlive()
{
    const int alive = aliveIn(A);
    if (alive == m_alive)
        return;
    m_alive = alive;
    Spielfeld->InvalidateSummary();
}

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
    Spielfeld->Update();
    // A field the step leaves as it was stays so at every later tick, until
    // something changes A: the timer sleeps till then, so that a still field
    // costs nothing at all. The animation runs on as the user sees it.
    if (changed) {
        countAlive();
        wake();
    } else
        tmrAnimation->stop();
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
}

void TfrmMain::btnStoppClick()
{
    m_running = false;
    tmrAnimation->stop();
    Spielfeld->Repaint();
}

void TfrmMain::btnLeerClick()
{
    clearField(A);
    clearField(B);
    Spielfeld->Repaint();
    countAlive();
    wake();
}

void TfrmMain::btnZufallClick()
{
    ZUFALL(A);
    Spielfeld->Repaint();
    countAlive();
    wake();
}
