#include "umain.h"

#include "accessiblewindow.h"
#include "fileerror.h"
#include "gridgeometry.h"
#include "pattern.h"
#include "safesave.h"
#include "ui_umain.h"
#include "unittavik.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cerrno>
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
    m_formSize = minimumSize();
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

    createCommands();
    // Pattern files and pattern text dropped anywhere on the window.
    setAcceptDrops(true);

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
    // screen's pixels apart (Qt 6.4 and 6.8 alike); the last position is the
    // one whose window, rounded so, still ends inside.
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
        fitToScreenPixels();
    }
    QWidget::showEvent(event);
}

// A Wayland compositor that lets the window paint at a fractional scale
// (Qt 6.8 on Debian 13 does; Qt 6.4 on Debian 12 paints at the next whole
// scale) stretches a window whose size is no whole number of its pixels by
// a fraction of a pixel, which blurs every line of the grid. There the
// window grows below and to the right by the fewest pixels that make it
// whole: 1236 x 621 becomes 1236 x 624 at 1.25, 1.75 and 2.25, and
// 1236 x 622 at 1.5. On X11 the window's pixels are the screen's own and
// nothing is stretched, so the size stays.
void TfrmMain::fitToScreenPixels()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    const QSize fitted = wholeOnDevice(m_formSize, m_bufferRatio, 7);
    if (fitted != minimumSize())
        setFixedSize(fitted);
}

// A compositor may switch a running window between its own decorations and
// ones the client draws, or show it at another scale. Either way the window
// gets a new buffer of another size, and Qt repaints the window into it, but
// not its opaque children: the grid would stay blank there (or keep the old
// title strip). So the window and the grid both paint once more, in full,
// before the new buffer is shown. Qt 6.4 (Debian 12) and Qt 6.8 (Debian 13)
// alike leave the grid out after a switch of decorations; after a change of
// scale neither has been seen to, and the repaint costs one paint there.
void TfrmMain::repaintOnNewBuffer()
{
    const QWindow *window = windowHandle();
    const QMargins margins = window->frameMargins();
    const qreal ratio = window->devicePixelRatio();
    if (margins == m_bufferMargins && ratio == m_bufferRatio)
        return;
    m_bufferMargins = margins;
    if (ratio != m_bufferRatio) {
        m_bufferRatio = ratio;
        fitToScreenPixels();
    }
    update();
    Spielfeld->update();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // A press of the left button on the grid and the drag that follows it
    // are one change, however many cells they invert.
    if (watched == Spielfeld) {
        const bool press = event->type() == QEvent::MouseButtonPress;
        if ((press || event->type() == QEvent::MouseButtonRelease)
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_stroke = press;
            m_strokeBegun = false;
        }
        return false;
    }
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

// The window keeps the size the form fixes. Qt 6.8 (Debian 13) on Wayland
// takes whatever size the compositor configures, its own decorations
// included, past the fixed size: a compositor's resize stretched the window
// around the form, and client-side decorations cut the buttons off at the
// bottom. Qt 6.4 (Debian 12) keeps to the fixed size itself.
void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (minimumSize() == maximumSize() && event->size() != minimumSize())
        resize(minimumSize());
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
    if (!m_stroke || !m_strokeBegun) {
        m_history.begin(A);
        m_strokeBegun = m_stroke;
    }
    bool &cell = A(ACol + 1, ARow + 1);
    cell = !cell;
    m_history.end(A);
    fieldChanged();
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

void TfrmMain::SpielfeldSummaryText(QString &AText) { AText = aliveText(); }

void TfrmMain::SpielfeldAnnouncement(const QString &AText) { announce(this, AText); }

QString TfrmMain::aliveText() const
{
    return QStringLiteral("%1 von %2 Zellen lebendig").arg(aliveIn(A)).arg(Columns * Rows);
}

QString TfrmMain::statusText() const
{
    return (m_running ? QStringLiteral("Animation läuft, ") : QStringLiteral("angehalten, ")) + aliveText();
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
        fieldChanged();
        wake();
    } else
        tmrAnimation->stop();
}

