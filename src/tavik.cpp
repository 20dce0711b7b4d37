// The program: one window, its event loop, and the end when it closes.
//
// Before the window, the command line: --help and --version answer without
// a display, Qt takes the options it knows (-platform, -display, ...), one
// argument names a pattern file to start with, and anything else is a
// mistake. Where no display can be opened, the
// program says so in a line and ends instead of aborting.
#include "umain.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QIcon>
#include <QList>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char usage[] = "Usage: tavik [OPTION]... [FILE]\n"
                     "Run a majority vote cellular automaton on an 80 x 24 torus and show it live\n"
                     "in one window (B5678/S45678). With FILE, a pattern in RLE or plaintext\n"
                     "(.cells), start with that pattern on the field.\n"
                     "\n"
                     "  -h, --help   print this help and exit\n"
                     "  --version    print the version and exit\n"
                     "\n"
                     "Qt's own options, such as -platform NAME and -display DISPLAY, work as in\n"
                     "every Qt program. The man page tavik(1) tells the rest.\n";

// What Qt reports while it connects to the display. Kept back until it is
// clear whether the connection works: if it does, it is passed on; if not,
// one line of ours replaces Qt's advice about platform plugins.
struct Message {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<Message> startupMessages;
QtMessageHandler passOn = nullptr;

// What Qt's platform plugins said about the displays they tried, read from
// the messages held back.
struct Attempts {
    bool noWaylandPlugin = false; // Qt has no Wayland plugin to try
    QString waylandFailure; // why the Wayland plugin could not connect, if it tried
    bool xTried = false; // the X11 plugin tried and could not connect
    QString xDisplay; // the X display it tried, empty where none was set
};

Attempts readAttempts()
{
    Attempts a;
    const QString noPlugin = QStringLiteral("Could not find the Qt platform plugin \"wayland\"");
    const QString noCompositor = QStringLiteral("Failed to create wl_display");
    const QString noX = QStringLiteral("could not connect to display");
    for (const Message &message : std::as_const(startupMessages)) {
        if (message.text.startsWith(noPlugin))
            a.noWaylandPlugin = true;
        else if (message.text.startsWith(noCompositor))
            a.waylandFailure = message.text.section('(', 1).section(')', 0, 0);
        else if (message.text.startsWith(noX)) {
            a.xTried = true;
            a.xDisplay = message.text.mid(noX.size()).trimmed();
        }
    }
    return a;
}

bool waylandFailed(const Attempts &a) { return a.noWaylandPlugin || !a.waylandFailure.isEmpty(); }

// Qt's own messages about the Wayland attempt, which the lines of ours
// replace.
bool aboutWayland(const Message &message)
{
    return message.text.startsWith(QStringLiteral("Failed to create wl_display"))
        || message.text.contains(QStringLiteral("platform plugin \"wayland\""));
}

// What went wrong with Wayland, in a line without the program's name. The
// compositor is named by its socket, found as libwayland finds it.
QString waylandProblem(const Attempts &a)
{
    if (a.noWaylandPlugin)
        return QStringLiteral("Qt's Wayland platform plugin is not installed (package qt6-wayland)");
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!name.startsWith('/') && runtime.isEmpty())
        return QStringLiteral("cannot find the Wayland compositor's socket %1: XDG_RUNTIME_DIR is not set")
            .arg(name);
    return QStringLiteral("cannot connect to the Wayland compositor at %1 (%2)")
        .arg(name.startsWith('/') ? name : runtime + '/' + name, a.waylandFailure);
}

// Qt gave up on every display it tried, or on the platform asked for: a line
// for what failed on Wayland, a line for what failed on X11, and a hint where
// no display was set at all.
[[noreturn]] void noDisplay()
{
    const Attempts a = readAttempts();
    const QString x
        = a.xDisplay.isEmpty() ? QString() : QStringLiteral("cannot connect to display %1").arg(a.xDisplay);
    if (waylandFailed(a)) {
        std::fprintf(stderr, "tavik: %s\n", qPrintable(waylandProblem(a)));
        // The X11 plugin tried too; it matters only where it had a display
        // to try, or where Wayland failed for want of the plugin.
        if (!x.isEmpty())
            std::fprintf(stderr, "tavik: %s either\n", qPrintable(x));
        else if (a.xTried && a.noWaylandPlugin)
            std::fprintf(
                stderr, "tavik: and there is no X server (XWayland) to use instead: DISPLAY is empty\n");
    } else if (a.xTried) {
        std::fprintf(stderr, "tavik: %s\ntavik: a graphical program needs a desktop session or an X server\n",
            x.isEmpty() ? "no display is set (WAYLAND_DISPLAY and DISPLAY are empty)" : qPrintable(x));
    } else {
        std::fprintf(stderr, "tavik: %s\n",
            startupMessages.isEmpty() ? "no display can be opened" : qPrintable(startupMessages.last().text));
    }
    std::fflush(stderr);
    // Qt is half set up: leave at once, with nothing of it torn down.
    std::_Exit(1);
}

void holdStartupMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg)
        noDisplay();
    startupMessages.append({type, context.category, text});
}

} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::puts("tavik " TAVIK_VERSION);
            return 0;
        }
    }

    QApplication::setApplicationName("tavik");
    QApplication::setApplicationVersion(TAVIK_VERSION);
    // Wayland compositors and startup notification match the window to its
    // menu entry, and with it to its icon, by this name.
    QGuiApplication::setDesktopFileName("org.tavik.tavik");

    passOn = qInstallMessageHandler(holdStartupMessage);
    QApplication application(argc, argv);
    qInstallMessageHandler(passOn);
    // Qt fell back from Wayland to X11 (XWayland, as a rule): a line of ours
    // says why, instead of Qt's.
    if (const Attempts a = readAttempts(); waylandFailed(a))
        std::fprintf(
            stderr, "tavik: %s; the window goes through X11 instead\n", qPrintable(waylandProblem(a)));
    for (const Message &message : std::as_const(startupMessages))
        if (!aboutWayland(message))
            passOn(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()),
                message.text);
    startupMessages.clear();

    // Qt has taken the options it knows out of the list; one file may stay.
    const QStringList rest = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < rest.size(); ++i)
        if (rest[i].startsWith('-') || i > 0) {
            std::fprintf(stderr, "tavik: %s '%s'; try 'tavik --help'\n",
                rest[i].startsWith('-') ? "unknown option" : "unexpected argument", qPrintable(rest[i]));
            return 2;
        }

    // The icon in every size the build embedded, one folder a size.
    QIcon icon;
    for (const QString &size : QDir(QStringLiteral(":/icons")).entryList())
        icon.addFile(QStringLiteral(":/icons/%1/org.tavik.tavik.png").arg(size));
    QApplication::setWindowIcon(icon);

    frmMain = new TfrmMain; // frees itself when closed
    frmMain->show();
    // The window says what went wrong with the file; so does the program,
    // for whoever started it from a terminal.
    if (!rest.isEmpty() && !frmMain->openFile(rest.first()) && frmMain->message())
        std::fprintf(stderr, "tavik: %s\n", qPrintable(frmMain->message()->text().replace("\n\n", " ")));
    return application.exec();
}
