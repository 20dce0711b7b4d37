// The command line of the real program: what it prints, how it ends, with
// and without a display, and that Qt's own options still work.
#include "programtest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

struct Outcome {
    QProcess::ExitStatus status;
    int code;
    QString out, err;
};

class CommandLine : public ::testing::Test {
protected:
    // No display of any kind, unless display names one, and a private
    // runtime folder, so that Qt has nothing to say about a missing one.
    // Settings of the form NAME=VALUE come on top.
    QProcessEnvironment environment(
        const QString &display = {}, const QString &platform = {}, const QStringList &settings = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            env.remove(name);
        if (!display.isEmpty())
            env.insert("DISPLAY", display);
        if (!platform.isEmpty())
            env.insert("QT_QPA_PLATFORM", platform);
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        return withSettings(env, settings);
    }

    Outcome run(const QStringList &arguments, const QString &display = {}, const QString &platform = {},
        const QStringList &settings = {}, const QString &program = testProgram())
    {
        QProcess p;
        p.setProcessEnvironment(environment(display, platform, settings));
        p.start(program, arguments);
        EXPECT_TRUE(p.waitForFinished(10000)) << "still running: " << arguments.join(' ').toStdString();
        return {p.exitStatus(), p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
    }

    QTemporaryDir runtime;
};

// Only the program's own lines of what it wrote to standard error: the
// offscreen platform has its say too.
std::string ownLines(const QByteArray &errors)
{
    std::string ours;
    for (const QString &line : QString::fromLocal8Bit(errors).split('\n'))
        if (line.startsWith("tavik:"))
            ours += line.toStdString() + "\n";
    return ours;
}

// What a program that runs on has written to standard error once its own
// lines come to `expected` bytes: it is waited for however slowly it starts,
// up to a bound that only a hang outlasts.
QByteArray errorsOnceSaid(QProcess &p, std::size_t expected)
{
    QByteArray errors = p.readAllStandardError();
    QElapsedTimer waited;
    waited.start();
    p.setReadChannel(QProcess::StandardError);
    while (ownLines(errors).size() < expected && p.state() == QProcess::Running && waited.elapsed() < 15000) {
        p.waitForReadyRead(100);
        errors += p.readAllStandardError();
    }
    return errors;
}

TEST_F(CommandLine, HelpAndVersionAnswerWithoutADisplay)
{
    const Outcome version = run({"--version"});
    EXPECT_EQ(version.status, QProcess::NormalExit);
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.toStdString(), "tavik " TAVIK_VERSION "\n");
    EXPECT_EQ(version.err.toStdString(), "");

    for (const char *option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const Outcome help = run({option});
        EXPECT_EQ(help.status, QProcess::NormalExit);
        EXPECT_EQ(help.code, 0);
        EXPECT_TRUE(help.out.startsWith("Aufruf: tavik")) << help.out.toStdString();
        // Every option, every format the program reads, the exit codes, and
        // where the rest is told; in German, in lines a terminal of 80
        // columns shows whole.
        for (const char *mention :
            {"[DATEI]", "-h, --help", "--version", "-platform", "tavik(1)", "B5678/S45678", "RLE", ".rle",
                ".cells", "Life 1.05", "1.06", ".lif", ".life", "Macrocell", ".mc", "Standardeingabe",
                "--saat S", "--dichte P", "--statistik N", "Rückgabewert", "2 bei einem Fehler"})
            EXPECT_TRUE(help.out.contains(QString::fromUtf8(mention))) << mention;
        for (const char *english : {"Usage", "print", "exit", "the"})
            EXPECT_FALSE(help.out.contains(QString::fromUtf8(english))) << english;
        for (const QString &line : help.out.split('\n'))
            EXPECT_LE(line.size(), 80) << line.toStdString();
        EXPECT_EQ(help.err.toStdString(), "");
    }
}

// Without a display the program cannot run; it must say why in a line or
// two and end with status 1, not abort with Qt's plugin advice.
TEST_F(CommandLine, NoDisplayEndsWithAClearMessage)
{
    struct Case {
        const char *name;
        QString display;
        QStringList settings;
        const char *says;
    };
    const Case cases[] = {
        {"DISPLAY unset", {}, {}, "Keine Anzeige eingestellt (WAYLAND_DISPLAY und DISPLAY sind leer)"},
        {"DISPLAY names no server", ":4711", {}, "Keine Verbindung zur Anzeige :4711"},
        // Qt says nothing of its platform plugins, or stops at its first
        // warning: the program still names what failed.
        {"Qt's platform messages off", ":4711", {"QT_LOGGING_RULES=qt.qpa.*=false"},
            "Keine Verbindung zur Anzeige :4711"},
        {"warnings made fatal", ":4711", {"QT_FATAL_WARNINGS=1"}, "Keine Verbindung zur Anzeige :4711"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = run({}, c.display, {}, c.settings);
        EXPECT_EQ(r.status, QProcess::NormalExit) << "a crash or an abort";
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out.toStdString(), "");
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("tavik: ") + c.says)) << r.err.toStdString();
        EXPECT_LE(r.err.count('\n'), 3) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("plugin", Qt::CaseInsensitive)) << r.err.toStdString();
    }
}

