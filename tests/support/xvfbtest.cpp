/*
 * Runs the program as a process of its own on a private X server and deals with it through X
 * clients alone. launch starts the server, learns its display number, starts the program there and
 * finds its window and the grid's origin. Input goes in through xdotool and xclip, and pictures
 * come back through import to be read as a field. The other functions use the display, windowId
 * and origin that launch sets, so it must have succeeded before them.
 */
#include "xvfbtest.h"

#include "gridpixels.h"

#include <QProcessEnvironment>

using namespace unittavik;

namespace xvfbtest {

// A failed ASSERT in launch leaves launch only. Called from here it makes GoogleTest skip the test
// body, but TearDown still runs, so shutdown has to cope with a half-finished start.
void EndToEnd::SetUp() { launch(); }
void EndToEnd::TearDown() { shutdown(); }

void EndToEnd::launch(const QString &screen, const QStringList &environment, const QStringList &arguments)
{
    // Xvfb picks a free display itself and writes its number to us.
    xvfb.setProgram("Xvfb");
    // Descriptor 1 is standard output, which QProcess reads. The size gets its colour depth here:
    // "1920x1080" becomes "1920x1080x24".
    xvfb.setArguments({"-displayfd", "1", "-screen", "0", screen + "x24", "-nolisten", "tcp"});
    xvfb.start();
    ASSERT_TRUE(xvfb.waitForStarted(5000)) << "Xvfb did not start";
    ASSERT_TRUE(xvfb.waitForReadyRead(10000)) << "Xvfb gave no display number";
    // The line "99" with its newline becomes ":99".
    display = ":" + QString::fromLatin1(xvfb.readLine()).trimmed();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    // Together with the xcb platform this keeps the program off a Wayland desktop the tests may be
    // started from.
    env.remove("WAYLAND_DISPLAY");
    // What the program keeps between sessions stays in the test's folder.
    env.insert("XDG_CONFIG_HOME", config.path());
    tavik.setProcessEnvironment(withSettings(env, environment));
    tavik.setProcessChannelMode(QProcess::ForwardedChannels);
    tavik.start(testProgram(), arguments);
    ASSERT_TRUE(tavik.waitForStarted(5000)) << testProgram().toStdString();

    // With --sync xdotool waits for the window to appear; the anchors keep out windows whose
    // titles merely contain the name.
    windowId = x("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^tavik$"}).trimmed();
    ASSERT_FALSE(windowId.isEmpty()) << "no window named tavik";
    // Keys sent by key go to the window with the focus, and launch starts no window manager that
    // would give it.
    x("xdotool", {"windowfocus", "--sync", windowId});
    // The grid sits at the window's top left; its cells start inside a
    // two-pixel border.
    origin = windowGeometry().topLeft() + QPoint(2, 2);
}

void EndToEnd::shutdown()
{
    // The program goes before the server, so it does not lose its display while running. A test
    // may have ended it already. Waiting for both lets launch start the same QProcess objects
    // again.
    if (tavik.state() != QProcess::NotRunning) {
        tavik.kill();
        tavik.waitForFinished(5000);
    }
    xvfb.terminate();
    xvfb.waitForFinished(5000);
}

QRect EndToEnd::windowGeometry()
{
    QRect r;
    for (const QString &line : x("xdotool", {"getwindowgeometry", "--shell", windowId}).split('\n')) {
        // "X=12" yields 12. moveLeft and moveTop keep the size, and setWidth and setHeight keep
        // the corner, so the order of the lines does not matter.
        const int value = line.section('=', 1).toInt();
        if (line.startsWith("X="))
            r.moveLeft(value);
        else if (line.startsWith("Y="))
            r.moveTop(value);
        else if (line.startsWith("WIDTH="))
            r.setWidth(value);
        else if (line.startsWith("HEIGHT="))
            r.setHeight(value);
    }
    return r;
}

QString EndToEnd::x(const QString &command, const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    p.setProcessEnvironment(env);
    p.start(command, arguments);
    // A failure is recorded but does not stop the test; the caller still gets whatever was
    // printed.
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        ADD_FAILURE() << command.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                      << p.readAllStandardError().toStdString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

QImage EndToEnd::screenshot(const QRect &area)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    p.setProcessEnvironment(env);
    QStringList arguments {"-window", "root"};
    // The default QRect is invalid and means the whole screen. An area of 100 x 50 at (10, 20)
    // becomes "100x50+10+20", and +repage drops the offset that cropping leaves in the picture.
    if (area.isValid())
        arguments
            << "-crop"
            << QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y())
            << "+repage";
    p.start("import", arguments << "png:-");
    p.waitForFinished(20000);
    // If import delivers no picture the result is a null image, not a recorded failure.
    return QImage::fromData(p.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

Field EndToEnd::shown() { return gridpixels::fieldAt(screenshot(), origin, 1); }

::testing::AssertionResult EndToEnd::shows(const std::function<bool(const RAUM &)> &test, int ms)
{
    return waitForField([this] { return shown(); }, test, ms);
}

::testing::AssertionResult EndToEnd::showsExactly(const std::set<std::pair<int, int>> &live)
{
    // live counts from 1 while click counts from 0: click(20, 8) concerns the pair {21, 9}. Extra
    // live cells fail as well as missing ones.
    return shows([&](const RAUM &f) {
        for (int c = 1; c <= Columns; ++c)
            for (int r = 1; r <= Rows; ++r)
                if (f(c, r) != live.contains({c, r}))
                    return false;
        return true;
    });
}

void EndToEnd::click(int c, int r)
{
    // Cells are 10 x 20 pixels, and (4, 9) is the middle of the 9 x 19 inside their edge. click(2,
    // 1) lands at origin + (24, 29).
    const QPoint p = origin + QPoint(c * 10 + 4, r * 20 + 9);
    x("xdotool", {"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
}

void EndToEnd::key(const char *k) { x("xdotool", {"key", k}); }

QByteArray EndToEnd::clipboard(const QString &target)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    p.setProcessEnvironment(env);
    p.start("xclip", {"-selection", "clipboard", "-t", target, "-o"});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        ADD_FAILURE() << "xclip -o " << target.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

void EndToEnd::offer(const QString &target, const QByteArray &data)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    p.setProcessEnvironment(env);
    // xclip leaves a process in the background to serve the clipboard. With the null device as its
    // standard output, that process does not hold a pipe to us open.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start("xclip", {"-selection", "clipboard", "-t", target, "-i"});
    p.write(data);
    // xclip reads until the end of its input, so without this it would wait for more until the
    // timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        ADD_FAILURE() << "xclip -i " << target.toStdString();
}

} // namespace xvfbtest
