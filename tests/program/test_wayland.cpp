// The real program in a real Wayland compositor: headless sway, one per
// suite, with one virtual pointer and one virtual keyboard on its seat for
// as long as the suite runs. Suite Wayland runs the program as a native
// Wayland client, suite XWayland as an X11 client of the compositor's X
// server. Screenshots come from grim, in the output's own pixels.
//
// sway refuses to run as root; where the tests run as root, the compositor
// and every client run as the account nobody, from copies of the programs
// in a folder that account can read.
#include "gridpixels.h"
#include "model.h"
#include "programtest.h"
#include "unittavik.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QVersionNumber>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

using namespace unittavik;
using model::alive;
using model::step;

namespace {

// The window's fixed size, as its form gives it.
const QSize windowSize(TAVIK_WINDOW_WIDTH, TAVIK_WINDOW_HEIGHT);

using Cells = std::set<std::pair<int, int>>; // live cells, 1-based as in the field

const QString appId = QStringLiteral("org.tavik.tavik");

// Everything one suite shares: the compositor, the pointer, the keyboard.
struct Desktop {
    QTemporaryDir runtime; // XDG_RUNTIME_DIR of the compositor and its clients
    QTemporaryDir programs; // copies of the programs, readable by everyone
    QProcess sway, pointer, keyboard;
    QString waylandDisplay, xDisplay, swaySocket;
    bool unprivileged = false; // the clients run as nobody
    uid_t uid = 0;
    gid_t gid = 0;
    QString lsanOptions; // LSAN_OPTIONS with a suppressions file nobody can read
};

std::unique_ptr<Desktop> desktop;

// A command line as the compositor's account runs it.
QStringList asClient(const QString &program, const QStringList &arguments)
{
    if (!desktop->unprivileged)
        return QStringList {program} + arguments;
    return QStringList {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", program}
    + arguments;
}

QProcessEnvironment clientEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "SWAYSOCK",
             "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"})
        env.remove(name);
    env.insert("XDG_RUNTIME_DIR", desktop->runtime.path());
    env.insert("HOME", desktop->runtime.path());
    if (!desktop->waylandDisplay.isEmpty())
        env.insert("WAYLAND_DISPLAY", desktop->waylandDisplay);
    if (!desktop->swaySocket.isEmpty())
        env.insert("SWAYSOCK", desktop->swaySocket);
    if (!desktop->lsanOptions.isEmpty())
        env.insert("LSAN_OPTIONS", desktop->lsanOptions);
    return env;
}

void startClient(QProcess &p, const QString &program, const QStringList &arguments,
    const QProcessEnvironment &env = clientEnvironment())
{
    const QStringList line = asClient(program, arguments);
    p.setProcessEnvironment(env);
    p.start(line.first(), line.mid(1));
}

