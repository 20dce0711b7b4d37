// The real program in a real X server (see support/xvfbtest.h): Xvfb,
// driven by xdotool, read back from screenshots, and closed the way a window
// manager closes a window (wm_close.cpp).
#include "gridpixels.h"
#include "model.h"
#include "pattern.h"
#include "programtest.h"
#include "unittavik.h"
#include "xvfbtest.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>

#include <sys/stat.h>

using namespace unittavik;
using model::alive;
using model::equal;
using model::step;
using xvfbtest::EndToEnd;

namespace {

TEST_F(EndToEnd, ClicksKeysAndTheAnimationOnARealScreen)
{
    EXPECT_TRUE(showsExactly({})) << "all white at start-up";

    key("alt+p");
    std::set<std::pair<int, int>> block;
    for (int c = 20; c <= 22; ++c)
        for (int r = 8; r <= 10; ++r) {
            click(c, r);
            block.insert({c + 1, r + 1});
        }
    EXPECT_TRUE(showsExactly(block)) << "each click shows its cell black";

    key("alt+n");
    EXPECT_TRUE(showsExactly({{22, 10}, {21, 10}, {23, 10}, {22, 9}, {22, 11}}))
        << "the block steps to a plus";
    click(21, 9); // the centre of the plus
    EXPECT_TRUE(showsExactly({{21, 10}, {23, 10}, {22, 9}, {22, 11}}));
    click(21, 9); // the same cell again, now the current one
    EXPECT_TRUE(showsExactly({{22, 10}, {21, 10}, {23, 10}, {22, 9}, {22, 11}}));

    key("alt+z");
    EXPECT_TRUE(shows([](const RAUM &r) { return std::abs(alive(r) - 960) < 160; })) << "a random field";
    key("alt+l");
    EXPECT_TRUE(showsExactly({})) << "cleared";

    // Running: random noise coarsens and settles into a still (or, rarely,
    // blinking) pattern, which raw noise never is. It takes as many ticks
    // as it takes, and a loaded machine ticks slower: the bound is only
    // for a run that never settles.
    key("alt+s");
    key("alt+z");
    EXPECT_TRUE(shows([](const RAUM &r) { return alive(r) > 0 && equal(step(step(r)), r); }, 60000))
        << "the animation settles the noise";

    x(WM_CLOSE_PROGRAM, {windowId});
    ASSERT_TRUE(tavik.waitForFinished(10000)) << "the window closed, the program must end";
    EXPECT_EQ(tavik.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tavik.exitCode(), 0);
}

// Two or more close requests with no gap between them, as from a double
// click on the close button of a busy window: the program must end once,
// cleanly.
TEST_F(EndToEnd, CloseRequestsInABurstEndTheProgramOnce)
{
    key("alt+z");
    x(WM_CLOSE_PROGRAM, {windowId, "3"});
    ASSERT_TRUE(tavik.waitForFinished(10000)) << "the window closed, the program must end";
    EXPECT_EQ(tavik.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tavik.exitCode(), 0);
}

// The window carries the program's icon, and its class is the one the
// desktop entry names, so that task bars and window switchers show both.
TEST_F(EndToEnd, WindowCarriesTheIconAndTheDesktopEntrysClass)
{
    const QString wmClass = x("xprop", {"-id", windowId, "-notype", "WM_CLASS"});
    QFile entry(QStringLiteral(TAVIK_DESKTOP_ENTRY));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString startupClass
        = QString::fromUtf8(entry.readAll()).section("StartupWMClass=", 1).section('\n', 0, 0);
    EXPECT_EQ(startupClass, "tavik");
    EXPECT_EQ(wmClass.trimmed(), QStringLiteral("WM_CLASS = \"%1\", \"%1\"").arg(startupClass));

    // _NET_WM_ICON: width, height and that many ARGB pixels, for each size.
    const QStringList numbers
        = x("xprop", {"-id", windowId, "-notype", "32c", "_NET_WM_ICON"}).section('=', 1).split(',');
    std::map<int, QImage> icons;
    for (qsizetype i = 0; i + 1 < numbers.size();) {
        const int w = numbers[i].trimmed().toInt(), h = numbers[i + 1].trimmed().toInt();
        ASSERT_TRUE(w > 0 && w == h && i + 2 + w * h <= numbers.size()) << "malformed at " << i;
        QImage icon(w, h, QImage::Format_ARGB32);
        for (int p = 0; p < w * h; ++p)
            icon.setPixel(p % w, p / w, numbers[i + 2 + p].trimmed().toUInt());
        icons[w] = icon;
        i += 2 + w * h;
    }
    for (int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(icons.contains(size));
        const QImage expected = QImage(QStringLiteral(TAVIK_ICONS "/%1x%1/org.tavik.tavik.png").arg(size))
                                    .convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(icons[size], expected) << "not the program's icon";
    }
}

// The window opens at 413, 201 where it fits there, and otherwise moves
// just far enough to lie on the screen; a screen too small for it gets it
// at its top left corner. Positions in the screen's pixels.
TEST_F(EndToEnd, WindowOpensOnTheScreen)
{
    struct Case {
        const char *screen;
        const char *scale;
        QPoint at;
    };
    const Case cases[] = {
        {"1920x1080", "1", {413, 201}},
        {"1649x822", "1", {413, 201}}, // a perfect fit
        {"1366x768", "1", {130, 147}},
        {"1024x600", "1", {0, 0}},
        // 1236 x 621 at 1.5 is 1854 x 932 pixels: 44, 98 of the window's
        // units is the last place where that ends on the screen.
        {"1920x1080", "1.5", {66, 147}},
    };
    shutdown();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " at scale " + c.scale);
        launch(c.screen, {QStringLiteral("QT_SCALE_FACTOR=") + c.scale});
        const QRect window = windowGeometry();
        const QSize screen(
            QString(c.screen).section('x', 0, 0).toInt(), QString(c.screen).section('x', 1).toInt());
        EXPECT_EQ(window.topLeft(), c.at) << "at " << window.x() << ", " << window.y();
        if (window.width() <= screen.width() && window.height() <= screen.height()) {
            EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(window)) << "off the screen";
        }
        shutdown();
    }
}