void TfrmMain::fieldChanged()
{
    // What a screen reader keeps of the cells, the count and the state.
    Spielfeld->InvalidateTexts();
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
    statusChanged(this);
}

void TfrmMain::btnStoppClick()
{
    m_running = false;
    tmrAnimation->stop();
    Spielfeld->Repaint();
    statusChanged(this);
}

void TfrmMain::btnLeerClick()
{
    beginChange();
    clearField(A);
    clearField(B);
    endChange();
}

void TfrmMain::btnZufallClick()
{
    beginChange();
    ZUFALL(A);
    endChange();
}

void TfrmMain::beginChange() { m_history.begin(A); }

void TfrmMain::endChange()
{
    m_history.end(A);
    showWholeField();
}

void TfrmMain::showWholeField()
{
    Spielfeld->Repaint();
    fieldChanged();
    wake();
}

void TfrmMain::createCommands()
{
    const auto command = [this](const QString &text, QList<QKeySequence> keys, void (TfrmMain::*slot)()) {
        auto *action = new QAction(text, this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        return action;
    };
    using K = QKeySequence;
    actCopy = command(QStringLiteral("Kopieren"), {K(Qt::CTRL | Qt::Key_C)}, &TfrmMain::copyPattern);
    actCopyImage = command(
        QStringLiteral("Bild kopieren"), {K(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}, &TfrmMain::copyImage);
    actPaste = command(QStringLiteral("Einfügen"), {K(Qt::CTRL | Qt::Key_V)}, &TfrmMain::paste);
    actOpen = command(QStringLiteral("Öffnen …"), {K(Qt::CTRL | Qt::Key_O)}, &TfrmMain::openDialog);
    actSaveAs = command(QStringLiteral("Speichern unter …"),
        {K(Qt::CTRL | Qt::Key_S), K(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, &TfrmMain::saveDialog);
    actUndo = command(QStringLiteral("Rückgängig"), {K(Qt::CTRL | Qt::Key_Z)}, &TfrmMain::undo);
    actRedo = command(QStringLiteral("Wiederholen"),
        {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), K(Qt::CTRL | Qt::Key_Y)}, &TfrmMain::redo);

    contextMenu = new QMenu(this);
    contextMenu->setObjectName(QStringLiteral("contextMenu"));
    contextMenu->addActions({actCopy, actCopyImage, actPaste});
    contextMenu->addSeparator();
    contextMenu->addActions({actOpen, actSaveAs});
    contextMenu->addSeparator();
    contextMenu->addActions({actUndo, actRedo});
    connect(contextMenu, &QMenu::aboutToShow, this, [this] {
        actUndo->setEnabled(m_history.canUndo());
        actRedo->setEnabled(m_history.canRedo());
    });
    connect(contextMenu, &QMenu::aboutToHide, this, [this] {
        // The keys work whatever the menu last showed.
        actUndo->setEnabled(true);
        actRedo->setEnabled(true);
    });

    // The right button opens the menu where it is pressed; it never
    // inverts a cell.
    Spielfeld->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Spielfeld, &QWidget::customContextMenuRequested, this,
        [this](QPoint pos) { showContextMenu(Spielfeld->mapToGlobal(pos)); });
    Spielfeld->installEventFilter(this);
    // The keys open it at the current cell, wherever the focus is.
    auto *keys = new QAction(this);
    keys->setShortcuts({K(Qt::Key_Menu), K(Qt::SHIFT | Qt::Key_F10)});
    keys->setShortcutContext(Qt::WindowShortcut);
    connect(keys, &QAction::triggered, this, [this] {
        const QPoint cell = Spielfeld->currentCell();
        showContextMenu(Spielfeld->mapToGlobal(Spielfeld->cellRect(cell.x(), cell.y()).center()));
    });
    addAction(keys);
}

void TfrmMain::showContextMenu(QPoint at) { contextMenu->popup(at); }

void TfrmMain::tell(bool problem, const QString &text)
{
    // One message at a time: a new one replaces the one still open.
    if (m_message)
        m_message->close();
    auto *box = new QMessageBox(problem ? QMessageBox::Warning : QMessageBox::Information,
        QStringLiteral("tavik"), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_message = box;
    // Window-modal, without a loop of its own: the animation goes on, and
    // a screen reader reads the message as it appears.
    box->open();
}

void TfrmMain::copyPattern()
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(pattern::writeRle(A)));
    announce(this, QStringLiteral("Kopiert: ") + aliveText());
}

QImage TfrmMain::gridImage() const
{
    const QRect cells = Spielfeld->cellRect(0, 0).united(Spielfeld->cellRect(Columns - 1, Rows - 1));
    return Spielfeld->grab(cells).toImage();
}

void TfrmMain::copyImage()
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    gridImage().save(&buffer, "PNG");
    auto *data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    QGuiApplication::clipboard()->setMimeData(data);
    announce(this, QStringLiteral("Bild kopiert"));
}

