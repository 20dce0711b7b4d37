#include "displaydiagnosis.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace displaydiagnosis {

namespace {

// The value of a command-line option of Qt's, given as "-name value" or
// "--name value" (Qt takes both), or an empty string.
QString option(int argc, char **argv, const char *name)
{
    for (int i = 1; i + 1 < argc; ++i) {
        const char *arg = argv[i];
        if (arg[0] == '-' && arg[1] == '-')
            ++arg;
        if (!std::strcmp(arg + 1, name) && arg[0] == '-')
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return {};
}

// Whether a local X display (":0", ":1.0", "unix:2") has its socket; a
// display on another host cannot be looked at, and counts as there.
bool xSocketExists(const QString &display)
{
    QString local = display;
    if (local.startsWith(QStringLiteral("unix:")))
        local = local.mid(4);
    if (!local.startsWith(':'))
        return true;
    const QString number = local.mid(1).section('.', 0, 0);
    return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + number);
}

// A platform as Qt's list names it, less its arguments ("xcb:option=on").
QString baseName(const QString &platform) { return platform.section(':', 0, 0); }

bool hasPlugin(const Facts &facts, const QString &platform)
{
    for (const QString &key : facts.plugins)
        if (key == platform || key.startsWith(platform + '-'))
            return true;
    return false;
}

// What the facts show to be wrong with Wayland; where they show nothing,
// the plain failure if Qt tried and failed (failed), else nothing.
QString waylandProblem(const Facts &facts, bool failed)
{
    if (!hasPlugin(facts, QStringLiteral("wayland")))
        return QStringLiteral("Das Wayland-Plugin von Qt ist nicht installiert (Paket qt6-wayland)");
    const QString socket = waylandSocketPath(facts);
    if (socket.isEmpty())
        return QStringLiteral(
            "Der Socket %1 des Wayland-Compositors ist nicht zu finden: XDG_RUNTIME_DIR ist nicht gesetzt")
            .arg(facts.waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : facts.waylandDisplay);
    if (!facts.waylandSocket)
        return QStringLiteral("Keine Verbindung zum Wayland-Compositor unter %1: Den Socket gibt es nicht")
            .arg(socket);
    if (failed)
        return QStringLiteral("Keine Verbindung zum Wayland-Compositor unter %1").arg(socket);
    return {};
}

} // namespace

