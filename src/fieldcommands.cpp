#include "fieldcommands.h"

#include "accessiblewindow.h"
#include "drawgrid.h"
#include "fileerror.h"
#include "pattern.h"
#include "safesave.h"
#include "unittavik.h"
#include "words.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QWidget>

#include <cerrno>
#include <cstring>

using namespace unittavik;

static QString aliveText() { return QString::fromStdString(words::aliveIn(A)); }

TFieldCommands::TFieldCommands(QWidget *window, TDrawGrid *grid)
    : QObject(window)
    , m_window(window)
    , m_grid(grid)
{
    using K = QKeySequence;
    // The commands: caption, keys, and the handler, which returns what a
    // screen reader says once it has run.
    const struct {
        QAction **action;
        const char *caption;
        QList<QKeySequence> keys;
        QString (TFieldCommands::*handler)();
    } commands[] = {
        {&actCopy, "Kopieren", {K(Qt::CTRL | Qt::Key_C)}, &TFieldCommands::copyPattern},
        {&actCopyImage, "Bild kopieren", {K(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}, &TFieldCommands::copyImage},
        {&actPaste, "Einfügen", {K(Qt::CTRL | Qt::Key_V)}, &TFieldCommands::paste},
        {&actOpen, "Öffnen …", {K(Qt::CTRL | Qt::Key_O)}, &TFieldCommands::openDialog},
        {&actSaveAs, "Speichern unter …", {K(Qt::CTRL | Qt::Key_S), K(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
            &TFieldCommands::saveDialog},
        {&actUndo, "Rückgängig", {K(Qt::CTRL | Qt::Key_Z)}, &TFieldCommands::undo},
        {&actRedo, "Wiederholen", {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), K(Qt::CTRL | Qt::Key_Y)},
            &TFieldCommands::redo},
    };
    for (const auto &command : commands) {
        auto *action = new QAction(QString::fromUtf8(command.caption), m_window);
        action->setShortcuts(command.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, handler = command.handler] {
            if (const QString said = (this->*handler)(); !said.isEmpty())
                announce(m_window, said);
        });
        m_window->addAction(action);
        *command.action = action;
    }

    contextMenu = new QMenu(m_window);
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
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
        [this](QPoint pos) { showContextMenu(m_grid->mapToGlobal(pos)); });
    // The keys open it at the current cell, wherever the focus is.
    auto *keys = new QAction(m_window);
    keys->setShortcuts({K(Qt::Key_Menu), K(Qt::SHIFT | Qt::Key_F10)});
    keys->setShortcutContext(Qt::WindowShortcut);
    connect(keys, &QAction::triggered, this, [this] {
        const QPoint cell = m_grid->currentCell();
        showContextMenu(m_grid->mapToGlobal(m_grid->cellRect(cell.x(), cell.y()).center()));
    });
    m_window->addAction(keys);

    // Pattern files and pattern text dropped anywhere on the window.
    m_window->setAcceptDrops(true);
    m_window->installEventFilter(this);
    m_grid->installEventFilter(this);
}

void TFieldCommands::beginChange()
{
    // What was put into A without a command (a test's field, say) is
    // generation 0 of a run of its own.
    if (const RAUM shown = m_run.field(); std::memcmp(shown.cells, A.cells, sizeof A.cells) != 0)
        m_run.start(A);
    m_history.begin(m_run);
}

void TFieldCommands::change(const std::function<void()> &edit)
{
    beginChange();
    edit();
    m_history.end(A);
    m_run.start(A);
}

void TFieldCommands::changeCell(const std::function<void()> &edit)
{
    if (!m_stroke || !m_strokeBegun) {
        beginChange();
        m_strokeBegun = m_stroke;
    }
    edit();
    m_history.end(A);
    m_run.start(A);
}

void TFieldCommands::generationComputed()
{
    const RunRecord before = m_run;
    m_run.advance(A);
    // A generation that changed nothing, with none before it in the step,
    // is left out: the timer computes one on every still field the user
    // sets (the first Start, leer), and taking it back would show the same
    // field and stop the animation for nothing.
    if (m_run.changed() == 0 && !m_history.extendsGenerations())
        return;
    m_history.generation(before, m_run);
}

bool TFieldCommands::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // A press of the left button on the grid and the drag that follows
        // it are one change, however many cells they invert.
        if (watched == m_grid && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_stroke = event->type() == QEvent::MouseButtonPress;
            m_strokeBegun = false;
        }
        break;
    case QEvent::DragEnter:
        if (watched == m_window) {
            auto *enter = static_cast<QDragEnterEvent *>(event);
            if (enter->mimeData()->hasUrls() || enter->mimeData()->hasText())
                enter->acceptProposedAction();
            return true;
        }
        break;
    case QEvent::Drop:
        if (watched == m_window) {
            auto *drop = static_cast<QDropEvent *>(event);
            drop->acceptProposedAction();
            if (openMimeData(drop->mimeData(), QStringLiteral("Das Gezogene")))
                announce(m_window, QStringLiteral("Eingefügt: ") + aliveText());
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void TFieldCommands::showContextMenu(QPoint at) { contextMenu->popup(at); }

void TFieldCommands::tell(bool problem, const QString &text)
{
    // One message at a time: a new one replaces the one still open.
    if (m_message)
        m_message->close();
    auto *box = new QMessageBox(problem ? QMessageBox::Warning : QMessageBox::Information,
        QStringLiteral("tavik"), text, QMessageBox::Ok, m_window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_message = box;
    // Window-modal, without a loop of its own: the animation goes on, and
    // a screen reader reads the message as it appears.
    box->open();
}

QString TFieldCommands::copyPattern()
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(pattern::writeRle(A)));
    return QStringLiteral("Kopiert: ") + aliveText();
}

