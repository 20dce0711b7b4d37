#include "accessiblefactory.h"

#include "accessiblegrid.h"
#include "accessiblewindow.h"
#include "drawgrid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QWidget>

namespace {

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
        return makeAccessibleWindow(static_cast<QWidget *>(object));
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