// Runs a client to its end and returns what it printed.
QByteArray client(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &env = clientEnvironment())
{
    QProcess p;
    startClient(p, program, arguments, env);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                      << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

QString swaymsg(const QStringList &arguments) { return QString::fromUtf8(client("swaymsg", arguments)); }

QJsonDocument swayQuery(const char *type)
{
    return QJsonDocument::fromJson(client("swaymsg", {"-r", "-t", type}));
}

// Copies a file into the readable folder, mode 755, and returns the copy.
QString readableCopy(const QString &file)
{
    const QString copy = desktop->programs.path() + '/' + QFileInfo(file).fileName();
    QFile::remove(copy);
    if (!QFile::copy(file, copy))
        return {};
    QFile::setPermissions(copy,
        QFile::permissions(copy) | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    return copy;
}

::testing::AssertionResult startDesktop()
{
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
        if (::chown(QFile::encodeName(d.runtime.path()).constData(), d.uid, d.gid) != 0)
            return ::testing::AssertionFailure() << "cannot hand the runtime folder to nobody";
    }
    ::chmod(QFile::encodeName(d.runtime.path()).constData(), 0700);

    // The sanitizer build reads its suppressions as the program's account.
    const QString lsan = qEnvironmentVariable("LSAN_OPTIONS");
    const QRegularExpression suppressions("suppressions=([^:]*)");
    if (const auto m = suppressions.match(lsan); m.hasMatch()) {
        const QString copy = readableCopy(m.captured(1));
        d.lsanOptions = QString(lsan).replace(m.capturedStart(1), m.capturedLength(1), copy);
    }

    // The compositor writes where its clients find it once it is up.
    const QString found = d.runtime.path() + "/found";
    QFile config(d.programs.path() + "/sway.conf");
    if (!config.open(QIODevice::WriteOnly))
        return ::testing::AssertionFailure() << "cannot write the compositor's configuration";
    config.write("output HEADLESS-1 resolution 1920x1080 position 0 0 scale 1\n"
                 "exec sh -c 'printf \"%s\\n%s\\n%s\\n\" \"$WAYLAND_DISPLAY\" \"$DISPLAY\" \"$SWAYSOCK\" > "
        + QFile::encodeName(found) + ".part && mv " + QFile::encodeName(found) + ".part "
        + QFile::encodeName(found) + "'\n");
    config.close();
    QFile::setPermissions(config.fileName(), QFile::permissions(config.fileName()) | QFile::ReadOther);

    QProcessEnvironment env = clientEnvironment();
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
    const QList<QByteArray> lines = where.readAll().split('\n');
    d.waylandDisplay = QString::fromLocal8Bit(lines.value(0));
    d.xDisplay = QString::fromLocal8Bit(lines.value(1));
    d.swaySocket = QString::fromLocal8Bit(lines.value(2));

    // One pointer and one keyboard, kept for the whole suite: a seat
    // without them offers clients neither.
    const QString pointer = readableCopy(QStringLiteral(VIRTUAL_POINTER_PROGRAM));
    startClient(d.pointer, pointer, {});
    if (!d.pointer.waitForReadyRead(10000) || d.pointer.readLine().trimmed() != "ok")
        return ::testing::AssertionFailure()
            << "no virtual pointer: " << d.pointer.readAllStandardError().toStdString();
    startClient(d.keyboard, "wtype", {"-s", "3600000"});
    if (!d.keyboard.waitForStarted(5000))
        return ::testing::AssertionFailure() << "wtype did not start";
    clock.restart();
    while (!swaymsg({"-t", "get_inputs"}).contains("keyboard") && clock.elapsed() < 5000)
        QThread::msleep(20);
    return ::testing::AssertionSuccess();
}

void stopDesktop()
{
    if (!desktop)
        return;
    for (QProcess *p : {&desktop->pointer, &desktop->keyboard, &desktop->sway})
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    desktop.reset();
}

// The pointer: each command waits for the compositor to have handled it.
void pointer(const QString &command)
{
    QProcess &p = desktop->pointer;
    p.write((command + '\n').toUtf8());
    p.waitForBytesWritten(5000);
    while (!p.canReadLine())
        if (!p.waitForReadyRead(5000)) {
            ADD_FAILURE() << "the virtual pointer did not answer " << command.toStdString();
            return;
        }
    const QByteArray answer = p.readLine().trimmed();
    if (answer != "ok")
        ADD_FAILURE() << command.toStdString() << ": " << answer.toStdString();
}

// Whether the compositor offers its clients a protocol, by the name of its
// global.
bool compositorOffers(const QString &interface)
{
    QProcess &p = desktop->pointer;
    p.write(("offers " + interface + '\n').toUtf8());
    p.waitForBytesWritten(5000);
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

// Outputs with their place in the layout and their scale.
struct Output {
    QString name;
    QRect rect; // logical pixels
    double scale = 1;
};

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
    QRect all;
    for (const Output &o : outputs())
        all |= o.rect;
    return all;
}

void moveTo(QPoint p)
{
    const QRect l = layout();
    pointer(QStringLiteral("move %1 %2 %3 %4")
                .arg(p.x() - l.x())
                .arg(p.y() - l.y())
                .arg(l.width())
                .arg(l.height()));
}

// grim draws the cursor; it goes to the layout's top left corner, where no
// window is, before every screenshot. With TAVIK_KEEP_SCREENSHOTS=FOLDER set,
// every screenshot is kept there too, numbered, for a person to look at.
QImage screenshot(const QString &output)
{
    moveTo(layout().topLeft());
    const QByteArray ppm = client("grim", {"-o", output, "-t", "ppm", "-"});
    const QImage shot = QImage::fromData(ppm, "PPM").convertToFormat(QImage::Format_RGB32);
    const QString keep = qEnvironmentVariable("TAVIK_KEEP_SCREENSHOTS");
    if (!keep.isEmpty()) {
        static int taken = 0;
        shot.save(QStringLiteral("%1/%2-%3.png").arg(keep).arg(++taken, 4, 10, QLatin1Char('0')).arg(output));
    }
    return shot;
}

class Desktops : public ::testing::Test {
protected:
    static void TearDownTestSuite() { stopDesktop(); }

    void SetUp() override
    {
        if (!desktop) {
            const ::testing::AssertionResult up = startDesktop();
            if (!up)
                stopDesktop();
            ASSERT_TRUE(up);
        }
    }

    void TearDown() override
    {
        if (tavik.state() != QProcess::NotRunning) {
            tavik.kill();
            tavik.waitForFinished(5000);
        }
    }

    // Starts the program, native on Wayland or through XWayland, and waits
    // for its window.
    void launch(bool x11, const QStringList &settings = {}, const QString &program = testProgram())
    {
        QProcessEnvironment env = clientEnvironment();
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
        ASSERT_FALSE(window().isEmpty()) << "no window; the program said: " << errors();
    }

    std::string errors() { return tavik.readAllStandardError().toStdString(); }

    // The program's window in the compositor's tree.
    QJsonObject window()
    {
        std::function<QJsonObject(const QJsonObject &)> find = [&](const QJsonObject &node) -> QJsonObject {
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
    QPoint gridOrigin()
    {
        const QJsonObject w = window();
        const QRect rect = rectOf(w["rect"]), room = rectOf(w["window_rect"]);
        const QSize surface = w["border"].toString() == "csd" ? room.size() : shownSize;
        const QPoint centred(std::max(0, (room.width() - surface.width()) / 2),
            std::max(0, (room.height() - surface.height()) / 2));
        const int side = (surface.width() - shownSize.width()) / 2;
        const int top = surface.height() - shownSize.height() - side;
        return rect.topLeft() + room.topLeft() + centred + QPoint(side, top) + QPoint(2, 2);
    }

    Output outputOfWindow()
    {
        const QPoint o = gridOrigin();
        for (const Output &out : outputs())
            if (out.rect.contains(o))
                return out;
        return {};
    }

    // The field the screen shows, one output pixel per logical pixel and
    // scale.
    Field shown()
    {
        const Output out = outputOfWindow();
        const int s = int(out.scale);
        if (out.name.isEmpty() || s != out.scale)
            return std::nullopt;
        return gridpixels::fieldAt(screenshot(out.name), (gridOrigin() - out.rect.topLeft()) * s, s);
    }

    // Waits until the screen shows a field that passes the test, and keeps it.
    ::testing::AssertionResult shows(const std::function<bool(const RAUM &)> &test, int ms = 5000)
    {
        return waitForField([this] { return shown(); }, test, ms, &last);
    }

    ::testing::AssertionResult showsExactly(const RAUM &expected)
    {
        return shows([&](const RAUM &f) { return model::equal(f, expected); });
    }

    ::testing::AssertionResult showsExactly(const Cells &live) { return showsExactly(model::fieldOf(live)); }

    // The centre of a cell (0-based) in logical pixels of the layout.
    QPoint cellCentre(int c, int r) { return gridOrigin() + QPoint(c * 10 + 4, r * 20 + 9); }

    // Input: on Wayland through the virtual pointer and wtype, on XWayland
    // through xdotool, whose fake events X clients take as their own.
    void click(int c, int r)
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

    // Holds the button down on one cell and sweeps along its row to another.
    void drag(int c0, int c1, int r)
    {
        const QPoint from = cellCentre(c0, r), to = cellCentre(c1, r);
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

    // Alt and a letter: a button's mnemonic.
    void altKey(char letter)
    {
        if (x11)
            xdotool({"key", QStringLiteral("alt+%1").arg(letter)});
        else
            client("wtype", {"-M", "alt", "-k", QString(QChar(letter)), "-m", "alt"});
    }

    void xdotool(const QStringList &arguments)
    {
        QProcessEnvironment env = clientEnvironment();
        env.insert("DISPLAY", desktop->xDisplay);
        client("xdotool", arguments, env);
    }

    // Two close requests in one message, so that the second comes before
    // the program can have answered the first.
    void closeTwice() { swaymsg({criteria + " kill; " + criteria + " kill"}); }

    ::testing::AssertionResult endsWithStatusZero()
    {
        if (!tavik.waitForFinished(10000))
            return ::testing::AssertionFailure() << "still running after the close requests: " << errors();
        if (tavik.exitStatus() != QProcess::NormalExit || tavik.exitCode() != 0)
            return ::testing::AssertionFailure()
                << "ended with status " << tavik.exitCode() << (tavik.exitStatus() ? " (crashed)" : "")
                << ": " << errors();
        return ::testing::AssertionSuccess();
    }

    // Clicks, a drag and the Alt keys, each held to the model.
    void drive()
    {
        ASSERT_TRUE(showsExactly(Cells {})) << "all white at start-up";
        altKey('p');
        Cells live;
        for (int c = 20; c <= 22; ++c)
            for (int r = 8; r <= 10; ++r) {
                click(c, r);
                live.insert({c + 1, r + 1});
            }
        ASSERT_TRUE(showsExactly(live)) << "each click shows its cell black";
        drag(40, 55, 15);
        for (int c = 40; c <= 55; ++c)
            live.insert({c + 1, 16});
        ASSERT_TRUE(showsExactly(live)) << "the drag inverts every cell it passes, once";

        altKey('n');
        RAUM expected = step(model::fieldOf(live));
        EXPECT_TRUE(showsExactly(expected)) << "Alt+N steps the field";
        altKey('z');
        ASSERT_TRUE(shows([](const RAUM &r) { return std::abs(alive(r) - 960) < 160; }))
            << "Alt+Z: a random field";
        expected = step(last);
        altKey('n');
        EXPECT_TRUE(showsExactly(expected)) << "Alt+N steps the random field";
        altKey('l');
        EXPECT_TRUE(showsExactly(Cells {})) << "Alt+L clears it";
    }

    // The program's clients go through XWayland, with a US keyboard for
    // xdotool's keys.
    void throughX11()
    {
        x11 = true;
        QProcessEnvironment env = clientEnvironment();
        env.insert("DISPLAY", desktop->xDisplay);
        client("setxkbmap", {"us"}, env);
    }

    QProcess tavik;
    QString criteria; // the window, for swaymsg
    bool x11 = false;
    RAUM last; // the field shows() last saw pass
    QSize shownSize = windowSize; // the window's, which a fractional scale may grow
};

// The native Wayland window, with what reading it at a fractional scale
// takes.
class Wayland : public Desktops {
protected:
    // The grid on the screen, read in device pixels: the picture from the
    // frame's top left corner on, its columns and rows, and where that
    // corner lies on the output. The frame's corner is only known to a
    // device pixel or so; the one whose picture reads as a grid is it.
    ::testing::AssertionResult readGrid(const QImage &shot, double scale, QImage &picture, QPoint &corner,
        gridpixels::Axis &columns, gridpixels::Axis &rows)
    {
        const Output out = outputOfWindow();
        const QPointF frame = QPointF(gridOrigin() - QPoint(2, 2) - out.rect.topLeft()) * scale;
        const int lineWidth = std::max(1, int(std::lround(scale)));
        ::testing::AssertionResult result = ::testing::AssertionFailure() << "no grid";
        for (int dy : {0, -1, 1})
            for (int dx : {0, -1, 1}) {
                corner = QPoint(int(std::lround(frame.x())) + dx, int(std::lround(frame.y())) + dy);
                picture = shot.copy(QRect(corner, QSizeF(820 * scale, 500 * scale).toSize()));
                const int inside = 2 * lineWidth + int(5 * scale);
                result = gridpixels::readLayout(picture, inside, inside, columns, rows);
                if (!result)
                    continue;
                if (columns.frame != 2 * lineWidth || rows.frame != 2 * lineWidth) {
                    result = ::testing::AssertionFailure()
                        << "a frame of " << columns.frame << " by " << rows.frame << " device pixels";
                    continue;
                }
                const auto across = gridpixels::evenRuns(columns, lineWidth);
                const auto down = gridpixels::evenRuns(rows, lineWidth);
                if (!across || !down)
                    return ::testing::AssertionFailure()
                        << "across: " << across.message() << "; down: " << down.message();
                return ::testing::AssertionSuccess();
            }
        return result;
    }

    // Waits until the screen shows the field crisply at the scale.
    ::testing::AssertionResult showsCrisply(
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

    // The pointer onto a device pixel of the output the window is on, at
    // the pixel's centre, and a click there.
    void clickPixel(QPoint pixel, double scale)
    {
        const QRect l = layout();
        const QPoint onLayout = pixel + (outputOfWindow().rect.topLeft() - l.topLeft()) * scale;
        pointer(QStringLiteral("move %1 %2 %3 %4")
                    .arg(2 * onLayout.x() + 1)
                    .arg(2 * onLayout.y() + 1)
                    .arg(std::lround(2 * l.width() * scale))
                    .arg(std::lround(2 * l.height() * scale)));
        pointer("press");
        pointer("release");
    }

    // Moves the window right and down by the fewest logical pixels that put
    // its top left corner on a whole pixel of the output at the scale. sway
    // draws a window that lies half a pixel off rounded to the output's
    // pixels but hands the pointer on unrounded, so that there the pointer
    // on a pixel is, to the window, on the edge of the next one.
    void placeOnWholePixels(double scale)
    {
        const auto content = [this] {
            const QJsonObject w = window();
            return rectOf(w["rect"]).topLeft() + rectOf(w["window_rect"]).topLeft();
        };
        const auto shift = [scale](int v) {
            int d = 0;
            while (std::abs((v + d) * scale - std::round((v + d) * scale)) > 1e-6)
                ++d;
            return d;
        };
        // Where a position puts the window's corner depends on the title
        // bar; a first move tells.
        QPoint asked = content();
        swaymsg({criteria, "move", "position", QString::number(asked.x()), QString::number(asked.y())});
        const QPoint corner = content();
        asked += QPoint(shift(corner.x()), shift(corner.y()));
        swaymsg({criteria, "move", "position", QString::number(asked.x()), QString::number(asked.y())});
    }

    // The colour at the centre of each cell, read as alive where it is
    // dark: the field as a compositor's scaling of the window shows it.
    Field shownBlurred(double scale)
    {
        const Output out = outputOfWindow();
        const QImage shot = screenshot(out.name);
        RAUM f;
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c) {
                const QPoint p
                    = ((QPointF(cellCentre(c, r) - out.rect.topLeft()) + QPointF(0.5, 0.5)) * scale)
                          .toPoint();
                if (!shot.rect().contains(p))
                    return std::nullopt;
                f(c + 1, r + 1) = qGray(shot.pixel(p)) < 128;
            }
        return f;
    }
};
class XWayland : public Desktops {
protected:
    void SetUp() override
    {
        Desktops::SetUp();
        if (!HasFatalFailure())
            throughX11();
    }
};
// What holds the same natively (false) and through XWayland (true).
class BothWays : public Desktops, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        Desktops::SetUp();
        if (!HasFatalFailure() && GetParam())
            throughX11();
    }
};
INSTANTIATE_TEST_SUITE_P(On, BothWays, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "XWayland" : "Wayland"; });

TEST_F(Wayland, NativeWindowWithItsAppIdAndAFixedSize)
{
    launch(false);
    const QJsonObject w = window();
    EXPECT_EQ(w["app_id"].toString(), appId);
    EXPECT_EQ(w["shell"].toString(), "xdg_shell");
    EXPECT_EQ(w["name"].toString(), "tavik");
    EXPECT_EQ(w["type"].toString(), "floating_con") << "a fixed size window floats";
    EXPECT_EQ(rectOf(w["geometry"]).size(), windowSize);
    swaymsg({criteria, "resize", "set", "1500", "800"});
    EXPECT_EQ(rectOf(window()["geometry"]).size(), windowSize) << "the size is fixed";
    EXPECT_TRUE(showsExactly(Cells {})) << "a clean, all white grid";
}

TEST_P(BothWays, ClicksADragAndTheAltKeysAgainstTheModel)
{
    launch(GetParam());
    drive();
}

TEST_P(BothWays, TwoCloseRequestsEndWithStatusZero)
{
    launch(GetParam());
    altKey('z');
    closeTwice();
    EXPECT_TRUE(endsWithStatusZero());
}

// The compositor switches the running window to client-side decorations
// and back: the field stays on the screen throughout, with no blank and no
// title strip left over it.
TEST_F(Wayland, DecorationSwitchesKeepTheField)
{
    launch(false);
    altKey('p');
    altKey('z');
    ASSERT_TRUE(shows([](const RAUM &r) { return alive(r) > 500; }));
    const RAUM field = last;
    for (const char *border : {"csd", "normal", "csd", "pixel"}) {
        SCOPED_TRACE(border);
        swaymsg({criteria, "border", border});
        QElapsedTimer clock;
        clock.start();
        while (window()["border"].toString() != border && clock.elapsed() < 5000)
            QThread::msleep(50);
        EXPECT_TRUE(showsExactly(field));
    }
}

// At scale 2, after a change of scale and on another output of another
// scale, the field stays whole and sharp.
TEST_F(Wayland, ScaleChangesKeepTheField)
{
    swaymsg({"output", "HEADLESS-1", "resolution", "2560x1440", "scale", "1"});
    launch(false);
    altKey('p');
    altKey('z');
    ASSERT_TRUE(shows([](const RAUM &r) { return alive(r) > 500; }));
    const RAUM field = last;

    swaymsg({"output", "HEADLESS-1", "scale", "2"});
    swaymsg({criteria, "move", "position", "center"});
    EXPECT_TRUE(showsExactly(field)) << "scale 1 to 2";

    swaymsg({"create_output"});
    const QString second = outputs().last().name;
    ASSERT_NE(second, "HEADLESS-1");
    swaymsg({"output", second, "resolution", "1920x1080", "position", "1280", "0", "scale", "1"});
    swaymsg({criteria, "move", "container", "to", "output", second});
    swaymsg({criteria, "move", "position", "center"});
    EXPECT_EQ(outputOfWindow().name, second);
    EXPECT_TRUE(showsExactly(field)) << "onto an output at scale 1";
    swaymsg({criteria, "move", "container", "to", "output", "HEADLESS-1"});
    swaymsg({criteria, "move", "position", "center"});
    EXPECT_EQ(outputOfWindow().name, "HEADLESS-1");
    EXPECT_TRUE(showsExactly(field)) << "back at scale 2";

    swaymsg({"output", second, "disable"});
    swaymsg({"output", "HEADLESS-1", "resolution", "1920x1080", "scale", "1"});
}

// At a fractional output scale the window paints in the output's own
// pixels where Qt and the compositor speak the fractional-scale protocol
// (wp-fractional-scale-v1 with viewporter: Qt 6.5 and later, sway 1.10 on
// Debian 13), and the grid is as crisp as under QT_SCALE_FACTOR on X11, by
// the same measures: every line one width, the cells within a device pixel
// of each other, nothing but black, white and silver among them, and the
// pointer on the first or the last device pixel of a cell (its top left
// or its bottom right corner) inverts that cell. Qt 6.4 and sway 1.7 (Debian 12) lack the
// protocol; there the compositor scales the window, and the test asks only
// that the pointer at a cell's centre inverts that cell.
TEST_F(Wayland, FractionalScalesStayCrispAndThePointerFindsEachCell)
{
    const bool fractional = QLibraryInfo::version() >= QVersionNumber(6, 5)
        && compositorOffers("wp_fractional_scale_manager_v1") && compositorOffers("wp_viewporter");
    swaymsg({"output", "HEADLESS-1", "resolution", "3840x2160", "scale", "1"});
    launch(false);
    altKey('p');
    altKey('z');
    ASSERT_TRUE(shows([](const RAUM &r) { return alive(r) > 500; }));
    RAUM field = last;
    // A row and a column of cells, and where to press on each: the first
    // or the last device pixel of the cell across and down.
    std::vector<std::pair<int, int>> cells;
    for (int c = 0; c < Columns; ++c)
        cells.emplace_back(c, 9);
    for (int r = 0; r < Rows; ++r)
        cells.emplace_back(53, r);
    // Where the window paints at the scale, it is a whole number of the
    // output's pixels high: 621 grows to the next such height.
    const struct {
        double scale;
        int height;
    } scales[] = {{1.25, 624}, {1.5, 622}, {1.75, 624}, {2.25, 624}};
    for (const auto [scale, height] : scales) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        // An output of 1600 x 900 logical pixels: sway stretches the whole
        // picture of an output whose size in logical pixels is no whole
        // number by a fraction of a pixel, a window's lines with it.
        swaymsg({"output", "HEADLESS-1", "resolution",
            QStringLiteral("%1x%2").arg(std::lround(1600 * scale)).arg(std::lround(900 * scale)), "scale",
            QString::number(scale)});
        swaymsg({criteria, "move", "position", "center"});
        if (fractional) {
            const QSize grown(windowSize.width(), height);
            QElapsedTimer clock;
            clock.start();
            // sway keeps the first size in the window's geometry; the room it
            // gives a floating window follows the window.
            while (rectOf(window()["window_rect"]).size() != grown && clock.elapsed() < 5000)
                QThread::msleep(50);
            ASSERT_EQ(rectOf(window()["window_rect"]).size(), grown);
            shownSize = grown;
            placeOnWholePixels(scale);
        } else {
            // The compositor scales the window: the pointer at each cell's
            // centre still inverts that cell.
            for (auto [c, r] : cells) {
                click(c, r);
                field(c + 1, r + 1) = !field(c + 1, r + 1);
            }
            QElapsedTimer clock;
            clock.start();
            Field f;
            while (!(f = shownBlurred(scale)) || !model::equal(*f, field)) {
                if (clock.elapsed() > 5000)
                    break;
                QThread::msleep(50);
            }
            ASSERT_TRUE(f && model::equal(*f, field)) << (f ? model::text(*f) : "no window");
            continue;
        }
        QPoint corner;
        gridpixels::Axis columns, rows;
        ASSERT_TRUE(showsCrisply(field, scale, corner, columns, rows));
        for (const bool last : {false, true}) {
            SCOPED_TRACE(last ? "each cell's last pixel" : "each cell's first pixel");
            for (auto [c, r] : cells) {
                const QPoint pixel(last ? columns.begin[c + 1] - 1 : columns.begin[c],
                    last ? rows.begin[r + 1] - 1 : rows.begin[r]);
                clickPixel(corner + pixel, scale);
                field(c + 1, r + 1) = !field(c + 1, r + 1);
            }
            ASSERT_TRUE(showsCrisply(field, scale, corner, columns, rows));
        }
    }
    swaymsg({"output", "HEADLESS-1", "resolution", "1920x1080", "scale", "1"});
    swaymsg({criteria, "move", "position", "center"});
    shownSize = windowSize;
    EXPECT_TRUE(showsExactly(field)) << "back at scale 1, at the form's size";
    EXPECT_EQ(rectOf(window()["window_rect"]).size(), windowSize);
}