QImage TFieldCommands::gridImage() const
{
    const QRect cells = m_grid->cellRect(0, 0).united(m_grid->cellRect(Columns - 1, Rows - 1));
    return m_grid->grab(cells).toImage();
}

QString TFieldCommands::copyImage()
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    gridImage().save(&buffer, "PNG");
    auto *data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    QGuiApplication::clipboard()->setMimeData(data);
    return QStringLiteral("Bild kopiert");
}

QString TFieldCommands::paste()
{
    if (openMimeData(QGuiApplication::clipboard()->mimeData(), QStringLiteral("Die Zwischenablage")))
        return QStringLiteral("Eingefügt: ") + aliveText();
    return {};
}

bool TFieldCommands::openMimeData(const QMimeData *data, const QString &source)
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

bool TFieldCommands::openText(const QByteArray &text, const QString &source)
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

void TFieldCommands::takePattern(const pattern::Reading &reading)
{
    // The pattern replaces the whole field.
    change([&] { copyField(reading.field, A); });
    emit fieldReplaced();
    if (const std::string remarks = pattern::remarks(reading); !remarks.empty())
        tell(false, QString::fromStdString(remarks));
}

bool TFieldCommands::openFile(const QString &path)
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

QString TFieldCommands::openDialog()
{
    const QString path = QFileDialog::getOpenFileName(m_window, QStringLiteral("Öffnen"), m_folder,
        QStringLiteral("Muster (*.rle *.cells);;Alle Dateien (*)"));
    if (!path.isEmpty() && openFile(path))
        return QStringLiteral("Geöffnet: ") + aliveText();
    return {};
}

bool TFieldCommands::saveFile(const QString &path, std::optional<pattern::Format> format)
{
    const QFileInfo info(path);
    const QString name = QStringLiteral("„%1“").arg(info.fileName());
    const bool cells = format ? *format == pattern::Format::Plaintext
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

bool TFieldCommands::confirmReplace(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Speichern unter"),
        QStringLiteral("„%1“ gibt es schon im Ordner „%2“.\n\nSoll die Datei ersetzt werden?")
            .arg(info.fileName(), info.absolutePath()),
        QMessageBox::NoButton, m_window);
    QPushButton *replace = box.addButton(QStringLiteral("&Ersetzen"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QStringLiteral("&Abbrechen"), QMessageBox::RejectRole);
    // Enter alone never replaces a file.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == replace;
}

QString TFieldCommands::saveDialog()
{
    const QString rle = QStringLiteral("RLE (*.rle)");
    const QString cells = QStringLiteral("Plaintext (*.cells)");
    QString selected;
    // The dialog's own question would see the name as typed, without the
    // ending added below: the window asks itself, of the name it writes.
    QString path = QFileDialog::getSaveFileName(m_window, QStringLiteral("Speichern unter"),
        m_folder.isEmpty() ? QDir::homePath() : m_folder, rle + QStringLiteral(";;") + cells, &selected,
        QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return {};
    const QString suffix = QFileInfo(path).suffix().toLower();
    // An ending of its own says the format; else the filter chosen does,
    // and gives the ending where there is none.
    std::optional<pattern::Format> format;
    if (suffix != QLatin1String("rle") && suffix != QLatin1String("cells")) {
        format = selected == cells ? pattern::Format::Plaintext : pattern::Format::Rle;
        if (suffix.isEmpty())
            path += *format == pattern::Format::Plaintext ? QStringLiteral(".cells") : QStringLiteral(".rle");
    }
    if (!confirmReplace(path) || !saveFile(path, format))
        return {};
    return QStringLiteral("Gespeichert: „%1“").arg(QFileInfo(path).fileName());
}

QString TFieldCommands::undo()
{
    return historyStep(&FieldHistory::undo, "Rückgängig: ", "Nichts rückgängig zu machen");
}

QString TFieldCommands::redo()
{
    return historyStep(&FieldHistory::redo, "Wiederholt: ", "Nichts zu wiederholen");
}

QString TFieldCommands::historyStep(HistoryStep step, const char *done, const char *none)
{
    const std::optional<FieldHistory::StepKind> kind = (m_history.*step)(A, m_run);
    if (!kind)
        return QString::fromUtf8(none);
    if (*kind == FieldHistory::StepKind::Generations)
        emit generationsTakenBack();
    emit fieldReplaced();
    return QString::fromUtf8(done) + aliveText();
}
