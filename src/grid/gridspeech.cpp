#include "gridspeech.h"

#include <QAccessible>
#include <QWidget>

#include <utility>

TGridSpeech::TGridSpeech(Grid grid)
    : QObject(grid.widget)
    , m_grid(std::move(grid))
    , m_texts(std::chrono::milliseconds(500), // between two changes a listener hears of
          {[this] { sendTexts(); }, [this](std::chrono::milliseconds wait) { m_textsTimer.start(wait); }})
{
    m_textsTimer.setSingleShot(true);
    m_textsTimer.setTimerType(Qt::PreciseTimer); // seldom early; the throttle checks its clock anyway
    connect(&m_textsTimer, &QTimer::timeout, this, [this] { m_texts.due(); });
    m_focusTimer.setSingleShot(true);
    m_focusTimer.setInterval(50); // milliseconds: time enough for a screen reader to take in one word
    connect(&m_focusTimer, &QTimer::timeout, this, &TGridSpeech::sendFocus);
}

void TGridSpeech::currentMoved()
{
    if (!QAccessible::isActive() || !m_grid.widget->hasFocus())
        return;
    if (m_focusTimer.isActive())
        return; // the focus that is due tells of wherever the moves end
    const QPoint current = m_grid.current();
    if (m_announcedRow >= 0 && m_announcedRow != current.y()) {
        // A move to another row has its cell said first, ahead of the row
        // that a screen reader reads at the focus. Orca 48 takes focus
        // events before anything else that has come in, so the focus waits
        // until the cell has been said.
        m_grid.announce(m_grid.cellName(current));
        m_focusTimer.start();
        return;
    }
    sendFocus();
}

void TGridSpeech::sendFocus()
{
    if (!QAccessible::isActive() || !m_grid.widget->hasFocus())
        return;
    const QPoint current = m_grid.current();
    m_announcedRow = current.y();
    // As Qt's item views do: the events are the grid's, about one of its
    // children, which the grid's accessible table finds by index. The name
    // first, so that a listener that kept the cell's old name drops it; then
    // the focus, which a screen reader speaks.
    const int index = current.y() * m_grid.columns() + current.x();
    QAccessibleEvent nameChanged(m_grid.widget, QAccessible::NameChanged);
    nameChanged.setChild(index);
    QAccessible::updateAccessibility(&nameChanged);
    QAccessibleEvent focus(m_grid.widget, QAccessible::Focus);
    focus.setChild(index);
    QAccessible::updateAccessibility(&focus);
}

void TGridSpeech::focusTaken()
{
    m_announcedRow = -1; // the first cell comes with the grid, not ahead of it
    m_focusTimer.stop();
    // Qt announces the grid itself once this returns; its current cell comes
    // after that.
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(this, &TGridSpeech::currentMoved, Qt::QueuedConnection);
}

QString TGridSpeech::summary()
{
    if (m_summary.isNull()) {
        const QString now = m_grid.summary();
        m_summary = now.isNull() ? QStringLiteral("") : now;
    }
    return m_summary;
}

void TGridSpeech::textsChanged()
{
    if (!QAccessible::isActive()) {
        // Nobody keeps what it said; it is asked for afresh when wanted.
        m_summary = QString();
        return;
    }
    m_texts.changed();
}

void TGridSpeech::sendTexts()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTableModelChangeEvent cells(m_grid.widget, QAccessibleTableModelChangeEvent::DataChanged);
    cells.setFirstRow(0);
    cells.setLastRow(m_grid.rows() - 1);
    cells.setFirstColumn(0);
    cells.setLastColumn(m_grid.columns() - 1);
    QAccessible::updateAccessibility(&cells);
    const QString before = m_summary;
    m_summary = QString();
    if (summary() == before)
        return;
    QAccessibleEvent described(m_grid.widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
}
