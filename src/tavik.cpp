// The program: one window, its event loop, and the end when it closes.
//
// Before the window, the command line: --help and --version answer without
// a display, Qt takes the options it knows (-platform, -display, ...), and
// anything left over is a mistake. Where no display can be opened, the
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

const char usage[] = "Usage: tavik [OPTION]...\n"
                     "Run a majority vote cellular automaton on an 80 x 24 torus and show it live\n"
                     "in one window (B5678/S45678).\n"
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

// Qt gave up on the display, or on the platform asked for: one line saying
// which, and a hint where it was the display.
[[noreturn]] void noDisplay()
{
    QString why;
    const QString unreachable = QStringLiteral("could not connect to display");
    for (const Message &message : std::as_const(startupMessages))
        if (message.text.startsWith(unreachable)) {
            const QString name = message.text.mid(unreachable.size()).trimmed();
            why = name.isEmpty() ? QStringLiteral("no display is set (DISPLAY is empty)")
                                 : QStringLiteral("cannot connect to display %1").arg(name);
        }
    if (!why.isEmpty())
        std::fprintf(stderr, "tavik: %s\ntavik: a graphical program needs a desktop session or an X server\n",
            qPrintable(why));
    else
        std::fprintf(stderr, "tavik: %s\n",
            startupMessages.isEmpty() ? "no display can be opened" : qPrintable(startupMessages.last().text));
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
    for (const Message &message : std::as_const(startupMessages))
        passOn(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()),
            message.text);
    startupMessages.clear();

    // Qt has taken the options it knows out of the list.
    const QStringList rest = QCoreApplication::arguments().mid(1);
    if (!rest.isEmpty()) {
        std::fprintf(stderr, "tavik: %s '%s'; try 'tavik --help'\n",
            rest.first().startsWith('-') ? "unknown option" : "unexpected argument",
            qPrintable(rest.first()));
        return 2;
    }

    // The icon in every size the build embedded, one folder a size.
    QIcon icon;
    for (const QString &size : QDir(QStringLiteral(":/icons")).entryList())
        icon.addFile(QStringLiteral(":/icons/%1/org.tavik.tavik.png").arg(size));
    QApplication::setWindowIcon(icon);

    frmMain = new TfrmMain; // frees itself when closed
    frmMain->show();
    return application.exec();
}
