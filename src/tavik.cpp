// The program: one window, its event loop, and the end when it closes.
//
// Before the window, the command line: --help and --version answer without
// a display, Qt takes the options it knows (-platform, -display, ...), one
// argument names a pattern file to start with, and anything else is a
// mistake. Where no display can be opened, the
// program says so in a line and ends instead of aborting.
#include "displaydiagnosis.h"
#include "fieldcommands.h"
#include "umain.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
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

    // Where no display can be opened, a line or two of ours say why, and the
    // program ends with status 1 instead of aborting.
    displaydiagnosis::holdStartupMessages(displaydiagnosis::gather(argc, argv));
    QApplication application(argc, argv);
    displaydiagnosis::releaseStartupMessages(QGuiApplication::platformName());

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
    if (!rest.isEmpty() && !frmMain->commands->openFile(rest.first()) && frmMain->commands->message())
        std::fprintf(
            stderr, "tavik: %s\n", qPrintable(frmMain->commands->message()->text().replace("\n\n", " ")));
    const int status = application.exec();
    // Qt on Wayland now and then hangs for good as it takes down its
    // connection to the compositor (Qt 6.4 on Debian 12, about one close in
    // ten, and Qt 6.8 on Debian 13 alike): its thread that reads the
    // connection waits for a read that the main thread prepared and never
    // made. The window and the field are gone by now, and nothing is left to
    // save, so the program ends here, without taking Qt down.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
