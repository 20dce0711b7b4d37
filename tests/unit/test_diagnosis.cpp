// Why no display could be opened, from the facts alone: what the lines say
// for each way a start can fail, and for a start that fell back from
// Wayland to X11.
#include "displaydiagnosis.h"

#include <gtest/gtest.h>

namespace {

using displaydiagnosis::Facts;

// A machine with Qt's X11 and Wayland plugins, and nothing set.
Facts machine()
{
    Facts f;
    // "offscreen" counts as installed here, which is what sets the platform that would not start
    // apart from the one Qt does not have.
    f.plugins = {"xcb", "offscreen", "wayland-generic", "wayland-egl"};
    // A compositor's relative name is put behind this folder: "wayland-9" turns up in the answers
    // as /run/user/1000/wayland-9.
    f.runtimeDir = "/run/user/1000";
    return f;
}

// Each row hands its facts to noDisplay and compares the whole answer, so a line too many, a
// missing one or a changed order fails. The sockets are flags in the facts; the test opens no
// display itself.
TEST(Diagnosis, NoDisplayTable)
{
    struct Case {
        const char *name;
        Facts facts;
        // False stands for a Qt that stopped at its first complaint. The same remote display far:0
        // is then no longer blamed, because nothing in the facts shows it to be unreachable.
        bool everyTried;
        QStringList says;
    };
    Facts none = machine();
    Facts badX = machine();
    badX.xDisplay = ":4711";
    badX.xSocket = false;
    // The name before the colon is another host, so there is no local socket to look for and
    // xSocket is left as it is.
    Facts remoteX = machine();
    remoteX.xDisplay = "far:0";
    Facts noCompositor = machine();
    noCompositor.waylandDisplay = "wayland-9";
    // Copied once the compositor is named, so both ways fail: the Wayland line comes first and the
    // X line follows it with "Auch".
    Facts noCompositorNoX = noCompositor;
    noCompositorNoX.xDisplay = ":4711";
    noCompositorNoX.xSocket = false;
    // An absolute path is taken as it stands, without the runtime folder in front.
    Facts byPath = machine();
    byPath.waylandDisplay = "/tmp/w/wayland-1";
    // A relative name with no folder to put it in gives no path, so the answer names the bare
    // socket and the variable that is missing.
    Facts noRuntime = machine();
    noRuntime.waylandDisplay = "wayland-0";
    noRuntime.runtimeDir.clear();
    // The socket exists, so the line must end after the path and not claim that it is missing.
    Facts silentCompositor = machine();
    silentCompositor.waylandDisplay = "wayland-0";
    silentCompositor.waylandSocket = true;
    // No compositor is named, and the answer falls back on wayland-0, the name libwayland uses by
    // default.
    Facts asked = machine();
    asked.platform = "wayland";
    // Session and socket are both there, which leaves the missing plugin as the one thing to blame
    // on the Wayland side. DISPLAY stays empty and accounts for the second line.
    Facts noPluginSession = machine();
    noPluginSession.plugins = {"xcb"};
    noPluginSession.waylandDisplay = "wayland-0";
    noPluginSession.waylandSession = true;
    noPluginSession.waylandSocket = true;
    Facts noPluginBadX = noPluginSession;
    noPluginBadX.xDisplay = ":4711";
    noPluginBadX.xSocket = false;
    Facts bogus = machine();
    bogus.platform = "bogus";
    // What follows the colon are arguments to the plugin. The answer has to drop them and name
    // "offscreen" alone.
    Facts installedButFailing = machine();
    installedButFailing.platform = "offscreen:fontengine=freetype";
    // A compositor is within reach, but the platform asked for is xcb, so the answer must speak of
    // DISPLAY and leave Wayland out.
    Facts xOnly = machine();
    xOnly.platform = "xcb";
    xOnly.waylandDisplay = "wayland-0";
    xOnly.waylandSocket = true;

    const QString hint = "Ein grafisches Programm braucht eine Desktop-Sitzung oder einen X-Server";
    const Case cases[] = {
        {"nothing set", none, true,
            {"Keine Anzeige eingestellt (WAYLAND_DISPLAY und DISPLAY sind leer)", hint}},
        {"an X display with no server", badX, true, {"Keine Verbindung zur Anzeige :4711", hint}},
        {"a remote X display", remoteX, true, {"Keine Verbindung zur Anzeige far:0", hint}},
        {"a compositor that is not there", noCompositor, true,
            {"Keine Verbindung zum Wayland-Compositor unter /run/user/1000/wayland-9: Den Socket gibt es "
             "nicht"}},
        {"and no X server either", noCompositorNoX, true,
            {"Keine Verbindung zum Wayland-Compositor unter /run/user/1000/wayland-9: Den Socket gibt es "
             "nicht",
                "Auch keine Verbindung zur Anzeige :4711"}},
        {"a compositor given by its path", byPath, true,
            {"Keine Verbindung zum Wayland-Compositor unter /tmp/w/wayland-1: Den Socket gibt es nicht"}},
        {"no runtime folder", noRuntime, true,
            {"Der Socket wayland-0 des Wayland-Compositors ist nicht zu finden: XDG_RUNTIME_DIR ist nicht "
             "gesetzt"}},
        {"a socket whose compositor does not answer", silentCompositor, true,
            {"Keine Verbindung zum Wayland-Compositor unter /run/user/1000/wayland-0"}},
        {"Wayland asked for, none named", asked, true,
            {"Keine Verbindung zum Wayland-Compositor unter /run/user/1000/wayland-0: Den Socket gibt es "
             "nicht"}},
        {"a Wayland session without the plugin", noPluginSession, true,
            {"Das Wayland-Plugin von Qt ist nicht installiert (Paket qt6-wayland)",
                "Einen X-Server (XWayland) als Ersatz gibt es auch nicht: DISPLAY ist leer"}},
        {"without the plugin, and no X server", noPluginBadX, true,
            {"Das Wayland-Plugin von Qt ist nicht installiert (Paket qt6-wayland)",
                "Auch keine Verbindung zur Anzeige :4711"}},
        {"a platform Qt does not have", bogus, true, {"Qt hat kein Plattform-Plugin „bogus“"}},
        {"a platform that would not start", installedButFailing, true,
            {"Qt konnte seine Plattform „offscreen“ nicht starten"}},
        {"X11 asked for in a Wayland session", xOnly, true,
            {"Keine X-Anzeige eingestellt: DISPLAY ist leer", hint}},
        // Qt made to stop at its first complaint: what the facts show is
        // named, and nothing they do not show.
        {"stopped early, an X display with no server", badX, false,
            {"Keine Verbindung zur Anzeige :4711", hint}},
        {"stopped early, a missing compositor", noCompositorNoX, false,
            {"Keine Verbindung zum Wayland-Compositor unter /run/user/1000/wayland-9: Den Socket gibt es "
             "nicht",
                "Auch keine Verbindung zur Anzeige :4711"}},
        {"stopped early, facts all fine", remoteX, false, {"what Qt said"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Qt's message has two lines, and the last row expects just the first of them. Joining the
        // lines into one std::string lets a failure print as readable text.
        EXPECT_EQ(displaydiagnosis::noDisplay(c.facts, c.everyTried, "what Qt said\nand more")
                      .join('\n')
                      .toStdString(),
            c.says.join('\n').toStdString());
    }
}

TEST(Diagnosis, PlatformsInQtsOrder)
{
    struct Case {
        const char *name;
        Facts facts;
        QStringList platforms;
    };
    Facts none = machine();
    Facts compositor = machine();
    compositor.waylandDisplay = "wayland-0";
    // The session flag is enough to put Wayland first, even with no compositor named.
    Facts session = machine();
    session.waylandSession = true;
    // Semicolons separate the platforms and a colon starts a platform's arguments, so
    // "xcb:nomitshm" must come out as "xcb". Wayland is first here because of the list, as nothing
    // else in these facts points to it.
    Facts listed = machine();
    listed.platform = "wayland;xcb:nomitshm";
    const Case cases[] = {
        {"nothing set", none, {"xcb"}},
        {"a compositor named", compositor, {"wayland", "xcb"}},
        {"a Wayland session", session, {"wayland", "xcb"}},
        {"a list of platforms", listed, {"wayland", "xcb"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(displaydiagnosis::platformsToTry(c.facts), c.platforms);
    }
}

// The second argument is the platform that came up, and an empty answer means there is nothing to
// tell. The steps share one Facts and build on each other, so their order matters.
TEST(Diagnosis, FallbackFromWayland)
{
    Facts f = machine();
    EXPECT_EQ(displaydiagnosis::fallback(f, "xcb").toStdString(), "") << "Wayland was never tried";
    f.waylandDisplay = "wayland-0";
    f.waylandSocket = true;
    EXPECT_EQ(displaydiagnosis::fallback(f, "wayland").toStdString(), "") << "Wayland came up";
    EXPECT_EQ(displaydiagnosis::fallback(f, "xcb").toStdString(),
        "Keine Verbindung zum Wayland-Compositor unter /run/user/1000/wayland-0; das Fenster läuft "
        "stattdessen über X11");
    // The compositor and its socket are still set from above. The missing plugin must now be given
    // as the reason in place of the failed connection.
    f.plugins = {"xcb"};
    EXPECT_EQ(displaydiagnosis::fallback(f, "xcb").toStdString(),
        "Das Wayland-Plugin von Qt ist nicht installiert (Paket qt6-wayland); das Fenster läuft stattdessen "
        "über X11");
}

} // namespace