// On a 4K X screen scaled by 1.25 (what 125 % desktop scaling gives Qt)
// and by 2.25 (common on 4K laptops): a random field shows every grid line
// and frame ring one width in device pixels and every cell one solid
// colour, within a device pixel of the others; a click on the first or the
// last device pixel of a cell inverts that cell and no other.
TEST_F(EndToEnd, CrispGridAndExactClicksOnScaledScreens)
{
    shutdown();
    for (const char *factor : {"1.25", "2.25"}) {
        SCOPED_TRACE(std::string("scale ") + factor);
        const double scale = QString(factor).toDouble();
        const int lineWidth = qRound(scale);
        launch("3840x2160", {QStringLiteral("QT_SCALE_FACTOR=") + factor});
        const QRect grid(windowGeometry().topLeft(), QSize(qRound(809 * scale), qRound(488 * scale)));
        gridpixels::Axis columns, rows;
        // The field the screen shows, once it shows a clean grid that
        // passes the test.
        const auto read = [&](const std::function<bool(const RAUM &)> &test) {
            QElapsedTimer clock;
            clock.start();
            ::testing::AssertionResult result = ::testing::AssertionFailure();
            do {
                const QImage image = screenshot(grid);
                RAUM field;
                result = gridpixels::readLayout(image, qRound(7 * scale), qRound(12 * scale), columns, rows);
                if (result)
                    result = gridpixels::readField(image, columns, rows, field);
                if (result && test(field))
                    return std::optional<RAUM>(field);
                QThread::msleep(50);
            } while (clock.elapsed() < 3000);
            ADD_FAILURE() << (result ? "the grid never showed the field expected" : result.message());
            return std::optional<RAUM>();
        };

        key("alt+p");
        key("alt+z");
        const std::optional<RAUM> noise = read([](const RAUM &f) { return std::abs(alive(f) - 960) < 160; });
        ASSERT_TRUE(noise);
        EXPECT_EQ(columns.frame, 2 * lineWidth) << "the frame's rings across";
        EXPECT_EQ(rows.frame, 2 * lineWidth) << "the frame's rings down";
        EXPECT_TRUE(gridpixels::evenRuns(columns, lineWidth)) << "across";
        EXPECT_TRUE(gridpixels::evenRuns(rows, lineWidth)) << "down";

        // Every third cell along a row and down a column at its first
        // pixel, the cells between them along the next row at their last.
        RAUM expected = *noise;
        QStringList clicks;
        const auto click = [&](int c, int r, bool last) {
            const QPoint p = grid.topLeft()
                + (last ? QPoint(columns.begin[c + 1] - 1, rows.begin[r + 1] - 1)
                        : QPoint(columns.begin[c], rows.begin[r]));
            clicks << "mousemove" << QString::number(p.x()) << QString::number(p.y()) << "click"
                   << "1";
            expected(c + 1, r + 1) = !expected(c + 1, r + 1);
        };
        for (int c = 0; c < Columns; c += 3) {
            click(c, 7, false);
            click(c + 1, 8, true);
        }
        for (int r = 0; r < Rows; r += 3)
            click(40, r, false);
        x("xdotool", clicks);
        RAUM shown;
        const bool right = bool(read([&](const RAUM &f) {
            shown = f;
            return equal(f, expected);
        }));
        EXPECT_TRUE(right) << "each click inverts its cell";
        for (int r = 1; r <= Rows && !right; ++r)
            for (int c = 1; c <= Columns; ++c)
                if (shown(c, r) != expected(c, r))
                    ADD_FAILURE() << "cell " << c - 1 << ", " << r - 1 << " shows "
                                  << (shown(c, r) ? "black" : "white");
        shutdown();
    }
}