// On Wayland too the program says what failed: the compositor, named by
// its socket, or Qt's Wayland plugin; and the X server where the program
// had one to fall back on. Status 1 as for any display that cannot be
// opened.
TEST_F(CommandLine, WaylandFailuresAreNamed)
{
    // The program once more, as on a machine without qt6-wayland.
    QTemporaryDir withoutWayland;
    ASSERT_TRUE(withoutWayland.isValid());
    const QString program = copyWithoutWaylandPlugin(withoutWayland.path());
    ASSERT_FALSE(program.isEmpty());

    const QString socket = runtime.path() + "/wayland-9";
    struct Case {
        const char *name;
        QString display;
        QStringList settings;
        bool withoutPlugin;
        QString says;
    };
    const Case cases[] = {
        {"a compositor that is not there", {}, {"WAYLAND_DISPLAY=wayland-9"}, false,
            "tavik: Keine Verbindung zum Wayland-Compositor unter " + socket
                + ": Den Socket gibt es nicht\n"},
        {"given by its path", {}, {"WAYLAND_DISPLAY=" + socket}, false,
            "tavik: Keine Verbindung zum Wayland-Compositor unter " + socket
                + ": Den Socket gibt es nicht\n"},
        {"no X server either", ":4711", {"WAYLAND_DISPLAY=wayland-9"}, false,
            "tavik: Keine Verbindung zum Wayland-Compositor unter " + socket
                + ": Den Socket gibt es nicht\ntavik: Auch keine Verbindung zur Anzeige :4711\n"},
        {"Wayland asked for, no compositor set", {}, {"QT_QPA_PLATFORM=wayland"}, false,
            "tavik: Keine Verbindung zum Wayland-Compositor unter " + runtime.path()
                + "/wayland-0: Den Socket gibt es nicht\n"},
        {"a Wayland-only session without the plugin", {},
            {"WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"}, true,
            "tavik: Das Wayland-Plugin von Qt ist nicht installiert (Paket qt6-wayland)\n"
            "tavik: Einen X-Server (XWayland) als Ersatz gibt es auch nicht: DISPLAY ist leer\n"},
        {"without the plugin, and no X server", ":4711", {"WAYLAND_DISPLAY=wayland-0"}, true,
            "tavik: Das Wayland-Plugin von Qt ist nicht installiert (Paket qt6-wayland)\n"
            "tavik: Auch keine Verbindung zur Anzeige :4711\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = run({}, c.display, {}, c.settings, c.withoutPlugin ? program : testProgram());
        EXPECT_EQ(r.status, QProcess::NormalExit) << "a crash or an abort";
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out.toStdString(), "");
        EXPECT_EQ(r.err.toStdString(), c.says.toStdString());
    }
}