void TfrmMain::paste()
{
    if (openMimeData(QGuiApplication::clipboard()->mimeData(), QStringLiteral("Die Zwischenablage")))
        announce(this, QStringLiteral("Eingefügt: ") + aliveText());
}

bool TfrmMain::openMimeData(const QMimeData *data, const QString &source)
{
    if (data && data->hasUrls()) {
        // A file named there is opened as a file, never read as text.
        for (const QUrl &url : data->urls())
            if (url.isLocalFile())
                return openFile(url.toLocalFile());
        tell(true, QStringLiteral("%1 nennt keine Datei auf diesem Rechner.").arg(source));
        return false;
    }
    if (!data || !data->hasText()) {
        tell(true, QStringLiteral("%1 enthält keinen Text und keine Datei.").arg(source));
        return false;
    }
    return openText(data->text().toUtf8(), source);
}

bool TfrmMain::openText(const QByteArray &text, const QString &source)
{
    const pattern::Reading reading = pattern::read(std::string_view(text.constData(), text.size()));
    if (!reading.ok) {
        tell(true,
            QStringLiteral("%1 enthält kein Muster, das tavik lesen kann.\n\n%2")
                .arg(source, QString::fromStdString(reading.error)));
        return false;
    }
    takePattern(reading);
    return true;
}

void TfrmMain::takePattern(const pattern::Reading &reading)
{
    beginChange();
    // The pattern replaces the whole field.
    copyField(reading.field, A);
    endChange();
    if (const std::string remarks = pattern::remarks(reading); !remarks.empty())
        tell(false, QString::fromStdString(remarks));
}

bool TfrmMain::openFile(const QString &path)
{
    const QString name = QStringLiteral("„%1“").arg(QFileInfo(path).fileName());
    const auto fail = [&](const QString &why) {
        tell(true, QStringLiteral("%1 lässt sich nicht öffnen: %2").arg(name, why));
        return false;
    };
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("Die Datei gibt es nicht."));
    if (info.isDir())
        return fail(QStringLiteral("Das ist ein Ordner."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.error() == QFileDevice::PermissionsError
                ? QStringLiteral("Es fehlt die Berechtigung, sie zu lesen.")
                : file.errorString());
    m_folder = info.absolutePath();
    // No more than the reader takes, and one byte, so that it can tell a
    // file that is too large: never to the end of a huge one.
    const QByteArray text = file.read(qint64(pattern::maxInput) + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    return openText(text, name);
}

void TfrmMain::openDialog()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Öffnen"), m_folder, QStringLiteral("Muster (*.rle *.cells);;Alle Dateien (*)"));
    if (!path.isEmpty() && openFile(path))
        announce(this, QStringLiteral("Geöffnet: ") + aliveText());
}

