// The main window as assistive technology sees it: a frame named after its
// title, holding the grid (a table), the buttons, whose panel is a plain
// group and no window of its own, and two objects that only assistive
// technology meets: a status bar that tells the window's state (its
// statusText property) whenever asked, and a notification that speaks what
// a command did.
#pragma once

class QString;
class QWidget;

// Installs, once, the factory that makes these accessible objects. Qt asks
// it only while accessibility is active.
void installAccessibleFactory();

// Has a screen reader say a message about the window, once, wherever the
// focus is: what a command did, say. Does nothing while no assistive
// technology listens.
void announce(QWidget *window, const QString &message);

// Tells assistive technology that the window's state (its statusText) may
// read otherwise now: a listener that has read the status bar hears that it
// changed. Does nothing while no assistive technology listens.
void statusChanged(QWidget *window);