// A platform that does not exist: Qt's reason in one line, without its
// advice to reinstall or its list of the platforms there are.
TEST_F(CommandLine, AnUnknownPlatformIsNamed)
{
    const Outcome r = run({"-platform", "bogus"});
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith("tavik: ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("„bogus“")) << r.err.toStdString();
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
}

// Whatever is not Qt's own option, ours or one file is a mistake: one
// German line that names it and points to --help, status 2, before any
// window, and whether or not there is a display to open one on.
TEST_F(CommandLine, AnythingElseIsRefused)
{
    const std::string help = "; mehr sagt 'tavik --help'.\n";
    struct Case {
        QStringList arguments;
        std::string says;
    };
    const Case cases[] = {
        {{"--bogus"}, "tavik: Unbekannte Option „--bogus“" + help},
        {{"-x"}, "tavik: Unbekannte Option „-x“" + help},
        // One file may be named, not two.
        {{"a.rle", "b.rle"}, "tavik: Überzähliges Argument „b.rle“" + help},
        {{"a.rle", "-x"}, "tavik: Unbekannte Option „-x“" + help},
        // After "--", names only, and still one.
        {{"--", "-x.rle", "--bogus"}, "tavik: Überzähliges Argument „--bogus“" + help},
        {{"file://example.org/p.rle"},
            "tavik: „file://example.org/p.rle“ nennt keine Datei auf diesem Rechner.\n"},
        // A NUL would cut the name short, an encoded slash split it.
        {{"file:///tmp/other.txt%00.rle"},
            "tavik: „file:///tmp/other.txt%00.rle“ nennt keine Datei auf diesem Rechner.\n"},
        {{"file:///tmp/a%2Fb.rle"}, "tavik: „file:///tmp/a%2Fb.rle“ nennt keine Datei auf diesem Rechner.\n"},
        // After "--", what looks like an option of Qt's is a name too.
        {{"--", "-display", ":5"}, "tavik: Überzähliges Argument „:5“" + help},
        // Qt's own options, with their values, are Qt's; what follows is
        // still ours.
        {{"-platform", "offscreen", "--bogus"}, "tavik: Unbekannte Option „--bogus“" + help},
        {{"--display", ":0", "-reverse", "-style=fusion", "a.rle", "b.rle"},
            "tavik: Überzähliges Argument „b.rle“" + help},
        {{"a.rle", "-display"}, "tavik: -display: Es fehlt der Wert" + help},
        {{"--saat", "7", "a.rle"},
            "tavik: --saat und eine Datei schließen einander aus: die Datei „a.rle“" + help},
        // Control characters reach the terminal written out, never as such.
        {{"-\x1b[31mred"}, "tavik: Unbekannte Option „-\\x1B[31mred“" + help},
    };
    for (const char *platform : {"offscreen", ""}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(
                c.arguments.join(' ').toStdString() + (*platform ? " on offscreen" : " without a display"));
            const Outcome r = run(c.arguments, {}, QString::fromUtf8(platform));
            EXPECT_EQ(r.status, QProcess::NormalExit);
            EXPECT_EQ(r.code, 2);
            EXPECT_EQ(r.err.toStdString(), c.says);
            EXPECT_EQ(r.out.toStdString(), "");
        }
    }
}

