#include "accessiblewindow.h"

#include "accessiblegrid.h"
#include "drawgrid.h"
#include "toldname.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QVariant>
#include <QWidget>

#include <array>
#include <functional>

namespace {

// An object of the window's that has no widget: the status bar, whose name
// is the window's state as it is when asked, and the notification, whose
// name is the last message and which shows each time a message comes.
class TAccessibleNote : public QAccessibleInterface {
public:
    TAccessibleNote(QAccessibleInterface *window, QAccessible::Role role, std::function<QString()> name)
        : m_window(window)
        , m_role(role)
        , m_name(std::move(name))
    {
    }

    bool isValid() const override { return m_window->isValid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_window->window(); }
    QAccessibleInterface *parent() const override { return m_window; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return m_told.tell(m_name());
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override { return {}; }

    // Whether a listener that read the object must hear that it changed.
    bool takeChange() { return isValid() && m_told.takeChange(m_name()); }
    QAccessible::Role role() const override { return m_role; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !isValid() || text(QAccessible::Name).isEmpty();
        return s;
    }

private:
    QAccessibleInterface *m_window;
    QAccessible::Role m_role;
    std::function<QString()> m_name;
    mutable TToldName m_told;
};

// The window with its widgets' objects as Qt gives them, and after them
// the status bar and the notification.
class TAccessibleWindow : public QAccessibleWidget {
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

// Whether assistive technology listens. Qt asks the factories also when
// nothing does (whenever a widget is shown or renamed) and keeps what they
// give; then this factory leaves the answer to Qt's own, and makes nothing.
bool listening = false;

// The role this factory gives an object of the class, or NoRole where it
// leaves the object to Qt.
QAccessible::Role roleFor(const QString &className, const QObject *object)
{
    if (!object || !object->isWidgetType())
        return QAccessible::NoRole;
    // Qt takes a plain top-level widget for the inside of a window (a
    // "filler"); screen readers look for the window itself, a frame.
    if (className == QLatin1String("TfrmMain"))
        return QAccessible::Window;
    if (className == QLatin1String("TDrawGrid"))
        return QAccessible::Table;
    // A plain frame inside the window (the button panel) is a group. Qt
    // would make it a frame too, which screen readers take for a window:
    // they would then drop the focus events of the buttons in it as coming
    // from a window that is not the active one.
    if (className == QLatin1String("QFrame") && object->parent() && object->parent()->inherits("TfrmMain"))
        return QAccessible::Grouping;
    return QAccessible::NoRole;
}

QAccessibleInterface *makeAccessible(const QString &className, QObject *object)
{
    if (!listening)
        return nullptr;
    switch (const QAccessible::Role role = roleFor(className, object)) {
    case QAccessible::NoRole:
        return nullptr;
    case QAccessible::Table:
        return new TAccessibleGrid(static_cast<TDrawGrid *>(object));
    case QAccessible::Window:
        return new TAccessibleWindow(static_cast<QWidget *>(object));
    default:
        return new QAccessibleWidget(static_cast<QWidget *>(object), role);
    }
}

// Once assistive technology starts to listen, what Qt made before for the
// widgets this factory knows is dropped, so that they get this factory's
// objects from then on.
class Observer : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        listening = active;
        if (!active)
            return;
        const QWidgetList widgets = QApplication::allWidgets();
        for (QWidget *widget : widgets) {
            const QAccessible::Role role = roleFor(QLatin1String(widget->metaObject()->className()), widget);
            if (role == QAccessible::NoRole)
                continue;
            QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
            if (made && made->role() != role)
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        }
    }
};

} // namespace

void installAccessibleFactory()
{
    static Observer observer;
    static const bool installed = [] {
        listening = QAccessible::isActive();
        QAccessible::installFactory(makeAccessible);
        QAccessible::installActivationObserver(&observer);
        return true;
    }();
    (void)installed;
}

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
