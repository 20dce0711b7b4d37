#include "accessiblewindow.h"

#include "accessiblegrid.h"
#include "drawgrid.h"

#include <QAccessibleWidget>
#include <QFrame>

namespace {

QAccessibleInterface *makeAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Qt takes a plain top-level widget for the inside of a window (a
    // "filler"); screen readers look for the window itself, a frame.
    if (className == QLatin1String("TfrmMain"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("TDrawGrid"))
        return new TAccessibleGrid(static_cast<TDrawGrid *>(widget));
    // A plain frame inside the window (the button panel) is a group. Qt
    // would make it a frame too, which screen readers take for a window:
    // they then drop the focus events of the buttons in it as coming from
    // a window that is not the active one.
    if (className == QLatin1String("QFrame") && object->parent() && object->parent()->inherits("TfrmMain"))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    return nullptr;
}

} // namespace

void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(makeAccessible);
        return true;
    }();
    (void)installed;
}