// A file that cannot be read is named, with the reason, on standard error
// as in the window's message; the window stays, with an empty field.
TEST_F(CommandLine, AFileThatCannotBeReadIsNamed)
{
    QTemporaryDir dir;
    QFile bad(dir.filePath("bad.rle"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("3o$3g!\n");
    bad.close();
    QFile good(dir.filePath("good.cells"));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write("!a blinker\nOOO\n");
    good.close();
    QFile dash(dir.filePath("-x.rle"));
    ASSERT_TRUE(dash.open(QIODevice::WriteOnly));
    dash.write("3o$3g!\n");
    dash.close();
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.rle")), 0600), 0);
    QDir(dir.path()).mkdir("pat");
    const QString notUtf8 = "exec \"$0\" \"$(printf '" + dir.path() + "/gr\\374\\337.rle')\"";
    ASSERT_TRUE(QFile::copy(bad.fileName(), QFile::decodeName(QFile::encodeName(dir.path()) + "/x")));
    ASSERT_EQ(
        ::rename(QFile::encodeName(dir.path()) + "/x", QFile::encodeName(dir.path()) + "/gr\xfc\xdf.rle"), 0);
    const std::string badPattern
        = "enthält kein Muster, das tavik lesen kann. Zeile 1: Das Zeichen „g“ gehört "
          "nicht in ein Muster.\n";
    struct Case {
        QStringList arguments;
        std::string says;
        QByteArray input = {}; // on standard input, a pipe, which stays open where this is null
        bool throughShell = false; // arguments[0] is a script for sh, with the program as $0
    };
    const Case cases[] = {
        {{dir.filePath("missing.rle")},
            "tavik: „missing.rle“ lässt sich nicht öffnen: Die Datei gibt es nicht.\n"},
        // A name's control characters and direction marks are written out:
        // no colour or title for the terminal, no line broken, no name
        // read backwards.
        {{dir.filePath("\x1b]0;title\x07\x1b[31mred\nline.rle")},
            "tavik: „\\x1B]0;title\\x07\\x1B[31mred\\nline.rle“ lässt sich nicht öffnen: Die Datei gibt es "
            "nicht.\n"},
        {{dir.filePath("report\u202Eelr.exe")},
            "tavik: „report\\u202Eelr.exe“ lässt sich nicht öffnen: Die Datei gibt es nicht.\n"},
        {{dir.path()},
            "tavik: „" + QDir(dir.path()).dirName().toStdString()
                + "“ lässt sich nicht öffnen: Das ist ein Ordner.\n"},
        // A folder named with its slash is named all the same.
        {{dir.filePath("pat") + "/"}, "tavik: „pat“ lässt sich nicht öffnen: Das ist ein Ordner.\n"},
        {{bad.fileName()}, "tavik: „bad.rle“ " + badPattern},
        {{good.fileName()}, ""},
        {{QUrl::fromLocalFile(bad.fileName()).toString()}, "tavik: „bad.rle“ " + badPattern},
        {{"file://localhost" + QUrl::fromLocalFile(good.fileName()).path()}, ""},
        // "--" ends the options, Qt's among them.
        {{"--", dash.fileName()}, "tavik: „-x.rle“ " + badPattern},
        {{"--", "-reverse"}, "tavik: „-reverse“ lässt sich nicht öffnen: Die Datei gibt es nicht.\n"},
        {{notUtf8}, "tavik: „gr\xef\xbf\xbd\xef\xbf\xbd.rle“ " + badPattern, {}, true},
        // A FIFO named by its path is refused at once, with nobody writing.
        {{dir.filePath("fifo.rle")},
            "tavik: „fifo.rle“ lässt sich nicht öffnen: Das ist keine gewöhnliche Datei.\n"},
        // Standard input, as "-" and as /dev/stdin, is read as it comes.
        {{"-"}, "tavik: Die Standardeingabe " + badPattern, "3o$3g!\n"},
        {{"/dev/stdin"}, "tavik: „stdin“ " + badPattern, "3o$3g!\n"},
        {{"-"}, "", "!a blinker\nOOO\n"},
        // A pipe that never ends holds nothing up.
        {{"-"}, "", QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess p;
        p.setProcessEnvironment(environment({}, "offscreen"));
        if (c.throughShell)
            p.start("/bin/sh", {"-c", c.arguments.first(), testProgram()});
        else
            p.start(testProgram(), c.arguments);
        ASSERT_TRUE(p.waitForStarted());
        if (!c.input.isNull()) {
            p.write(c.input);
            p.closeWriteChannel();
        }
        // It runs on, having said what it says; then it is ended.
        EXPECT_FALSE(p.waitForFinished(1500))
            << "the program ended: " << p.readAllStandardError().toStdString();
        QByteArray errors = errorsOnceSaid(p, c.says.size());
        p.terminate();
        EXPECT_TRUE(p.waitForFinished(5000)) << "the program did not end when asked to";
        p.kill();
        p.waitForFinished();
        errors += p.readAllStandardError();
        EXPECT_EQ(ownLines(errors), c.says);
    }
    // Qt cannot name it to remove it with the folder.
    ::unlink(QFile::encodeName(dir.path()) + "/gr\xfc\xdf.rle");
}

// A file the user may not read is named with tavik's own reason, not Qt's
// general open error; root reads every file, so the program runs as nobody.
TEST_F(CommandLine, AFileOneMayNotReadIsNamedInGerman)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the program as nobody";
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()), 0755), 0);
    QFile secret(dir.filePath("secret.rle"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("3o!\n");
    secret.close();
    ASSERT_EQ(::chmod(QFile::encodeName(secret.fileName()), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()), 0777), 0);
    // A copy of the program that nobody can run, wherever the build lies
    // (a folder under /root is closed to others).
    const QString program = dir.filePath("tavik");
    ASSERT_TRUE(QFile::copy(testProgram(), program));
    ASSERT_EQ(::chmod(QFile::encodeName(program), 0755), 0);
    QProcess p;
    p.setProcessEnvironment(environment({}, "offscreen"));
    p.setChildProcessModifier([] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
    });
    p.start(program, {secret.fileName()});
    ASSERT_TRUE(p.waitForStarted());
    EXPECT_FALSE(p.waitForFinished(1500)) << "the program ended: " << p.readAllStandardError().toStdString();
    const std::string says = "tavik: „secret.rle“ lässt sich nicht öffnen: Es fehlt die Berechtigung dazu.\n";
    QByteArray errors = errorsOnceSaid(p, says.size());
    p.kill();
    p.waitForFinished();
    errors += p.readAllStandardError();
    EXPECT_EQ(ownLines(errors), says);
}

TEST_F(CommandLine, QtOptionsStillWork)
{
    // With no display at all, -platform offscreen is the only way the
    // program can come up; it then runs until it is stopped.
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(testProgram(), {"-platform", "offscreen", "-style", "fusion"});
    ASSERT_TRUE(p.waitForStarted(5000));
    EXPECT_FALSE(p.waitForFinished(1500))
        << "ended with " << p.exitCode() << ": " << p.readAllStandardError().toStdString();
    p.kill();
    p.waitForFinished(5000);
}

} // namespace
