/*
 * Puts three commands on the window and into the grid's context menu, and carries them out on the
 * session and the animation timer. A triggered action runs its handler, which ends in back or
 * changePace, and the sentence returned is announced. The window learns what changed by signals:
 * the field commands' own for a step back, paceChanged for a new pace.
 */
#include "stepcommands.h"

#include "accessiblewindow.h"
#include "fieldcommands.h"
#include "session.h"
#include "words.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <iterator>

TStepCommands::TStepCommands(
    QWidget *window, Session &session, QTimer *timer, TFieldCommands *commands, QAction *next)
    : QObject(window)
    , m_session(session)
    , m_timer(timer)
    , m_commands(commands)
{
    using K = QKeySequence;
    const struct {
        QAction **action;
        const char *caption;
        QKeySequence key;
        QString (*handler)(TStepCommands *);
    } table[] = {
        {&actBack, "&Vorige Generation", K(Qt::ALT | Qt::Key_V), [](TStepCommands *c) { return c->back(); }},
        {&actSlower, "La&ngsamer", K(Qt::CTRL | Qt::Key_Minus),
            [](TStepCommands *c) { return c->changePace(+1); }},
        {&actFaster, "S&chneller", K(Qt::CTRL | Qt::Key_Plus),
            [](TStepCommands *c) { return c->changePace(-1); }},
    };
    for (const auto &command : table) {
        auto *action = new QAction(QString::fromUtf8(command.caption), window);
        action->setShortcut(command.key);
        action->setShortcutContext(Qt::WindowShortcut);
        // The handler is captured by value because the table is gone once the constructor returns.
        connect(action, &QAction::triggered, this, [this, window, handler = command.handler] {
            if (const QString said = handler(this); !said.isEmpty())
                announce(window, said);
        });
        window->addAction(action);
        *command.action = action;
    }
    QMenu *menu = commands->contextMenu;
    const QList<QAction *> shown = menu->actions();
    const qsizetype at = shown.indexOf(next);
    // With a separator S before next, the menu goes from "S, next" to "S, back, slower, faster, S,
    // next", so both groups stay set off.
    QAction *before = at > 0 && shown[at - 1]->isSeparator() ? shown[at - 1] : next;
    menu->insertActions(before, {actBack, actSlower, actFaster});
    menu->insertSeparator(actBack);
}

QString TStepCommands::back()
{
    // The step back stops the animation, which would otherwise compute the
    // same generation again at once.
    const bool stepped = m_session.stepBack();
    // Sent even when there was no step to take, and before fieldReplaced: the window's slot for
    // that restarts a sleeping timer while the animation counts as running.
    emit m_commands->generationsTakenBack();
    if (!stepped)
        return QStringLiteral("Keine vorige Generation");
    emit m_commands->fieldReplaced();
    return QStringLiteral("Vorige Generation: ")
        + QString::fromStdString(
            words::generation(m_session.run().generation()) + ", " + words::alive(m_session.run().alive()));
}

QString TStepCommands::changePace(int slower)
{
    // At 40 ms the index is 2, so +1 leads to 80 ms and -1 to 20 ms; at 10 ms, -1 gives index -1
    // and the interval stays.
    const auto at = std::find(std::begin(paces), std::end(paces), m_timer->interval()) - std::begin(paces);
    const auto to = at + slower;
    if (to < 0 || to >= std::ssize(paces)) {
        return QString::fromUtf8(slower > 0 ? "Schon am langsamsten, " : "Schon am schnellsten, ")
            + QString::fromStdString(words::pace(m_timer->interval(), true));
    }
    // An active timer starts its interval afresh; an asleep one stays so.
    m_timer->setInterval(paces[to]);
    emit paceChanged();
    return QString::fromUtf8(slower > 0 ? "Langsamer, " : "Schneller, ")
        + QString::fromStdString(words::pace(paces[to], true));
}