bool TfrmMain::saveFile(const QString &path, std::optional<pattern::Format> format)
{
    const QFileInfo info(path);
    const QString name = QStringLiteral("„%1“").arg(info.fileName());
    const bool cells = format ? *format == pattern::Format::Cells
                              : info.suffix().compare(QStringLiteral("cells"), Qt::CaseInsensitive) == 0;
    const std::string text = cells ? pattern::writeCells(A) : pattern::writeRle(A);
    const safesave::Outcome outcome = safesave::write(QFile::encodeName(path).toStdString(), text);
    if (!outcome.ok()) {
        QString why = QString::fromStdString(fileerror::reason(outcome.error));
        if (!outcome.folder.empty()) {
            const QString folder = QFile::decodeName(QByteArray::fromStdString(outcome.folder));
            if (outcome.error == ENOENT)
                why = QStringLiteral("Den Ordner „%1“ gibt es nicht.").arg(folder);
            else
                why = QStringLiteral("Im Ordner „%1“ lässt sich nichts anlegen: %2").arg(folder, why);
        }
        if (!outcome.backup.empty())
            why += QStringLiteral(" Der alte Inhalt ist in „%1“ aufbewahrt.")
                       .arg(QFile::decodeName(QByteArray::fromStdString(outcome.backup)));
        tell(true, QStringLiteral("%1 lässt sich nicht speichern: %2").arg(name, why));
        return false;
    }
    m_folder = info.absolutePath();
    return true;
}

bool TfrmMain::confirmReplace(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Speichern unter"),
        QStringLiteral("„%1“ gibt es schon im Ordner „%2“.\n\nSoll die Datei ersetzt werden?")
            .arg(info.fileName(), info.absolutePath()),
        QMessageBox::NoButton, this);
    QPushButton *replace = box.addButton(QStringLiteral("&Ersetzen"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QStringLiteral("&Abbrechen"), QMessageBox::RejectRole);
    // Enter alone never replaces a file.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == replace;
}

void TfrmMain::saveDialog()
{
    const QString rle = QStringLiteral("RLE (*.rle)");
    const QString cells = QStringLiteral("Plaintext (*.cells)");
    QString selected;
    // The dialog's own question would see the name as typed, without the
    // ending added below: the window asks itself, of the name it writes.
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Speichern unter"),
        m_folder.isEmpty() ? QDir::homePath() : m_folder, rle + QStringLiteral(";;") + cells, &selected,
        QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // An ending of its own says the format; else the filter chosen does,
    // and gives the ending where there is none.
    std::optional<pattern::Format> format;
    if (suffix != QLatin1String("rle") && suffix != QLatin1String("cells")) {
        format = selected == cells ? pattern::Format::Cells : pattern::Format::Rle;
        if (suffix.isEmpty())
            path += *format == pattern::Format::Cells ? QStringLiteral(".cells") : QStringLiteral(".rle");
    }
    if (!confirmReplace(path))
        return;
    if (saveFile(path, format))
        announce(this, QStringLiteral("Gespeichert: „%1“").arg(QFileInfo(path).fileName()));
}

void TfrmMain::undo()
{
    if (m_history.undo(A)) {
        showWholeField();
        announce(this, QStringLiteral("Rückgängig: ") + aliveText());
    } else {
        announce(this, QStringLiteral("Nichts rückgängig zu machen"));
    }
}

void TfrmMain::redo()
{
    if (m_history.redo(A)) {
        showWholeField();
        announce(this, QStringLiteral("Wiederholt: ") + aliveText());
    } else {
        announce(this, QStringLiteral("Nichts zu wiederholen"));
    }
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (data->hasUrls() || data->hasText())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    if (openMimeData(event->mimeData(), QStringLiteral("Das Gezogene")))
        announce(this, QStringLiteral("Eingefügt: ") + aliveText());
}
