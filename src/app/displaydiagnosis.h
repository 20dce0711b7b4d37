// Why the program could not open a display, told from facts: what the
// command line and the environment ask Qt for, which sockets exist and
// which platform plugins Qt has. Qt's own messages are held back while the
// application object connects; they are never read for their wording.
#pragma once

#include <QString>
#include <QStringList>

namespace displaydiagnosis {

struct Facts {
    // -platform, else QT_QPA_PLATFORM: the platforms to try, in order; empty
    // where Qt chooses.
    QString platform;
    QString xDisplay; // -display, else DISPLAY
    bool xSocket = true; // false only where a local X display has no socket
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString runtimeDir; // XDG_RUNTIME_DIR
    bool waylandSession = false; // XDG_SESSION_TYPE is wayland
    bool waylandSocket = false; // the compositor's socket exists
    QStringList plugins; // the platform plugins in Qt's plugin folder, by key ("xcb", "wayland-egl", ...)
};

// The facts of the environment and the command line, and Qt's plugin folder.
// Qt reads the qt.conf beside the program only once the application object
// exists, so that is when the plugin folder tells the truth; the plugins
// are looked at again whenever a diagnosis is made.
Facts gather(int argc, char **argv);
QStringList installedPlugins();

// The platforms Qt tries, in its order: Wayland first where a compositor is
// named or the session is a Wayland one, then X11, unless the command line
// or QT_QPA_PLATFORM names others.
QStringList platformsToTry(const Facts &facts);

// Where the compositor's socket is, as libwayland finds it; empty where it
// cannot be found because XDG_RUNTIME_DIR is not set.
QString waylandSocketPath(const Facts &facts);

// The lines (without the program's name) that say why no display could be
// opened. Where Qt tried every platform and gave up (everyTried), each of
// them failed; where Qt was made to stop at its first complaint
// (QT_FATAL_WARNINGS), only what the facts show to be wrong is named, and
// where they show nothing, Qt's complaint itself (qtSaid).
QStringList noDisplay(const Facts &facts, bool everyTried, const QString &qtSaid = {});

// The line that says why Qt did not come up on Wayland where it would have
// liked to, now that it runs on platform; empty where nothing needs saying.
QString fallback(const Facts &facts, const QString &platform);

// Holds Qt's messages back while the application object connects to the
// display. Should Qt give up, the lines of noDisplay go to standard error
// and the program ends with status 1 at once.
void holdStartupMessages(const Facts &facts);
// Once the application object stands: says why Wayland was passed over,
// where it was, and passes the messages held back on to Qt's handler, less
// those of the attempts that failed.
void releaseStartupMessages(const QString &platform);

} // namespace displaydiagnosis