TEST_F(XWayland, WindowWithItsClassAndAFixedSize)
{
    launch(true);
    const QJsonObject w = window();
    EXPECT_EQ(w["shell"].toString(), "xwayland");
    EXPECT_EQ(w["window_properties"]["class"].toString(), "tavik");
    EXPECT_EQ(w["name"].toString(), "tavik");
    EXPECT_EQ(w["type"].toString(), "floating_con");
    EXPECT_EQ(rectOf(w["geometry"]).size(), windowSize);
    // On X11 a window manager may resize any window, and sway does, asked
    // to; the program fixes its size in the hints window managers go by.
    QProcessEnvironment env = clientEnvironment();
    env.insert("DISPLAY", desktop->xDisplay);
    const QString id = QString::fromLatin1(
        client("xdotool", {"search", "--onlyvisible", "--pid", QString::number(tavik.processId())}, env))
                           .trimmed();
    const QString hints = QString::fromLocal8Bit(client("xprop", {"-id", id, "WM_NORMAL_HINTS"}, env));
    const QString size = QStringLiteral("%1 by %2").arg(windowSize.width()).arg(windowSize.height());
    EXPECT_TRUE(hints.contains("program specified minimum size: " + size)) << hints.toStdString();
    EXPECT_TRUE(hints.contains("program specified maximum size: " + size)) << hints.toStdString();
    EXPECT_TRUE(showsExactly(Cells {}));
}

