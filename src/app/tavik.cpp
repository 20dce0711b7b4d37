// The program: one window, its event loop, and the end when it closes.
//
// Before the window, the command line: --help and --version answer without
// a display, and so does --statistik, the batch of random fields, which
// never makes a Qt object; Qt takes the options it knows (-platform,
// -display, ...), one argument names a pattern file to start with ("-"
// standard input, "--" the end of the options), and anything else is a
// mistake, told before any display is needed. Where no display can be
// opened, the program says so in a line and ends instead of aborting. What
// the program says on the terminal is German, as the window is.
#include "commandline.h"
#include "displaydiagnosis.h"
#include "fieldcommands.h"
#include "randomfield.h"
#include "statistik.h"
#include "translation.h"
#include "umain.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char usage[]
    = "Aufruf: tavik [OPTION]... [--] [DATEI]\n"
      "Lässt einen zellulären Automaten mit Mehrheitsregel (B5678/S45678) auf einem\n"
      "Torus aus 80\u00A0×\u00A024 Zellen laufen und zeigt ihn live in einem Fenster. Mit DATEI\n"
      "beginnt tavik mit dem Muster darin, in RLE (.rle), Plaintext (.cells), Life 1.05\n"
      "oder 1.06 (.lif, .life) oder Macrocell (.mc); mit - mit dem Muster auf der\n"
      "Standardeingabe.\n"
      "\n"
      "  -h, --help     diese Hilfe anzeigen und beenden\n"
      "      --version  die Version anzeigen und beenden\n"
      "\n"
      "  --saat S       mit dem Zufallsfeld S von --statistik beginnen (seiner Spalte\n"
      "                 seed), die Animation angehalten\n"
      "  --dichte P     mit --saat die Dichte dieses Feldes (sonst 0.5)\n"
      "  --statistik N  N Zufallsfelder je Dichte bis zu ihrem Ende rechnen, ohne\n"
      "                 Fenster, und eine Zusammenfassung als CSV ausgeben; dazu\n"
      "                 --dichte LISTE (0.3,0.45 oder VON:BIS:SCHRITT; sonst 0.5),\n"
      "                 --felder DATEI (eine Zeile je Feld), --verlauf DATEI (der\n"
      "                 Verlauf jeder Generation), --generationen G, --bereich VON:BIS,\n"
      "                 --threads K, --format csv|json und --max-generationen M\n"
      "\n"
      "Die Optionen von Qt, etwa -platform NAME und -display ANZEIGE, gelten wie in\n"
      "jedem Qt-Programm.\n"
      "\n"
      "Rückgabewert: 0, wenn das Fenster geschlossen wurde; 1, wenn sich keine Anzeige\n"
      "öffnen ließ; 2 bei einem Fehler im Aufruf. Mehr sagt die Handbuchseite tavik(1).\n";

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
    // So is every other mistake in the command line.
    commandline::File file;
    if (!commandline::read(argc, argv, seed.given, file))
        return 2;

    QApplication::setApplicationName("tavik");
    QApplication::setApplicationVersion(TAVIK_VERSION);
    // Wayland compositors and startup notification match the window to its
    // menu entry, and with it to its icon, by this name.
    QGuiApplication::setDesktopFileName("org.tavik.tavik");

    // After "--" every argument is a file, even one that looks like an
    // option of Qt's (-reverse, -display): Qt is given only what comes
    // before it.
    int qtArgc = 1;
    while (qtArgc < argc && std::strcmp(argv[qtArgc], "--"))
        ++qtArgc;

    // Where no display can be opened, a line or two of ours say why, and the
    // program ends with status 1 instead of aborting.
    displaydiagnosis::holdStartupMessages(displaydiagnosis::gather(qtArgc, argv));
    QApplication application(qtArgc, argv);
    displaydiagnosis::releaseStartupMessages(QGuiApplication::platformName());

    // The interface speaks German, and so do Qt's dialogs and key names.
    translation::installQtGerman();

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
    if (file.named) {
        QObject::connect(commands, &TFieldCommands::streamRead, commands, [sayFailure](bool ok) {
            if (!ok)
                sayFailure();
        });
        if (!commands->openNativeFile(file.name, true))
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