// The commands on the real program: the file argument, and the clipboard
// as other programs meet it (xclip), in both directions.
TEST_F(EndToEnd, FileArgumentAndClipboardThroughXclip)
{
    // Still fields, so that the animation leaves them as they are: blocks
    // without their corners, and two full rows across the wrap.
    const auto still = [](int shift) {
        RAUM f {};
        for (int x = 1; x <= Columns; ++x)
            f(x, 1) = f(x, Rows) = true;
        for (int b = 0; b < 6; ++b)
            for (int x = 0; x < 4; ++x)
                for (int y = 0; y < 4; ++y)
                    f(3 + b * 12 + shift + x, 5 + (b % 3) * 5 + y) = (x % 3) || (y % 3);
        return f;
    };
    const RAUM first = still(0), second = still(4);
    ASSERT_TRUE(equal(step(first), first));
    ASSERT_TRUE(equal(step(second), second));
    const auto live = [](const RAUM &f) {
        std::set<std::pair<int, int>> cells;
        for (int x = 1; x <= Columns; ++x)
            for (int y = 1; y <= Rows; ++y)
                if (f(x, y))
                    cells.insert({x, y});
        return cells;
    };

    QTemporaryDir dir;
    const QString path = dir.filePath("still.rle");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(pattern::writeRle(first)));
    }
    shutdown();
    launch("1920x1080", {}, {path});
    EXPECT_TRUE(showsExactly(live(first))) << "starts with the field from the file";

    // Ctrl+C: another program reads the field as RLE.
    key("ctrl+c");
    EXPECT_EQ(clipboard("UTF8_STRING").toStdString(), pattern::writeRle(first));

    // Ctrl+Shift+C: the grid's picture, exact to the pixel.
    key("ctrl+shift+c");
    const QImage picture
        = QImage::fromData(clipboard("image/png"), "PNG").convertToFormat(QImage::Format_RGB32);
    const QImage screen = screenshot(QRect(origin, QSize(800, 480)));
    ASSERT_EQ(picture.size(), screen.size());
    int differ = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (picture.pixel(x, y) != screen.pixel(x, y) && differ++ < 3)
                ADD_FAILURE() << "pixel " << x << ", " << y << ": " << std::hex << picture.pixel(x, y)
                              << " on the clipboard, " << screen.pixel(x, y) << " on the screen";
    EXPECT_EQ(differ, 0) << "the picture is the screen's";

    // Ctrl+V: a pattern that another program put there; Ctrl+Z undoes it.
    offer("UTF8_STRING", QByteArray::fromStdString(pattern::writeRle(second)));
    key("ctrl+v");
    EXPECT_TRUE(showsExactly(live(second))) << "pasted";
    key("ctrl+z");
    EXPECT_TRUE(showsExactly(live(first))) << "undone";

    // A file named on the clipboard, as a file manager copies it.
    const QString other = dir.filePath("other.cells");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(pattern::writeCells(second)));
    }
    offer("text/uri-list", QUrl::fromLocalFile(other).toEncoded() + "\r\n");
    key("ctrl+v");
    EXPECT_TRUE(showsExactly(live(second))) << "the file named on the clipboard";
}

// tavik --saat S --dichte p: random field S of the batch, drawn here as the
// batch defines it, on the screen and held there, the animation stopped.
TEST_F(EndToEnd, ASeedOpensItsFieldStopped)
{
    const auto drawn = [](std::uint32_t seed, int permille) {
        std::mt19937 generator(seed);
        const std::uint64_t below = std::uint64_t(permille) * 4294967296ULL / 1000;
        std::set<std::pair<int, int>> cells;
        for (int y = 1; y <= Rows; ++y)
            for (int x = 1; x <= Columns; ++x)
                if (generator() < below)
                    cells.insert({x, y});
        return cells;
    };
    struct Case {
        QStringList arguments;
        std::uint32_t seed;
        int permille;
    };
    const Case cases[] = {
        {{"--saat", "45000017", "--dichte", "0.45"}, 45000017, 450},
        {{"--saat=50000003"}, 50000003, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        shutdown();
        launch("1920x1080", {}, c.arguments);
        EXPECT_TRUE(showsExactly(drawn(c.seed, c.permille)));
        // A random field changes at its first step; stopped, it stays.
        QThread::msleep(400);
        EXPECT_TRUE(showsExactly(drawn(c.seed, c.permille))) << "the animation stopped";
    }
}

// Milliseconds until the window answers a window manager's ping (what the
// user waits before it paints or takes a key again), -1 for never.
int ping(const QString &display, const QString &windowId, int timeout = 10000)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    p.setProcessEnvironment(env);
    p.start(WM_PING_PROGRAM, {windowId, QString::number(timeout)});
    if (!p.waitForFinished(timeout + 5000) || p.exitCode() != 0)
        return -1;
    return p.readAllStandardOutput().trimmed().toInt();
}

