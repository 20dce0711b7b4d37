#include "fieldcommands.h"

#include "accessiblewindow.h"
#include "drawgrid.h"
#include "unittavik.h"
#include "words.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

#include <utility>

using namespace unittavik;

QString TFieldCommands::aliveText() { return QString::fromStdString(words::aliveIn(A)); }

TFieldCommands::TFieldCommands(QWidget *window, Session &session, TDrawGrid *grid, FieldPicture picture)
    : QObject(window)
    , m_window(window)
    , m_session(session)
    , m_grid(grid)
    , m_picture(std::move(picture))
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
        {&actCopy, "&Kopieren", {K(Qt::CTRL | Qt::Key_C)}, &TFieldCommands::copyPattern},
        {&actCopyImage, "&Bild kopieren", {K(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}, &TFieldCommands::copyImage},
        {&actPaste, "&Einfügen", {K(Qt::CTRL | Qt::Key_V)}, &TFieldCommands::paste},
        {&actOpen, "Ö&ffnen …", {K(Qt::CTRL | Qt::Key_O)}, &TFieldCommands::openDialog},
        {&actSaveAs, "&Speichern unter …", {K(Qt::CTRL | Qt::Key_S), K(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
            &TFieldCommands::saveDialog},
        {&actSaveAnimation, "&Animation speichern …", {K(Qt::CTRL | Qt::Key_G)},
            &TFieldCommands::saveAnimationDialog},
        {&actUndo, "&Rückgängig", {K(Qt::CTRL | Qt::Key_Z)}, &TFieldCommands::undo},
        {&actRedo, "&Wiederholen", {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), K(Qt::CTRL | Qt::Key_Y)},
            &TFieldCommands::redo},
        {&actPresent, "&Präsentation", {K(Qt::Key_F11)}, &TFieldCommands::present},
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

    actPresent->setCheckable(true);

    contextMenu = new QMenu(m_window);
    contextMenu->setObjectName(QStringLiteral("contextMenu"));
    contextMenu->addActions({actCopy, actCopyImage, actPaste});
    contextMenu->addSeparator();
    contextMenu->addActions({actOpen, actSaveAs, actSaveAnimation});
    contextMenu->addSeparator();
    contextMenu->addActions({actUndo, actRedo});
    contextMenu->addSeparator();
    contextMenu->addAction(actPresent);
    connect(contextMenu, &QMenu::aboutToShow, this, [this] {
        actUndo->setEnabled(m_session.canUndo());
        actRedo->setEnabled(m_session.canRedo());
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
    connect(keys, &QAction::triggered, this, &TFieldCommands::showContextMenuAtCell);
    m_window->addAction(keys);

    // Pattern files and pattern text dropped anywhere on the window.
    m_window->setAcceptDrops(true);
    m_window->installEventFilter(this);
    m_grid->installEventFilter(this);
}

bool TFieldCommands::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // A press of the left button on the grid and the drag that follows
        // it are one change, however many cells they invert.
        if (watched == m_grid && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (event->type() == QEvent::MouseButtonPress)
                m_session.beginStroke();
            else
                m_session.endStroke();
        }
        break;
    case QEvent::ContextMenu:
        // The Menu key, where the platform makes it a context menu event
        // of the grid with the focus: at the current cell, as Shift+F10,
        // not at the grid's centre.
        if (watched == m_grid
            && static_cast<QContextMenuEvent *>(event)->reason() != QContextMenuEvent::Mouse) {
            showContextMenuAtCell();
            return true;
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
            if (openMimeData(drop->mimeData(), QStringLiteral("Der abgelegte Inhalt")))
                announce(m_window, QStringLiteral("Eingefügt und angehalten: ") + aliveText());
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void TFieldCommands::showContextMenu(QPoint at) { contextMenu->popup(at); }

void TFieldCommands::showContextMenuAtCell()
{
    const QPoint cell = m_grid->currentCell();
    showContextMenu(m_grid->mapToGlobal(m_grid->cellRect(cell.x(), cell.y()).center()));
}

void TFieldCommands::tell(bool problem, const QString &text)
{
    // One message at a time: a new one replaces the one still open.
    if (m_message)
        m_message->close();
    auto *box = new QMessageBox(problem ? QMessageBox::Warning : QMessageBox::Information,
        QStringLiteral("tavik"), text, QMessageBox::Ok, m_window);
    // Names, rules and remarks come from outside: plain text, never
    // markup that Qt would guess and render, links and all.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_message = box;
    // Window-modal, without a loop of its own: the animation goes on, and
    // a screen reader reads the message as it appears.
    box->open();
}

QString TFieldCommands::undo()
{
    return historyStep(&Session::undo, "Rückgängig: ", "Nichts rückgängig zu machen");
}

QString TFieldCommands::redo()
{
    return historyStep(&Session::redo, "Wiederholt: ", "Nichts zu wiederholen");
}

QString TFieldCommands::present()
{
    // The action has turned its check already; the window follows it, and
    // sets it back where it leaves by Escape.
    emit presentationRequested(actPresent->isChecked());
    return {};
}

QString TFieldCommands::historyStep(HistoryStep step, const char *done, const char *none)
{
    const std::optional<FieldHistory::StepKind> kind = (m_session.*step)();
    if (!kind)
        return QString::fromUtf8(none);
    if (*kind == FieldHistory::StepKind::Generations)
        emit generationsTakenBack();
    emit fieldReplaced();
    return QString::fromUtf8(done) + aliveText();
}