QStringList installedPlugins()
{
    QStringList folders {QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms")};
    if (const QString extra = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !extra.isEmpty())
        folders.prepend(extra);
    QStringList keys;
    for (const QString &folder : folders)
        for (const QString &file : QDir(folder).entryList({QStringLiteral("libq*.so")}, QDir::Files))
            keys.append(file.mid(4).chopped(3));
    return keys;
}

Facts gather(int argc, char **argv)
{
    Facts f;
    f.platform = option(argc, argv, "platform");
    if (f.platform.isEmpty())
        f.platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    f.xDisplay = option(argc, argv, "display");
    if (f.xDisplay.isEmpty())
        f.xDisplay = qEnvironmentVariable("DISPLAY");
    f.xSocket = xSocketExists(f.xDisplay);
    f.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    f.runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    f.waylandSession = qEnvironmentVariable("XDG_SESSION_TYPE") == QStringLiteral("wayland");
    const QString socket = waylandSocketPath(f);
    f.waylandSocket = !socket.isEmpty() && QFileInfo::exists(socket);
    f.plugins = installedPlugins();
    return f;
}

QString waylandSocketPath(const Facts &facts)
{
    const QString name = facts.waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : facts.waylandDisplay;
    if (name.startsWith('/'))
        return name;
    if (facts.runtimeDir.isEmpty())
        return {};
    return facts.runtimeDir + '/' + name;
}

QStringList platformsToTry(const Facts &facts)
{
    if (!facts.platform.isEmpty()) {
        QStringList platforms;
        for (const QString &p : facts.platform.split(';', Qt::SkipEmptyParts))
            platforms.append(baseName(p));
        return platforms;
    }
    // Qt's own choice on Linux, as Qt 6 makes it.
    QStringList platforms;
    if (!facts.waylandDisplay.isEmpty() || facts.waylandSession)
        platforms.append(QStringLiteral("wayland"));
    platforms.append(QStringLiteral("xcb"));
    return platforms;
}

QStringList noDisplay(const Facts &facts, bool everyTried, const QString &qtSaid)
{
    const QStringList platforms = platformsToTry(facts);
    const QString wayland = QStringLiteral("wayland"), xcb = QStringLiteral("xcb");
    const bool waylandTried
        = platforms.contains(wayland) || platforms.contains(QStringLiteral("wayland-egl"));
    const bool xTried = platforms.contains(xcb);
    const bool xFailed = everyTried || !facts.xSocket;
    const QString x = QStringLiteral("Keine Verbindung zur Anzeige %1").arg(facts.xDisplay);
    QStringList lines;
    if (const QString w = waylandTried ? waylandProblem(facts, everyTried) : QString(); !w.isEmpty()) {
        lines << w;
        // X11 came after Wayland; it matters where it had a display to try,
        // or where Wayland failed for want of the plugin.
        if (xTried && !facts.xDisplay.isEmpty() && xFailed)
            lines << QStringLiteral("Auch keine Verbindung zur Anzeige %1").arg(facts.xDisplay);
        else if (xTried && facts.xDisplay.isEmpty() && !hasPlugin(facts, wayland))
            lines << QStringLiteral(
                "Einen X-Server (XWayland) als Ersatz gibt es auch nicht: DISPLAY ist leer");
    } else if (xTried && (facts.xDisplay.isEmpty() || xFailed)) {
        if (!facts.xDisplay.isEmpty())
            lines << x;
        else if (facts.waylandDisplay.isEmpty())
            lines << QStringLiteral("Keine Anzeige eingestellt (WAYLAND_DISPLAY und DISPLAY sind leer)");
        else
            lines << QStringLiteral("Keine X-Anzeige eingestellt: DISPLAY ist leer");
        lines << QStringLiteral("Ein grafisches Programm braucht eine Desktop-Sitzung oder einen X-Server");
    } else {
        for (const QString &p : platforms) {
            if (p == wayland || p == xcb)
                continue;
            if (!hasPlugin(facts, p))
                lines << QStringLiteral("Qt hat kein Plattform-Plugin „%1“").arg(p);
            else if (everyTried)
                lines << QStringLiteral("Qt konnte seine Plattform „%1“ nicht starten").arg(p);
            break;
        }
    }
    if (lines.isEmpty())
        lines << (qtSaid.isEmpty() ? QStringLiteral("Keine Anzeige lässt sich öffnen")
                                   : qtSaid.section('\n', 0, 0));
    return lines;
}

QString fallback(const Facts &facts, const QString &platform)
{
    const QStringList platforms = platformsToTry(facts);
    const qsizetype here = platforms.indexOf(baseName(platform));
    for (qsizetype i = 0; i < here; ++i)
        if (platforms[i].startsWith(QStringLiteral("wayland")))
            return waylandProblem(facts, true) + QStringLiteral("; das Fenster läuft stattdessen über X11");
    return {};
}

namespace {

// What Qt reports while it connects to the display, kept back until it is
// clear whether the connection works.
struct Message {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};
QList<Message> held;
QtMessageHandler passOn = nullptr;
Facts facts;

// QT_FATAL_WARNINGS and QT_FATAL_CRITICALS make the nth warning or critical
// message end the program (the first, where they are not numbers); Qt 6.4
// to 6.8 count each kind on its own, after the handler has seen the message.
bool madeFatal(QtMsgType type)
{
    static int warningsLeft = -1, criticalsLeft = -1;
    int *left = type == QtWarningMsg ? &warningsLeft : type == QtCriticalMsg ? &criticalsLeft : nullptr;
    if (!left)
        return false;
    if (*left < 0) {
        const QByteArray value = qgetenv(type == QtWarningMsg ? "QT_FATAL_WARNINGS" : "QT_FATAL_CRITICALS");
        bool ok = false;
        const int n = value.toInt(&ok, 0);
        *left = value.isEmpty() ? 0 : ok ? qMax(n, 0) : 1;
    }
    if (*left == 0)
        return false;
    return --*left == 0;
}

[[noreturn]] void giveUp(bool everyTried, const QString &qtSaid)
{
    facts.plugins = installedPlugins();
    for (const QString &line : noDisplay(facts, everyTried, qtSaid))
        std::fprintf(stderr, "tavik: %s\n", qPrintable(line));
    std::fflush(stderr);
    // Qt is half set up: leave at once, with nothing of it torn down.
    std::_Exit(1);
}

void hold(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Qt gives up on the display only with a fatal message, or with one that
    // the environment makes fatal: either way, the program is about to end.
    if (type == QtFatalMsg || madeFatal(type))
        giveUp(type == QtFatalMsg, text);
    held.append({type, context.file, context.function, context.category, context.line, text});
}

} // namespace

void holdStartupMessages(const Facts &f)
{
    facts = f;
    passOn = qInstallMessageHandler(hold);
}

void releaseStartupMessages(const QString &platform)
{
    qInstallMessageHandler(passOn);
    facts.plugins = installedPlugins();
    qsizetype first = 0;
    if (const QString line = fallback(facts, platform); !line.isEmpty()) {
        std::fprintf(stderr, "tavik: %s\n", qPrintable(line));
        // The plugin loader closes each attempt that failed with a message of
        // its own; the line above replaces what those attempts said.
        for (qsizetype i = 0; i < held.size(); ++i)
            if (held[i].category == "qt.qpa.plugin")
                first = i + 1;
    }
    for (qsizetype i = first; i < held.size(); ++i) {
        const Message &m = held[i];
        const QMessageLogContext context(m.file.isEmpty() ? nullptr : m.file.constData(), m.line,
            m.function.isEmpty() ? nullptr : m.function.constData(), m.category.constData());
        if (passOn)
            passOn(m.type, context, m.text);
    }
    held.clear();
}

} // namespace displaydiagnosis
