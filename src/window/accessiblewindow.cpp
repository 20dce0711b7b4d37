#include "accessiblewindow.h"

#include "accessibleleaf.h"
#include "stableattributes.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

#include <array>
#include <functional>

namespace {

// An object of the window's that has no widget: the status bar, whose name
// is the window's state as it is when asked, and the notification, whose
// name is the last message and which shows each time a message comes.
class TAccessibleNote : public TAccessibleLeaf {
public:
    TAccessibleNote(QAccessibleInterface *window, QAccessible::Role role, std::function<QString()> name)
        : TAccessibleLeaf(window)
        , m_role(role)
        , m_name(std::move(name))
    {
    }

    QString name() const override { return m_name(); }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return m_role; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !isValid() || text(QAccessible::Name).isEmpty();
        return s;
    }

private:
    QAccessible::Role m_role;
    std::function<QString()> m_name;
};

// The window with its widgets' objects as Qt gives them, and after them
// the status bar and the notification.
class TAccessibleWindow : public QAccessibleWidget, public TStableAttributes {
public:
    explicit TAccessibleWindow(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {
        const auto status = [window] { return window->property("statusText").toString(); };
        m_notes[0] = QAccessible::registerAccessibleInterface(
            new TAccessibleNote(this, QAccessible::StatusBar, status));
        m_notes[1] = QAccessible::registerAccessibleInterface(
            new TAccessibleNote(this, QAccessible::Notification, [this] { return m_message; }));
    }
    ~TAccessibleWindow() override
    {
        for (QAccessible::Id id : m_notes)
            QAccessible::deleteAccessibleInterface(id);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (void *attributes = attributesFor(type))
            return attributes;
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return QAccessibleWidget::childCount() + int(m_notes.size()); }
    QAccessibleInterface *child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index >= widgets && index < widgets + int(m_notes.size()))
            return QAccessible::accessibleInterface(m_notes[std::size_t(index - widgets)]);
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (std::size_t i = 0; i < m_notes.size(); ++i)
            if (QAccessible::accessibleInterface(m_notes[i]) == child)
                return QAccessibleWidget::childCount() + int(i);
        return QAccessibleWidget::indexOfChild(child);
    }

    // Listeners that kept the status bar's words (libatspi does) hear that
    // they changed.
    void statusChanged()
    {
        QAccessibleInterface *status = QAccessible::accessibleInterface(m_notes[0]);
        if (!status || !static_cast<TAccessibleNote *>(status)->takeChange())
            return;
        QAccessibleEvent changed(status, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }

    void show(const QString &message)
    {
        m_message = message;
        QAccessibleEvent shown(QAccessible::accessibleInterface(m_notes[1]), QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }

private:
    std::array<QAccessible::Id, 2> m_notes {}; // the status bar and the notification
    QString m_message;
};

} // namespace

QAccessibleInterface *makeAccessibleWindow(QWidget *window) { return new TAccessibleWindow(window); }

void announce(QWidget *window, const QString &message)
{
    if (!QAccessible::isActive())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt says it to the screen reader itself (an AT-SPI announcement).
    QAccessibleAnnouncementEvent event(window, message);
    QAccessible::updateAccessibility(&event);
#else
    // A notification that starts showing, which screen readers speak
    // (Orca does, whatever has the focus).
    if (auto *frame = dynamic_cast<TAccessibleWindow *>(QAccessible::queryAccessibleInterface(window)))
        frame->show(message);
#endif
}

void statusChanged(QWidget *window)
{
    if (!QAccessible::isActive())
        return;
    if (auto *frame = dynamic_cast<TAccessibleWindow *>(QAccessible::queryAccessibleInterface(window)))
        frame->statusChanged();
}