// How long the window takes to answer a window manager's ping, in
// milliseconds: what the user waits before it paints or takes a key again.
// Nothing holds the window on a file: a FIFO nobody writes to, named on the
// command line or on the clipboard, is refused at once.
TEST_F(EndToEnd, AFifoNeverHoldsTheWindow)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.rle");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo), 0600), 0);
    shutdown();
    launch("1920x1080", {}, {fifo});
    const auto answersAtOnce = [this] {
        const int ms = ping(display, windowId);
        return ms >= 0 && ms < 2000
            ? ::testing::AssertionSuccess()
            : ::testing::AssertionFailure() << "the window answered after " << ms << " ms";
    };
    EXPECT_TRUE(answersAtOnce()) << "named on the command line";
    struct Case {
        const char *target;
        QByteArray data;
    };
    const Case cases[] = {
        {"text/uri-list", QUrl::fromLocalFile(fifo).toEncoded() + "\r\n"},
        {"UTF8_STRING", QFile::encodeName(fifo) + "\n"},
        {"x-special/gnome-copied-files", "copy\n" + QUrl::fromLocalFile(fifo).toEncoded()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        offer(c.target, c.data);
        key("ctrl+v");
        EXPECT_TRUE(answersAtOnce()) << "named on the clipboard";
    }
}

// A program that holds the clipboard and never answers costs one of Qt's
// waits of five seconds on Ctrl+V, not one for each question asked of it:
// it is asked one question and, once that goes unanswered, no other. (How
// long the window waited is printed, not held to a bound.)
TEST_F(EndToEnd, ASilentClipboardOwnerCostsOneWait)
{
    QProcess owner;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    owner.setProcessEnvironment(env);
    owner.start(SILENT_OWNER_PROGRAM);
    ASSERT_TRUE(owner.waitForReadyRead(5000)) << "the silent owner did not take the clipboard";
    QElapsedTimer held;
    held.start();
    key("ctrl+v");
    const int answered = ping(display, windowId, 20000);
    const qint64 total = held.elapsed();
    std::printf("the window answered %d ms after Ctrl+V was sent (%lld ms in all)\n", answered,
        static_cast<long long>(total));
    EXPECT_GE(answered, 0);
    owner.kill();
    owner.waitForFinished(5000);
    // What the owner was asked before the window answered again.
    QStringList asked = QString::fromLocal8Bit(owner.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    asked.removeAll(QStringLiteral("ready"));
    EXPECT_EQ(asked.size(), 1) << asked.join(", ").toStdString();
}

// A text longer than any pattern the reader takes is refused on Ctrl+V
// before it is transferred: its owner is asked how long it is (a long text
// is announced as INCR, with its size), and none of its chunks is taken.
// Where the owner gives no size (xclip gives none), the chunks are counted
// as they come, and no more are taken than pass the limit.
TEST_F(EndToEnd, ALongClipboardTextIsRefusedBeforeItIsTransferred)
{
    struct Case {
        QStringList arguments;
        int mostChunks; // of 1024 of 64 KiB sent: 17 pass 1 MiB, and taking the 17th asks for an 18th
    };
    const Case cases[] = {{{QString::number(64 << 20)}, 0}, {{QString::number(64 << 20), "--no-size"}, 18}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // A program of its own for each, with no message of the last one.
        shutdown();
        launch();
        QProcess owner;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        owner.setProcessEnvironment(env);
        owner.start(LARGE_OWNER_PROGRAM, c.arguments);
        ASSERT_TRUE(owner.waitForReadyRead(5000)) << "the owner did not take the clipboard";
        key("ctrl+v");
        // The refusal: a message box beside the window, both named tavik.
        bool told = false;
        for (int i = 0; i < 200 && !told; ++i) {
            told = x("xdotool", {"search", "--onlyvisible", "--name", "^tavik$"})
                       .split('\n', Qt::SkipEmptyParts)
                       .size()
                == 2;
            if (!told)
                QThread::msleep(100);
        }
        EXPECT_TRUE(told) << "no message";
        owner.kill();
        owner.waitForFinished(5000);
        const QStringList said
            = QString::fromLocal8Bit(owner.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(said.contains("asked UTF8_STRING")) << said.join(", ").toStdString();
        EXPECT_LE(said.count("chunk"), c.mostChunks) << "chunks taken";
    }
}

} // namespace