// Without Qt's Wayland plugin the program falls back on XWayland by itself
// and says why in one line.
TEST_F(XWayland, WithoutTheWaylandPluginTheWindowGoesThroughX11)
{
    const QString folder = desktop->programs.path() + "/without-wayland";
    const QString program = copyWithoutWaylandPlugin(folder);
    ASSERT_FALSE(program.isEmpty());

    QProcessEnvironment env = clientEnvironment();
    env.insert("DISPLAY", desktop->xDisplay);
    env.insert("XDG_SESSION_TYPE", "wayland");
    startClient(tavik, program, {}, env);
    ASSERT_TRUE(tavik.waitForStarted(5000));
    criteria = "[class=\"^tavik$\"]";
    QElapsedTimer clock;
    clock.start();
    while (window().isEmpty() && clock.elapsed() < 15000 && tavik.state() == QProcess::Running)
        QThread::msleep(50);
    ASSERT_EQ(window()["shell"].toString(), "xwayland") << errors();
    EXPECT_TRUE(showsExactly(Cells {}));
    closeTwice();
    EXPECT_TRUE(endsWithStatusZero());
    EXPECT_EQ(errors(),
        "tavik: Qt's Wayland platform plugin is not installed (package qt6-wayland); the window goes through "
        "X11 instead\n");
}

} // namespace
