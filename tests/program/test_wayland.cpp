// The real program in a real Wayland compositor, headless sway (see
// support/swaytest.h): suite Wayland as a native Wayland client, suite
// XWayland as an X11 client of the compositor's X server, and what holds
// the same both ways, in each of the two.
#include "model.h"
#include "programtest.h"
#include "swaytest.h"
#include "unittavik.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QThread>
#include <QVersionNumber>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace unittavik;
using namespace swaytest;

namespace {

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
// title strip left over it, and the whole window, the run panel's plot
// included, looks as it did before the first switch.
TEST_F(Wayland, DecorationSwitchesKeepTheField)
{
    launch(false);
    ASSERT_TRUE(stillRandomField());
    const RAUM field = last;
    const QImage before = shownWindow();
    ASSERT_FALSE(before.isNull());
    for (const char *border : {"csd", "normal", "csd", "pixel"}) {
        SCOPED_TRACE(border);
        swaymsg({criteria, "border", border});
        QElapsedTimer clock;
        clock.start();
        while (window()["border"].toString() != border && clock.elapsed() < 5000)
            QThread::msleep(50);
        EXPECT_TRUE(showsExactly(field));
        QImage now = shownWindow();
        while (now != before && clock.elapsed() < 5000) {
            QThread::msleep(50);
            now = shownWindow();
        }
        EXPECT_TRUE(now == before) << "the window looks otherwise than before the switches";
    }
}

// At scale 2, after a change of scale and on another output of another
// scale, the field stays whole and sharp.
TEST_F(Wayland, ScaleChangesKeepTheField)
{
    swaymsg({"output", "HEADLESS-1", "resolution", "2560x1440", "scale", "1"});
    launch(false);
    ASSERT_TRUE(stillRandomField());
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
// pointer on the first or the last device pixel of a cell (its top left or
// its bottom right corner) inverts that cell. Qt 6.4 and sway 1.7 (Debian
// 12) lack the protocol; there the compositor scales the window, and the
// test asks only that the pointer at a cell's centre inverts that cell.
TEST_F(Wayland, FractionalScalesStayCrispAndThePointerFindsEachCell)
{
    const bool fractional = QLibraryInfo::version() >= QVersionNumber(6, 5)
        && compositorOffers("wp_fractional_scale_manager_v1") && compositorOffers("wp_viewporter");
    swaymsg({"output", "HEADLESS-1", "resolution", "3840x2160", "scale", "1"});
    launch(false);
    ASSERT_TRUE(stillRandomField());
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
        "tavik: Das Wayland-Plugin von Qt ist nicht installiert (Paket qt6-wayland); das Fenster läuft "
        "stattdessen über X11\n");
}

} // namespace
