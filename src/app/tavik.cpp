// The program: one window, its event loop, and the end when it closes.
//
// Before the window, the command line: --help and --version answer without
// a display, and so does --statistik, the batch of random fields, which
// never makes a Qt object; Qt takes the options it knows (-platform,
// -display, ...), one argument names a pattern file to start with ("-"
// standard input, "--" the end of the options), and anything else is a
// mistake. Where no display can be opened, the program says so in a line
// and ends instead of aborting.
#include "displaydiagnosis.h"
#include "fieldcommands.h"
#include "randomfield.h"
#include "statistik.h"
#include "translation.h"
#include "umain.h"
#include "visible.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char usage[] = "Usage: tavik [OPTION]... [--] [FILE]\n"
                     "Run a majority vote cellular automaton on an 80 x 24 torus and show it live\n"
                     "in one window (B5678/S45678). With FILE, a pattern in RLE or plaintext\n"
                     "(.cells), start with that pattern on the field; with -, the one on standard\n"
                     "input.\n"
                     "\n"
                     "  -h, --help   print this help and exit\n"
                     "  --version    print the version and exit\n"
                     "\n"
                     "  --saat S       start with random field S of --statistik (its seed column),\n"
                     "                 the animation stopped\n"
                     "  --dichte P     with --saat, the field's density (default 0.5)\n"
                     "  --statistik N  run N random fields of each density to their end, without a\n"
                     "                 window, and print a summary as CSV; with --dichte LIST\n"
                     "                 (0.3,0.45 or FROM:TO:STEP; default 0.5), --felder FILE (a row a\n"
                     "                 field), --verlauf FILE (the course of each generation),\n"
                     "                 --generationen G, --bereich FROM:TO, --threads K,\n"
                     "                 --format csv|json and --max-generationen M\n"
                     "\n"
                     "Qt's own options, such as -platform NAME and -display DISPLAY, work as in\n"
                     "every Qt program. The man page tavik(1) tells the rest.\n";

} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--"); ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::puts("tavik " TAVIK_VERSION);
            return 0;
        }
    }
    if (statistik::wanted(argc, argv))
        return statistik::run(argc, argv, TAVIK_VERSION);
    // A random field of the batch, named by its seed, told wrong before any
    // display is needed.
    statistik::Seed seed;
    if (!statistik::parseSeed(argc, argv, seed))
        return 2;

    QApplication::setApplicationName("tavik");
    QApplication::setApplicationVersion(TAVIK_VERSION);
    // Wayland compositors and startup notification match the window to its
    // menu entry, and with it to its icon, by this name.
    QGuiApplication::setDesktopFileName("org.tavik.tavik");

    // After "--" every argument is a file, even one that looks like an
    // option of Qt's (-reverse, -display): Qt is given only what comes
    // before it, and the rest is kept aside.
    int qtArgc = 1;
    while (qtArgc < argc && std::strcmp(argv[qtArgc], "--"))
        ++qtArgc;
    const std::vector<char *> afterOptions(argv + qtArgc, argv + argc);

    // Where no display can be opened, a line or two of ours say why, and the
    // program ends with status 1 instead of aborting.
    displaydiagnosis::holdStartupMessages(displaydiagnosis::gather(qtArgc, argv));
    QApplication application(qtArgc, argv);
    displaydiagnosis::releaseStartupMessages(QGuiApplication::platformName());

    // The interface speaks German, and so do Qt's dialogs and key names.
    translation::installQtGerman();

    // Qt has taken the options it knows out of what it was given; one file
    // may stay, as the bytes it was given, for a name need not be UTF-8.
    // "--" ends the options, "-" is standard input, and a file:// address
    // names its file.
    std::vector<char *> arguments(argv + 1, argv + qtArgc);
    arguments.insert(arguments.end(), afterOptions.begin(), afterOptions.end());
    QByteArray file;
    bool named = false, optionsEnd = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const char *given = arguments[i];
        const QByteArray argument(given);
        if (!optionsEnd && argument == "--") {
            optionsEnd = true;
            continue;
        }
        if (!optionsEnd && (argument.startsWith("--saat=") || argument.startsWith("--dichte=")))
            continue;
        if (!optionsEnd && statistik::takesNextArgument(given)) {
            ++i;
            continue;
        }
        const bool option = !optionsEnd && argument.size() > 1 && argument.startsWith('-');
        if (option || named) {
            std::fprintf(stderr, "tavik: %s '%s'; try 'tavik --help'\n",
                option ? "unknown option" : "unexpected argument", visible(given).c_str());
            return 2;
        }
        if (seed.given) {
            std::fprintf(stderr, "tavik: --saat and a file '%s' exclude each other; try 'tavik --help'\n",
                visible(given).c_str());
            return 2;
        }
        named = true;
        file = argument;
        // After "--", a name is taken as it is.
        if (!optionsEnd && file.startsWith("file:")) {
            file = TFieldCommands::localFile(argument);
            if (file.isEmpty()) {
                std::fprintf(stderr, "tavik: '%s' names no file on this computer\n", visible(given).c_str());
                return 2;
            }
        }
    }

    // The icon in every size the build embedded, one folder a size.
    QIcon icon;
    for (const QString &size : QDir(QStringLiteral(":/icons")).entryList())
        icon.addFile(QStringLiteral(":/icons/%1/org.tavik.tavik.png").arg(size));
    QApplication::setWindowIcon(icon);

    frmMain = new TfrmMain; // frees itself when closed
    frmMain->show();
    // The window says what went wrong with the file; so does the program,
    // for whoever started it from a terminal. A pipe is read as its data
    // comes, the window going on meanwhile.
    TFieldCommands *commands = frmMain->commands;
    const auto sayFailure = [commands] {
        if (commands->message())
            std::fprintf(stderr, "tavik: %s\n", qPrintable(commands->message()->text().replace("\n\n", " ")));
    };
    // The field of a seed, to be looked at: the animation stopped.
    if (seed.given) {
        frmMain->session.change([&seed] { batch::randomField(seed.seed, seed.permille, unittavik::A); });
        frmMain->btnStoppClick();
    }
    if (named) {
        QObject::connect(commands, &TFieldCommands::streamRead, commands, [sayFailure](bool ok) {
            if (!ok)
                sayFailure();
        });
        if (!commands->openNativeFile(file, true))
            sayFailure();
    }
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
