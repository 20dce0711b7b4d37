// The real program in a real Wayland compositor: headless sway, one per
// suite, with one virtual pointer (virtual_pointer.cpp) and one virtual
// keyboard (wtype) on its seat for as long as the suite runs. The fixture
// Wayland runs the program as a native Wayland client, XWayland as an X11
// client of the compositor's X server, BothWays as either, by its
// parameter. Screenshots come from grim, in the output's own pixels.
//
// sway refuses to run as root; where the tests run as root, the compositor
// and every client run as the account nobody, from copies of the programs
// in a folder that account can read.
#pragma once

#include "gridpixels.h"
#include "programtest.h"
#include "unittavik.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace swaytest {

// The window's fixed size, as its form gives it.
extern const QSize windowSize;

using Cells = std::set<std::pair<int, int>>; // live cells, 1-based as in the field

extern const QString appId;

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

// The desktop of the suite that runs, once its first test has started it.
extern std::unique_ptr<Desktop> desktop;

// The environment of the compositor's clients.
QProcessEnvironment clientEnvironment();

// Starts a client as the compositor's account runs it.
void startClient(QProcess &p, const QString &program, const QStringList &arguments,
    const QProcessEnvironment &env = clientEnvironment());

// Runs a client to its end and returns what it printed.
QByteArray client(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &env = clientEnvironment());

QString swaymsg(const QStringList &arguments);
QJsonDocument swayQuery(const char *type);

// The pointer: each command waits for the compositor to have handled it.
void pointer(const QString &command);

// Whether the compositor offers its clients a protocol, by the name of its
// global.
bool compositorOffers(const QString &interface);

QRect rectOf(const QJsonValue &v);

// Outputs with their place in the layout and their scale.
struct Output {
    QString name;
    QRect rect; // logical pixels
    double scale = 1;
};

QList<Output> outputs();

// All outputs together, in logical pixels.
QRect layout();

void moveTo(QPoint p);

// The output's picture; with TAVIK_KEEP_SCREENSHOTS=FOLDER set, kept there
// too, numbered, for a person to look at.
QImage screenshot(const QString &output);

// The compositor for the suite, started by its first test, and the program
// in it.
class Desktops : public ::testing::Test {
protected:
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Starts the program, native on Wayland or through XWayland, and waits
    // for its window.
    void launch(bool x11, const QStringList &settings = {}, const QString &program = testProgram());

    std::string errors();

    // The program's window in the compositor's tree.
    QJsonObject window();

    // The top left corner of the first cell, in logical pixels of the
    // layout.
    QPoint gridOrigin();

    Output outputOfWindow();

    // The field the screen shows, one output pixel per logical pixel and
    // scale.
    Field shown();
    // The window's contents as the screen shows them, in the output's
    // pixels; null where the window lies on no output at a whole scale.
    QImage shownWindow();

    // Waits until the screen shows a field that passes the test, and keeps it.
    ::testing::AssertionResult shows(const std::function<bool(const unittavik::RAUM &)> &test, int ms = 5000);
    ::testing::AssertionResult showsExactly(const unittavik::RAUM &expected);
    ::testing::AssertionResult showsExactly(const Cells &live);

    // The centre of a cell (0-based) in logical pixels of the layout.
    QPoint cellCentre(int c, int r);

    // Input: on Wayland through the virtual pointer and wtype, on XWayland
    // through xdotool, whose fake events X clients take as their own.
    void click(int c, int r);
    // Holds the button down on one cell and sweeps along its row to another.
    void drag(int c0, int c1, int r);
    // Alt and a letter: a button's mnemonic.
    void altKey(char letter);
    // Stopp, then Zufall, and the field held still in `last`. Stopp is sent
    // again until the field stays as it is: a key lost under load (wtype's
    // first key may be) would leave the animation changing the field under
    // the test.
    ::testing::AssertionResult stillRandomField();
    void xdotool(const QStringList &arguments);

    // Two close requests in one message, so that the second comes before
    // the program can have answered the first.
    void closeTwice();

    ::testing::AssertionResult endsWithStatusZero();

    // Clicks, a drag and the Alt keys, each held to the model.
    void drive();

    // The program's clients go through XWayland, with a US keyboard for
    // xdotool's keys.
    void throughX11();

    QProcess tavik;
    QString criteria; // the window, for swaymsg
    bool x11 = false;
    unittavik::RAUM last; // the field shows() last saw pass
    QSize shownSize = windowSize; // the window's, which a fractional scale may grow
};

// The native Wayland window, with what reading it at a fractional scale
// takes.
class Wayland : public Desktops {
protected:
    // The grid on the screen, read in device pixels: the picture from the
    // frame's top left corner on, its columns and rows, and where that
    // corner lies on the output.
    ::testing::AssertionResult readGrid(const QImage &shot, double scale, QImage &picture, QPoint &corner,
        gridpixels::Axis &columns, gridpixels::Axis &rows);

    // Waits until the screen shows the field crisply at the scale.
    ::testing::AssertionResult showsCrisply(const unittavik::RAUM &expected, double scale, QPoint &corner,
        gridpixels::Axis &columns, gridpixels::Axis &rows);

    // The pointer onto a device pixel of the output the window is on, at
    // the pixel's centre, and a click there.
    void clickPixel(QPoint pixel, double scale);

    // Moves the window right and down by the fewest logical pixels that put
    // its top left corner on a whole pixel of the output at the scale.
    void placeOnWholePixels(double scale);

    // The colour at the centre of each cell, read as alive where it is
    // dark: the field as a compositor's scaling of the window shows it.
    Field shownBlurred(double scale);
};

// The window through XWayland.
class XWayland : public Desktops {
protected:
    void SetUp() override;
};

// What holds the same natively (false) and through XWayland (true).
class BothWays : public Desktops, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override;
};

} // namespace swaytest
