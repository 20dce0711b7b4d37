/*
 * Runs a headless sway and drives the program in it as a user would, with pointer and keys,
 * reading the outcome back from screenshots. SetUp() starts the compositor with a virtual pointer
 * and keyboard when there is none, the tests of a suite share them, and each test's own program is
 * killed after it. launch() has to come before whatever looks for the window, as the window is
 * found by the process id of that program. gridOrigin() turns sway's window tree into the place of
 * the first cell, on which clicking, dragging and reading the field build. Under X11 the input
 * goes through xdotool, otherwise through the pointer process and wtype.
 */
#include "swaytest.h"

#include "model.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QThread>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

using namespace unittavik;
using model::alive;
using model::step;

namespace swaytest {

const QSize windowSize(TAVIK_WINDOW_WIDTH, TAVIK_WINDOW_HEIGHT);

const QString appId = QStringLiteral("org.tavik.tavik");

// Null until startDesktop() makes it and again after stopDesktop(). The helpers below use it
// without asking, so they belong between the two.
std::unique_ptr<Desktop> desktop;

namespace {

// A command line as the compositor's account runs it.
QStringList asClient(const QString &program, const QStringList &arguments)
{
    if (!desktop->unprivileged)
        return QStringList {program} + arguments;
    // setpriv replaces itself with the program, so the process id QProcess knows is the program's
    // own; window() relies on that.
    return QStringList {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", program}
    + arguments;
}

} // namespace

QProcessEnvironment clientEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The session the tests are started from must not leak in: its displays would lead the clients
    // to another desktop, and its scale factors would change the size of the grid.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "SWAYSOCK",
             "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"})
        env.remove(name);
    env.insert("XDG_RUNTIME_DIR", desktop->runtime.path());
    env.insert("HOME", desktop->runtime.path());
    // The names sway gives out are still empty when this builds the environment for sway itself,
    // which then gets none of them.
    if (!desktop->waylandDisplay.isEmpty())
        env.insert("WAYLAND_DISPLAY", desktop->waylandDisplay);
    if (!desktop->swaySocket.isEmpty())
        env.insert("SWAYSOCK", desktop->swaySocket);
    if (!desktop->lsanOptions.isEmpty())
        env.insert("LSAN_OPTIONS", desktop->lsanOptions);
    return env;
}

void startClient(
    QProcess &p, const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    const QStringList line = asClient(program, arguments);
    p.setProcessEnvironment(env);
    p.start(line.first(), line.mid(1));
}

