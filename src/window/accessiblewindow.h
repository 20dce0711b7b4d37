// The main window as assistive technology sees it: a frame named after its
// title, holding the grid (a table), the buttons, whose panel is a plain
// group and no window of its own, and two objects that only assistive
// technology meets: a status bar that tells the window's state (its
// statusText property) whenever asked, and a notification that speaks what
// a command did.
#pragma once

class QAccessibleInterface;
class QString;
class QWidget;

// The window's accessible object, for the factory (accessiblefactory.h).
QAccessibleInterface *makeAccessibleWindow(QWidget *window);

// Has a screen reader say a message about the window, once, wherever the
// focus is: what a command did, say. Does nothing while no assistive
// technology listens.
void announce(QWidget *window, const QString &message);

// Tells assistive technology that the window's state (its statusText) may
// read otherwise now: a listener that has read the status bar hears that it
// changed. Does nothing while no assistive technology listens.
void statusChanged(QWidget *window);