QByteArray client(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess p;
    startClient(p, program, arguments, env);
    // A failure is noted but does not end the test, and the caller still gets whatever output
    // there was. A program that takes longer than 20 seconds is killed when p is destroyed.
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                      << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

QString swaymsg(const QStringList &arguments) { return QString::fromUtf8(client("swaymsg", arguments)); }

QJsonDocument swayQuery(const char *type)
{
    // Output that is no JSON gives a null document, which reads as an empty array or object: the
    // callers then find no output or no window.
    return QJsonDocument::fromJson(client("swaymsg", {"-r", "-t", type}));
}

namespace {

// Copies a file into the readable folder, mode 755, and returns the copy.
QString readableCopy(const QString &file)
{
    const QString copy = desktop->programs.path() + '/' + QFileInfo(file).fileName();
    // QFile::copy() does not overwrite, and launch() copies the same program again for each start.
    QFile::remove(copy);
    if (!QFile::copy(file, copy))
        return {};
    QFile::setPermissions(copy,
        QFile::permissions(copy) | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    return copy;
}

::testing::AssertionResult startDesktop()
{
    // Set before anything else, since readableCopy(), clientEnvironment() and startClient() reach
    // the desktop through this global. After a failure it stays half built until SetUp() calls
    // stopDesktop().
    desktop = std::make_unique<Desktop>();
    Desktop &d = *desktop;
    if (!d.runtime.isValid() || !d.programs.isValid())
        return ::testing::AssertionFailure() << "no temporary folders";
    ::chmod(QFile::encodeName(d.programs.path()).constData(), 0755);
    d.unprivileged = ::geteuid() == 0;
    if (d.unprivileged) {
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            return ::testing::AssertionFailure() << "no account nobody to run sway as";
        const group *nogroup = ::getgrnam("nogroup");
        d.uid = nobody->pw_uid;
        d.gid = nogroup ? nogroup->gr_gid : nobody->pw_gid;
        // The mode 0700 set below shuts other accounts out, so the folder must belong to the
        // account sway runs as, which makes its sockets there.
        if (::chown(QFile::encodeName(d.runtime.path()).constData(), d.uid, d.gid) != 0)
            return ::testing::AssertionFailure() << "cannot hand the runtime folder to nobody";
    }
    ::chmod(QFile::encodeName(d.runtime.path()).constData(), 0700);

    // The sanitizer build reads its suppressions as the program's account.
    const QString lsan = qEnvironmentVariable("LSAN_OPTIONS");
    const QRegularExpression suppressions("suppressions=([^:]*)");
    // Only the path is exchanged, up to the next colon: of
    // "verbosity=1:suppressions=/a/b.txt:max_leaks=3" the part "/a/b.txt" becomes the copy's path
    // and the rest stays. Without a match lsanOptions stays empty, and the clients inherit the
    // variable as it is.
    if (const auto m = suppressions.match(lsan); m.hasMatch()) {
        const QString copy = readableCopy(m.captured(1));
        d.lsanOptions = QString(lsan).replace(m.capturedStart(1), m.capturedLength(1), copy);
    }

    // The compositor writes where its clients find it once it is up.
    const QString found = d.runtime.path() + "/found";
    QFile config(d.programs.path() + "/sway.conf");
    if (!config.open(QIODevice::WriteOnly))
        return ::testing::AssertionFailure() << "cannot write the compositor's configuration";
    // The three lines are written to a .part file and renamed when complete. The wait below asks
    // only whether the file exists, so without the rename it could read half of it.
    config.write("output HEADLESS-1 resolution 1920x1080 position 0 0 scale 1\n"
                 "exec sh -c 'printf \"%s\\n%s\\n%s\\n\" \"$WAYLAND_DISPLAY\" \"$DISPLAY\" \"$SWAYSOCK\" > "
        + QFile::encodeName(found) + ".part && mv " + QFile::encodeName(found) + ".part "
        + QFile::encodeName(found) + "'\n");
    config.close();
    QFile::setPermissions(config.fileName(), QFile::permissions(config.fileName()) | QFile::ReadOther);

    QProcessEnvironment env = clientEnvironment();
    // These let sway run on a machine without screen, input devices or graphics card: its output
    // exists in memory only, and pixman draws in software.
    env.insert("WLR_BACKENDS", "headless");
    env.insert("WLR_LIBINPUT_NO_DEVICES", "1");
    env.insert("WLR_RENDERER", "pixman");
    d.sway.setProcessChannelMode(QProcess::SeparateChannels);
    d.sway.setStandardOutputFile(QProcess::nullDevice());
    d.sway.setStandardErrorFile(d.programs.path() + "/sway.log");
    startClient(d.sway, "sway", {"-c", config.fileName()}, env);
    if (!d.sway.waitForStarted(5000))
        return ::testing::AssertionFailure() << "sway did not start";
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(found) && clock.elapsed() < 10000 && d.sway.state() == QProcess::Running)
        QThread::msleep(20);
    QFile where(found);
    if (!where.open(QIODevice::ReadOnly)) {
        QFile log(d.programs.path() + "/sway.log");
        log.open(QIODevice::ReadOnly);
        return ::testing::AssertionFailure() << "sway did not come up:\n"
                                             << log.readAll().right(2000).toStdString();
    }
    // In the order of the printf above; value() gives an empty string for a line that is missing.
    // From here on clientEnvironment() passes on the Wayland display and the socket, while DISPLAY
    // is added only where X11 is wanted.
    const QList<QByteArray> lines = where.readAll().split('\n');
    d.waylandDisplay = QString::fromLocal8Bit(lines.value(0));
    d.xDisplay = QString::fromLocal8Bit(lines.value(1));
    d.swaySocket = QString::fromLocal8Bit(lines.value(2));

    // One pointer and one keyboard, kept for the whole suite: a seat
    // without them offers clients neither.
    const QString pointer = readableCopy(QStringLiteral(VIRTUAL_POINTER_PROGRAM));
    startClient(d.pointer, pointer, {});
    // This first "ok" has to be taken out of the stream here, or pointer() would read it as the
    // answer to its first command and be one answer behind from then on.
    if (!d.pointer.waitForReadyRead(10000) || d.pointer.readLine().trimmed() != "ok")
        return ::testing::AssertionFailure()
            << "no virtual pointer: " << d.pointer.readAllStandardError().toStdString();
    // The -s option makes wtype sleep, here for 3,600,000 ms or an hour, which keeps its keyboard
    // in the seat without typing anything. altKey() starts a wtype of its own for each key.
    startClient(d.keyboard, "wtype", {"-s", "3600000"});
    if (!d.keyboard.waitForStarted(5000))
        return ::testing::AssertionFailure() << "wtype did not start";
    clock.restart();
    // A process that has started need not have its keyboard in the seat yet, so sway is asked
    // until it lists one.
    while (!swaymsg({"-t", "get_inputs"}).contains("keyboard") && clock.elapsed() < 5000)
        QThread::msleep(20);
    return ::testing::AssertionSuccess();
}

void stopDesktop()
{
    if (!desktop)
        return;
    // The clients end before the compositor they are connected to, and each process is waited for
    // before reset() destroys its QProcess.
    for (QProcess *p : {&desktop->pointer, &desktop->keyboard, &desktop->sway})
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    desktop.reset();
}

} // namespace

void pointer(const QString &command)
{
    QProcess &p = desktop->pointer;
    p.write((command + '\n').toUtf8());
    // No event loop runs here, so this call is what sends the command off.
    p.waitForBytesWritten(5000);
    // waitForReadyRead() may come back with part of a line, so it is repeated until a whole one is
    // there. Returning only after the answer keeps pointer steps in order with those of other
    // processes, such as a screenshot.
    while (!p.canReadLine())
        if (!p.waitForReadyRead(5000)) {
            ADD_FAILURE() << "the virtual pointer did not answer " << command.toStdString();
            return;
        }
    const QByteArray answer = p.readLine().trimmed();
    if (answer != "ok")
        ADD_FAILURE() << command.toStdString() << ": " << answer.toStdString();
}

bool compositorOffers(const QString &interface)
{
    QProcess &p = desktop->pointer;
    p.write(("offers " + interface + '\n').toUtf8());
    p.waitForBytesWritten(5000);
    // Silence counts as a no, and no failure is noted.
    while (!p.canReadLine())
        if (!p.waitForReadyRead(5000))
            return false;
    return p.readLine().trimmed() == "yes";
}

QRect rectOf(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    return QRect(o["x"].toInt(), o["y"].toInt(), o["width"].toInt(), o["height"].toInt());
}

QList<Output> outputs()
{
    QList<Output> list;
    for (const QJsonValue &o : swayQuery("get_outputs").array())
        if (o["active"].toBool())
            list.append({o["name"].toString(), rectOf(o["rect"]), o["scale"].toDouble()});
    return list;
}

QRect layout()
{
    // An empty rectangle adds nothing to a union. Outputs of 1920x1080 at (0, 0) and 960x540 at
    // (1920, 0) give 2880x1080.
    QRect all;
    for (const Output &o : outputs())
        all |= o.rect;
    return all;
}

void moveTo(QPoint p)
{
    // The pointer takes a position as a share of the whole layout, counted from the layout's own
    // corner: the point (110, 40) in a 1920x1080 layout that begins at (100, 0) is sent as "move
    // 10 40 1920 1080".
    const QRect l = layout();
    const QString move = QStringLiteral("move %1 %2 %3 %4");
    pointer(move.arg(p.x() - l.x()).arg(p.y() - l.y()).arg(l.width()).arg(l.height()));
}

// grim draws the cursor; it goes to the layout's top left corner, where no
// window is, before every screenshot.
QImage screenshot(const QString &output)
{
    moveTo(layout().topLeft());
    const QByteArray ppm = client("grim", {"-o", output, "-t", "ppm", "-"});
    // RGB32 pixels are opaque like the qRgb() colours they are compared with, so that == decides.
    // If grim fails, the image is null, which fieldAt() reports as no grid.
    const QImage shot = QImage::fromData(ppm, "PPM").convertToFormat(QImage::Format_RGB32);
    const QString keep = qEnvironmentVariable("TAVIK_KEEP_SCREENSHOTS");
    if (!keep.isEmpty()) {
        static int taken = 0;
        shot.save(QStringLiteral("%1/%2-%3.png").arg(keep).arg(++taken, 4, 10, QLatin1Char('0')).arg(output));
    }
    return shot;
}

// Called after the last test of a suite, so the next suite starts a desktop of its own.
void Desktops::TearDownTestSuite() { stopDesktop(); }

void Desktops::SetUp()
{
    if (!desktop) {
        const ::testing::AssertionResult up = startDesktop();
        // Taking a half-started desktop down makes the global null again, so the next test tries
        // from the beginning instead of using the remains.
        if (!up)
            stopDesktop();
        ASSERT_TRUE(up);
    }
}

void Desktops::TearDown()
{
    if (tavik.state() != QProcess::NotRunning) {
        tavik.kill();
        tavik.waitForFinished(5000);
    }
}

void Desktops::launch(bool x11, const QStringList &settings, const QString &program)
{
    // The parameter x11 hides the member of that name. It decides only how the program connects;
    // how clicks and keys are sent follows the member, which throughX11() sets.
    QProcessEnvironment env = clientEnvironment();
    // An X11 run still has WAYLAND_DISPLAY in its environment, so the platform plugin is named
    // rather than left to Qt. The settings come on top and can override either choice.
    if (x11) {
        env.insert("DISPLAY", desktop->xDisplay);
        env.insert("QT_QPA_PLATFORM", "xcb");
    } else {
        env.insert("QT_QPA_PLATFORM", "wayland");
    }
    startClient(tavik, readableCopy(program), {}, withSettings(env, settings));
    ASSERT_TRUE(tavik.waitForStarted(5000));
    criteria = x11 ? "[class=\"^tavik$\"]" : "[app_id=\"^" + appId + "$\"]";
    QElapsedTimer clock;
    clock.start();
    while (window().isEmpty() && clock.elapsed() < 15000 && tavik.state() == QProcess::Running)
        QThread::msleep(50);
    // A failed ASSERT leaves launch() only; a caller that must not go on without a window has to
    // check for the fatal failure itself.
    ASSERT_FALSE(window().isEmpty()) << "no window; the program said: " << errors();
}

// Reading empties the buffer, so a second call returns only what the program has written since.
std::string Desktops::errors() { return tavik.readAllStandardError().toStdString(); }

QJsonObject Desktops::window()
{
    std::function<QJsonObject(const QJsonObject &)> find = [&](const QJsonObject &node) -> QJsonObject {
        // Nodes that are no windows have no pid and read as 0, which is also processId() of a
        // program that is not running. Without the first test the root of the tree would then pass
        // for the window.
        if (node["pid"].toInt() > 0 && node["pid"].toInt() == tavik.processId())
            return node;
        for (const char *list : {"nodes", "floating_nodes"})
            for (const QJsonValue &child : node[list].toArray())
                if (QJsonObject found = find(child.toObject()); !found.isEmpty())
                    return found;
        return {};
    };
    return find(swayQuery("get_tree").object());
}

// The top left corner of the first cell, in logical pixels of the
// layout. sway centres a surface smaller than the room it gives the
// window; with decorations drawn by the client, the room is the
// surface, else the surface is the window. Client decorations are as
// wide on the left as on the right and at the bottom, the rest is at
// the top.
QPoint Desktops::gridOrigin()
{
    const QJsonObject w = window();
    const QRect rect = rectOf(w["rect"]), room = rectOf(w["window_rect"]);
    const QSize surface = w["border"].toString() == "csd" ? room.size() : shownSize;
    // A room 900 wide around a surface 820 wide puts it 40 further right; a room smaller than the
    // surface gives 0, not a negative shift. With client decorations the two are equal and this is
    // 0 as well.
    const QPoint centred(std::max(0, (room.width() - surface.width()) / 2),
        std::max(0, (room.height() - surface.height()) / 2));
    // With a shownSize of 820x500 and a decorated surface of 830x535, the sides take (830 - 820) /
    // 2 = 5 each and the top 535 - 500 - 5 = 30. Without decorations both are 0.
    const int side = (surface.width() - shownSize.width()) / 2;
    const int top = surface.height() - shownSize.height() - side;
    // window_rect counts from the corner of rect, hence the sum. The last (2, 2) steps over the
    // grid's frame to the first cell.
    return rect.topLeft() + room.topLeft() + centred + QPoint(side, top) + QPoint(2, 2);
}

Output Desktops::outputOfWindow()
{
    // A window across two outputs belongs to the one with its first cell. An Output without a name
    // means that there is none, and the callers test for that.
    const QPoint o = gridOrigin();
    for (const Output &out : outputs())
        if (out.rect.contains(o))
            return out;
    return {};
}

Field Desktops::shown()
{
    const Output out = outputOfWindow();
    const int s = int(out.scale);
    // fieldAt() needs a whole scale: 1.5 becomes 1, differs from the output's scale and gives
    // nothing.
    if (out.name.isEmpty() || s != out.scale)
        return std::nullopt;
    // A screenshot starts at its output's corner and counts device pixels: a grid at (2222, 142)
    // on an output at (1920, 0) with scale 2 is looked for at (604, 284).
    return gridpixels::fieldAt(screenshot(out.name), (gridOrigin() - out.rect.topLeft()) * s, s);
}

QImage Desktops::shownWindow()
{
    const Output out = outputOfWindow();
    const int s = int(out.scale);
    if (out.name.isEmpty() || s != out.scale)
        return {};
    const QPoint corner = gridOrigin() - QPoint(2, 2) - out.rect.topLeft(); // the grid's frame is 2 wide
    return screenshot(out.name).copy(QRect(corner * s, shownSize * s));
}

::testing::AssertionResult Desktops::shows(const std::function<bool(const RAUM &)> &test, int ms)
{
    // The field that passes is left in last, from which stillRandomField() and drive() go on.
    return waitForField([this] { return shown(); }, test, ms, &last);
}

::testing::AssertionResult Desktops::showsExactly(const RAUM &expected)
{
    return shows([&](const RAUM &f) { return model::equal(f, expected); });
}

::testing::AssertionResult Desktops::showsExactly(const Cells &live)
{
    return showsExactly(model::fieldOf(live));
}

// Cells count from 0 here and are 10 by 20 pixels, the last column and row of them silver line.
// That leaves 9 by 19 for the colour, whose middle is (4, 9).
QPoint Desktops::cellCentre(int c, int r) { return gridOrigin() + QPoint(c * 10 + 4, r * 20 + 9); }

void Desktops::click(int c, int r)
{
    const QPoint p = cellCentre(c, r);
    if (x11) {
        xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
        return;
    }
    moveTo(p);
    pointer("press");
    pointer("release");
}

void Desktops::drag(int c0, int c1, int r)
{
    const QPoint from = cellCentre(c0, r), to = cellCentre(c1, r);
    // Four steps jump over cells: from column 40 to 55 is 150 pixels, so each move is about 37,
    // nearly four cells. The program gets no event for the cells in between, and a test that
    // expects them all checks that it fills them in.
    const int steps = 4;
    if (x11) {
        xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
        for (int i = 1; i <= steps; ++i) {
            const QPoint p = from + (to - from) * i / steps;
            xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
        }
        xdotool({"mouseup", "1"});
        return;
    }
    moveTo(from);
    pointer("press");
    for (int i = 1; i <= steps; ++i)
        moveTo(from + (to - from) * i / steps);
    pointer("release");
}

void Desktops::altKey(char letter)
{
    // Neither command names a window; the keys go to the one that has the focus.
    if (x11)
        xdotool({"key", QStringLiteral("alt+%1").arg(letter)});
    else
        client("wtype", {"-M", "alt", "-k", QString(QChar(letter)), "-m", "alt"});
}

::testing::AssertionResult Desktops::stillRandomField()
{
    altKey('p');
    altKey('z');
    // More than 500 live cells tell the random field from an empty one or a few drawn cells.
    if (!shows([](const RAUM &r) { return model::alive(r) > 500; }))
        return ::testing::AssertionFailure() << "no random field";
    for (int i = 0; i < 20; ++i) {
        // Copied before the next look, because shows() overwrites last. The condition further down
        // accepts whatever field is there and serves only to refresh last, so that two looks at
        // least 300 ms apart can be compared.
        const RAUM before = last;
        altKey('p');
        QThread::msleep(300);
        if (!shows([](const RAUM &) { return true; }))
            return ::testing::AssertionFailure() << "no field";
        if (model::equal(last, before))
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the field keeps changing";
}

void Desktops::xdotool(const QStringList &arguments)
{
    QProcessEnvironment env = clientEnvironment();
    env.insert("DISPLAY", desktop->xDisplay);
    client("xdotool", arguments, env);
}

// sway's kill asks a window to close and does not end the process. Both requests travel in one
// message, so no second swaymsg has to start up between them.
void Desktops::closeTwice() { swaymsg({criteria + " kill; " + criteria + " kill"}); }

::testing::AssertionResult Desktops::endsWithStatusZero()
{
    if (!tavik.waitForFinished(10000))
        return ::testing::AssertionFailure() << "still running after the close requests: " << errors();
    if (tavik.exitStatus() != QProcess::NormalExit || tavik.exitCode() != 0)
        return ::testing::AssertionFailure() << "ended with status " << tavik.exitCode()
                                             << (tavik.exitStatus() ? " (crashed)" : "") << ": " << errors();
    return ::testing::AssertionSuccess();
}

void Desktops::drive()
{
    ASSERT_TRUE(showsExactly(Cells {})) << "all white at start-up";
    altKey('p');
    Cells live;
    for (int c = 20; c <= 22; ++c)
        for (int r = 8; r <= 10; ++r) {
            click(c, r);
            // click() and drag() count cells from 0, the field from 1: the drag along row 15 below
            // goes in as row 16.
            live.insert({c + 1, r + 1});
        }
    ASSERT_TRUE(showsExactly(live)) << "each click shows its cell black";
    drag(40, 55, 15);
    for (int c = 40; c <= 55; ++c)
        live.insert({c + 1, 16});
    ASSERT_TRUE(showsExactly(live)) << "the drag inverts every cell it passes, once";

    altKey('n');
    // A cell lives on if at least 5 of the 3x3 cells around and including it are alive. In the
    // block the centre counts 9, the edges 6 and the corners 4; in the dragged line no cell counts
    // more than 3. What remains is a plus of five cells.
    RAUM expected = step(model::fieldOf(live));
    EXPECT_TRUE(showsExactly(expected)) << "Alt+N steps the field";
    altKey('z');
    // From 801 to 1119 live cells pass. Which ones they are cannot be known beforehand, so the
    // next expectation is worked out from the field seen, in last.
    ASSERT_TRUE(shows([](const RAUM &r) { return std::abs(alive(r) - 960) < 160; }))
        << "Alt+Z: a random field";
    expected = step(last);
    altKey('n');
    EXPECT_TRUE(showsExactly(expected)) << "Alt+N steps the random field";
    altKey('l');
    EXPECT_TRUE(showsExactly(Cells {})) << "Alt+L clears it";
}

void Desktops::throughX11()
{
    // From here on click(), drag() and altKey() use xdotool.
    x11 = true;
    QProcessEnvironment env = clientEnvironment();
    env.insert("DISPLAY", desktop->xDisplay);
    client("setxkbmap", {"us"}, env);
}

// The grid on the screen, read in device pixels: the picture from the
// frame's top left corner on, its columns and rows, and where that
// corner lies on the output. The frame's corner is only known to a
// device pixel or so; the one whose picture reads as a grid is it.
::testing::AssertionResult Wayland::readGrid(const QImage &shot, double scale, QImage &picture,
    QPoint &corner, gridpixels::Axis &columns, gridpixels::Axis &rows)
{
    const Output out = outputOfWindow();
    const QPointF frame = QPointF(gridOrigin() - QPoint(2, 2) - out.rect.topLeft()) * scale;
    // At least one pixel, else the nearest whole number: 1 at a scale of 1.25, 2 at 1.5.
    const int lineWidth = std::max(1, int(std::lround(scale)));
    ::testing::AssertionResult result = ::testing::AssertionFailure() << "no grid";
    for (int dy : {0, -1, 1})
        for (int dx : {0, -1, 1}) {
            corner = QPoint(int(std::lround(frame.x())) + dx, int(std::lround(frame.y())) + dy);
            picture = shot.copy(QRect(corner, QSizeF(820 * scale, 500 * scale).toSize()));
            // A point past the frame and half a cell in, so that the row and column of pixels read
            // there run through cells and not along a line. At a scale of 1.5 that is 4 + 7 = 11,
            // where the first cell covers 4 to 18 across.
            const int inside = 2 * lineWidth + int(5 * scale);
            result = gridpixels::readLayout(picture, inside, inside, columns, rows);
            if (!result)
                continue;
            // A picture cut one pixel inside the frame still reads as a grid, but its frame comes
            // out a pixel short. This is what tells the right corner from its neighbours.
            if (columns.frame != 2 * lineWidth || rows.frame != 2 * lineWidth) {
                result = ::testing::AssertionFailure()
                    << "a frame of " << columns.frame << " by " << rows.frame << " device pixels";
                continue;
            }
            const auto across = gridpixels::evenRuns(columns, lineWidth);
            const auto down = gridpixels::evenRuns(rows, lineWidth);
            // With the frame right, uneven cells or lines are down to the drawing and not to the
            // corner tried, so the search ends here.
            if (!across || !down)
                return ::testing::AssertionFailure()
                    << "across: " << across.message() << "; down: " << down.message();
            return ::testing::AssertionSuccess();
        }
    return result;
}

::testing::AssertionResult Wayland::showsCrisply(
    const RAUM &expected, double scale, QPoint &corner, gridpixels::Axis &columns, gridpixels::Axis &rows)
{
    QElapsedTimer clock;
    clock.start();
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    do {
        const QImage shot = screenshot(outputOfWindow().name);
        QImage picture;
        result = readGrid(shot, scale, picture, corner, columns, rows);
        RAUM f;
        // readField() runs only on a layout that could be read, and its result replaces the
        // earlier one, so that the message after the last try tells which stage failed.
        if (result && (result = gridpixels::readField(picture, columns, rows, f))) {
            if (model::equal(f, expected))
                return ::testing::AssertionSuccess();
            result = ::testing::AssertionFailure() << "cells (column, row) other than expected:";
            for (int r = 1; r <= Rows; ++r)
                for (int c = 1; c <= Columns; ++c)
                    if (f(c, r) != expected(c, r))
                        result << " (" << c - 1 << ", " << r - 1 << ")";
        }
        QThread::msleep(50);
    } while (clock.elapsed() < 5000);
    return result;
}

void Wayland::clickPixel(QPoint pixel, double scale)
{
    const QRect l = layout();
    const QPoint onLayout = pixel + (outputOfWindow().rect.topLeft() - l.topLeft()) * scale;
    // Doubling both position and extent allows aiming at the middle of a device pixel in whole
    // numbers. At a scale of 1.5 in a layout 1920 wide, pixel 10 is sent as 21 of 5760, which is
    // 10.5 of 2880. One scale is taken for the whole layout.
    const long x = 2 * onLayout.x() + 1, y = 2 * onLayout.y() + 1;
    const long width = std::lround(2 * l.width() * scale), height = std::lround(2 * l.height() * scale);
    pointer(QStringLiteral("move %1 %2 %3 %4").arg(x).arg(y).arg(width).arg(height));
    pointer("press");
    pointer("release");
}

// Moves the window right and down by the fewest logical pixels that put
// its top left corner on a whole pixel of the output at the scale. sway
// draws a window that lies half a pixel off rounded to the output's
// pixels but hands the pointer on unrounded, so that there the pointer
// on a pixel is, to the window, on the edge of the next one.
void Wayland::placeOnWholePixels(double scale)
{
    const auto content = [this] {
        const QJsonObject w = window();
        return rectOf(w["rect"]).topLeft() + rectOf(w["window_rect"]).topLeft();
    };
    const auto shift = [scale](int v) {
        int d = 0;
        // At a scale of 1.25, 301 gives 376.25, and the first whole product is 304 * 1.25 = 380,
        // so d is 3. The tolerance takes up rounding in the product. The loop has no other end, so
        // the scale must make some whole number of logical pixels come out whole.
        while (std::abs((v + d) * scale - std::round((v + d) * scale)) > 1e-6)
            ++d;
        return d;
    };
    // Where a position puts the window's corner depends on the title
    // bar; a first move tells.
    QPoint asked = content();
    swaymsg({criteria, "move", "position", QString::number(asked.x()), QString::number(asked.y())});
    const QPoint corner = content();
    // The distance between the position asked for and the corner it leads to is taken to stay the
    // same, so the shift the corner needs is added to the position.
    asked += QPoint(shift(corner.x()), shift(corner.y()));
    swaymsg({criteria, "move", "position", QString::number(asked.x()), QString::number(asked.y())});
}

Field Wayland::shownBlurred(double scale)
{
    const Output out = outputOfWindow();
    const QImage shot = screenshot(out.name);
    RAUM f;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c) {
            // Half a pixel more gives the middle of the logical pixel before scaling: in the first
            // cell 4.5 across becomes 6.75 at a scale of 1.5 and rounds to 7. Far from the blurred
            // edges, one pixel is enough to tell black from white. Lines and frame are not
            // checked.
            const QPoint p
                = ((QPointF(cellCentre(c, r) - out.rect.topLeft()) + QPointF(0.5, 0.5)) * scale).toPoint();
            if (!shot.rect().contains(p))
                return std::nullopt;
            f(c + 1, r + 1) = qGray(shot.pixel(p)) < 128;
        }
    return f;
}

void XWayland::SetUp()
{
    Desktops::SetUp();
    // A failed ASSERT in the SetUp() above returns only from there, and the desktop is null then,
    // which throughX11() could not cope with.
    if (!HasFatalFailure())
        throughX11();
}

void BothWays::SetUp()
{
    Desktops::SetUp();
    // The parameter is true for the run through X11 and false for the one through Wayland.
    if (!HasFatalFailure() && GetParam())
        throughX11();
}

} // namespace swaytest
