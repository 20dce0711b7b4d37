// A long random walk of user actions on the window, in any order and in both
// timer states: left, right and middle presses, drags, double clicks, keys,
// wheel turns, the five buttons by mouse and by mnemonic, and timer ticks.
// After every action the field A, the timer and the grid's current cell are
// held to a plain model the test keeps itself, and every so often the picture
// is held to A. Now and then the window is closed, by one close request or a
// burst of them, and a new one opened: the close must stop the ticks and
// free every ring node exactly once.
//
// TAVIK_SEEDS (seeds, comma-separated) and TAVIK_ACTIONS (actions per seed)
// replace the fixed seeds and length; scripts/soak runs long walks that way.
#include "heapwatch.h"
#include "model.h"
#include "unittavik.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace unittavik;
using model::equal;
using windowtest::mouse;
using windowtest::pictureShowsA;

// The heap while a window closes: how often each ring node is freed. An
// address the allocator hands out again is watched no further. Fixed arrays,
// so keeping the record allocates nothing itself.
namespace {
constexpr int NodeCount = Columns + Rows;
struct {
    void *address[NodeCount];
    int freed[NodeCount];
    bool reused[NodeCount];
} watch;

int watchedIndex(void *p)
{
    for (int k = 0; k < NodeCount; ++k)
        if (watch.address[k] == p)
            return k;
    return -1;
}
} // namespace

// The hooks of the heap watch.
static void noteAllocation(void *p, std::size_t) noexcept
{
    if (const int k = watchedIndex(p); k >= 0)
        watch.reused[k] = true;
}
static void noteFree(void *p) noexcept
{
    if (const int k = watchedIndex(p); k >= 0 && !watch.reused[k])
        ++watch.freed[k];
}

namespace {

// What the window must hold after each action, worked out without it.
struct Model {
    RAUM a; // the field
    bool running = true; // the animation
    QPoint current {0, 0}; // the grid's current cell
    int wheelEighths = 0; // wheel eighths not yet a whole notch
    bool dragging = false; // the left button went down on the grid
    QPoint dragPos; // where the grid last saw the pointer with it held

    // A cell the grid selects is inverted and becomes current.
    void select(QPoint cell)
    {
        a(cell.x() + 1, cell.y() + 1) = !a(cell.x() + 1, cell.y() + 1);
        current = cell;
    }
};

// The cell under a point of the grid: the cells start inside its two-pixel
// border, 10 x 20 pixels each; (-1, -1) off the cells.
QPoint cellAt(QPoint p)
{
    const int x = p.x() - 2, y = p.y() - 2;
    if (x < 0 || y < 0 || x >= Columns * 10 || y >= Rows * 20)
        return {-1, -1};
    return {x / 10, y / 20};
}

// The cells, on the grid or off it, that the straight path from a to b
// passes through after a's own, in the order it comes into them. Each
// position stands for the centre of its pixel. Every cell near the path is
// clipped against it: the path passes through a cell when some stretch of
// it lies strictly inside, so running exactly through a corner touches
// neither cell beside the corner.
std::vector<QPoint> cellsAlong(QPoint a, QPoint b)
{
    const double ax = a.x() - 2 + 0.5, ay = a.y() - 2 + 0.5; // from the cells' top left corner
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // The stretch of the path, as a share of it from 0 to 1, whose one
    // coordinate lies strictly between low and high.
    const auto clip = [](double start, double d, double low, double high, double &from, double &to) {
        if (d == 0) {
            if (start <= low || start >= high)
                to = -1;
            return;
        }
        const double t1 = (low - start) / d, t2 = (high - start) / d;
        from = std::max(from, std::min(t1, t2));
        to = std::min(to, std::max(t1, t2));
    };
    std::vector<std::pair<double, QPoint>> entries;
    const int c0 = int(std::floor(std::min(ax, ax + dx) / 10)),
              c1 = int(std::floor(std::max(ax, ax + dx) / 10));
    const int r0 = int(std::floor(std::min(ay, ay + dy) / 20)),
              r1 = int(std::floor(std::max(ay, ay + dy) / 20));
    const QPoint own(int(std::floor(ax / 10)), int(std::floor(ay / 20)));
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) {
            double from = 0, to = 1;
            clip(ax, dx, 10.0 * c, 10.0 * c + 10, from, to);
            clip(ay, dy, 20.0 * r, 20.0 * r + 20, from, to);
            if (from < to && QPoint(c, r) != own)
                entries.emplace_back(from, QPoint(c, r));
        }
    std::sort(entries.begin(), entries.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    std::vector<QPoint> cells;
    for (const auto &entry : entries)
        cells.push_back(entry.second);
    return cells;
}

std::string text(QPoint p) { return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()).toStdString(); }

// Counts the timer events that reach the timer where none may: while the
// model says it is stopped, and after the window has closed. It swallows them,
// so that the walk can report the fault instead of stepping released rings.
class TickGuard : public QObject {
public:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::Timer)
            return false;
        if (closed)
            ++afterClose;
        else if (!running())
            ++whileStopped;
        else
            return false;
        return true;
    }

    std::function<bool()> running;
    bool closed = false;
    int afterClose = 0;
    int whileStopped = 0;
};

std::vector<std::uint32_t> seeds()
{
    std::vector<std::uint32_t> s;
    const std::string list = qEnvironmentVariable("TAVIK_SEEDS").toStdString();
    for (std::size_t i = 0; i < list.size();) {
        const std::size_t comma = std::min(list.find(',', i), list.size());
        s.push_back(static_cast<std::uint32_t>(std::stoul(list.substr(i, comma - i))));
        i = comma + 1;
    }
    return s.empty() ? std::vector<std::uint32_t> {1, 2, 3, 4} : s;
}

int actionCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TAVIK_ACTIONS", &ok);
    return ok && n > 0 ? n : 4000;
}

class RandomWalk : public ::testing::TestWithParam<std::uint32_t> {
protected:
    void SetUp() override
    {
        rng.seed(GetParam());
        tickGuard.running = [this] { return m.running; };
        openWindow();
    }

    void TearDown() override
    {
        if (frmMain)
            closeWindow(false);
    }

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    template <typename T> T oneOf(std::initializer_list<T> options)
    {
        return options.begin()[uniform(0, int(options.size()) - 1)];
    }

    void openWindow()
    {
        QStringList warnings;
        windowtest::open(warnings);
        ASSERT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        grid = frmMain->Spielfeld;
        frmMain->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
        frmMain->tmrAnimation->installEventFilter(&tickGuard);
        // After the window's own handler: every tick the window takes, the
        // model takes too. Ticks before this changed nothing, since an empty
        // field steps to an empty field.
        QObject::connect(
            frmMain->tmrAnimation, &QTimer::timeout, &tickGuard, [this] { m.a = model::step(m.a); });
        tickGuard.closed = false;
        m = Model {};
        clearField(m.a);
        held = Qt::NoButton;
        last = {0, 0};
    }

    // Closes the window, holds the ring release and the timer to account,
    // and opens a new window when asked to.
    std::string closeWindow(bool reopen)
    {
        windowtest::deliverEvents();
        EXPECT_TRUE(pictureShowsA()) << "before the close";
        ZAHL p = XA;
        for (int k = 0; k < Columns; ++k, p = p->N)
            watch.address[k] = p;
        p = YA;
        for (int k = 0; k < Rows; ++k, p = p->N)
            watch.address[Columns + k] = p;
        std::fill(std::begin(watch.freed), std::end(watch.freed), 0);
        std::fill(std::begin(watch.reused), std::end(watch.reused), false);
        const QPointer<QTimer> timer = frmMain->tmrAnimation;
        const bool wasRunning = timer->isActive();

        // One close request, or a burst of them before the window has gone:
        // from the program itself, or from the window system, as a window
        // manager sends one.
        const int requests = oneOf({1, 1, 2, 3});
        bool closeAccepted = false;
        heapwatch::onAllocate = noteAllocation;
        heapwatch::onFree = noteFree;
        for (int i = 0; i < requests; ++i) {
            if (uniform(0, 1)) {
                QCloseEvent e;
                QCoreApplication::sendEvent(frmMain->windowHandle(), &e);
                closeAccepted = closeAccepted || e.isAccepted();
            } else {
                closeAccepted = frmMain->close() || closeAccepted;
            }
        }
        heapwatch::onAllocate = nullptr;
        heapwatch::onFree = nullptr;
        tickGuard.closed = true;

        EXPECT_TRUE(closeAccepted);
        int notOnce = 0;
        for (int k = 0; k < NodeCount; ++k)
            notOnce += watch.freed[k] != 1;
        EXPECT_EQ(notOnce, 0) << "ring nodes not freed exactly once";
        EXPECT_TRUE(timer.isNull() || !timer->isActive()) << "the timer runs on after the close";
        // Over three intervals: a tick that was coming has come.
        QTest::qWait(130);
        EXPECT_EQ(tickGuard.afterClose, 0) << "ticks after the rings were released";
        EXPECT_TRUE(windowtest::close());
        if (reopen)
            openWindow();
        return std::to_string(requests) + " close requests, the timer "
            + (wasRunning ? "running" : "stopped");
    }

    // What the field, the timer and the grid must be after an action.
    ::testing::AssertionResult matchesModel() const
    {
        if (!equal(A, m.a)) {
            auto f = ::testing::AssertionFailure() << "A differs from the model at";
            int n = 0;
            for (int x = 1; x <= Columns && n < 6; ++x)
                for (int y = 1; y <= Rows && n < 6; ++y)
                    if (A(x, y) != m.a(x, y)) {
                        f << " [" << x << ", " << y << "]";
                        ++n;
                    }
            return f;
        }
        if (frmMain->running() != m.running)
            return ::testing::AssertionFailure()
                << "the animation is " << (m.running ? "stopped" : "running");
        // While the animation runs the timer may sleep, but only on a field
        // the next tick would leave as it is: otherwise that tick is lost.
        const bool ticking = frmMain->tmrAnimation->isActive();
        if (!m.running && ticking)
            return ::testing::AssertionFailure() << "the timer runs while the animation is stopped";
        if (m.running && !ticking && !equal(model::step(m.a), m.a))
            return ::testing::AssertionFailure() << "the timer sleeps on a field that the next tick changes";
        if (grid->currentCell() != m.current)
            return ::testing::AssertionFailure()
                << "current cell " << text(grid->currentCell()) << ", not " << text(m.current);
        if (tickGuard.whileStopped)
            return ::testing::AssertionFailure() << tickGuard.whileStopped << " ticks while stopped";
        return ::testing::AssertionSuccess();
    }

    // A point of the grid: mostly inside a cell, now and then anywhere, the
    // border and what lies beyond the grid included.
    QPoint point()
    {
        if (uniform(0, 9) < 8)
            return {2 + 10 * uniform(0, Columns - 1) + uniform(0, 9),
                2 + 20 * uniform(0, Rows - 1) + uniform(0, 19)};
        return {uniform(-6, grid->width() + 6), uniform(-6, grid->height() + 6)};
    }

    // The left button went down on p, by a press or the second press of a
    // double click.
    void leftDown(QPoint p)
    {
        m.dragging = true;
        m.dragPos = p;
        if (const QPoint cell = cellAt(p); cell.x() >= 0)
            m.select(cell);
    }
    void leftUp() { m.dragging = false; }

    static const char *name(Qt::MouseButton k)
    {
        return k == Qt::LeftButton ? "left" : k == Qt::RightButton ? "right" : "middle";
    }

    std::string press()
    {
        const Qt::MouseButton button = oneOf({Qt::LeftButton, Qt::LeftButton, Qt::LeftButton, Qt::LeftButton,
            Qt::RightButton, Qt::MiddleButton});
        if (held & button)
            return release(button);
        const QPoint p = point();
        held |= button;
        mouse(QEvent::MouseButtonPress, p, button, held);
        if (button == Qt::LeftButton)
            leftDown(p);
        last = p;
        return std::string("press ") + name(button) + " at " + text(p);
    }

    std::string release(Qt::MouseButton button)
    {
        held &= ~button;
        mouse(QEvent::MouseButtonRelease, last, button, held);
        if (button == Qt::LeftButton)
            leftUp();
        return std::string("release ") + name(button);
    }

    std::string release()
    {
        for (Qt::MouseButton k : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            if (held & k)
                return release(k);
        return press();
    }

    std::string doubleClick()
    {
        if (held & Qt::LeftButton)
            return release(Qt::LeftButton);
        const QPoint p = point();
        // The second press arrives as a double click, which a widget takes
        // as another press.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}) {
            mouse(type, p, Qt::LeftButton, held | Qt::LeftButton);
            leftDown(p);
            mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, held);
            leftUp();
        }
        last = p;
        return "double click at " + text(p);
    }

    // Moves the pointer with whatever buttons are held: mostly to a
    // neighbouring cell or within the cell, now and then anywhere.
    std::string move()
    {
        QPoint p;
        switch (uniform(0, 7)) {
        case 0:
        case 1:
            p = last + QPoint(uniform(-3, 3), uniform(-3, 3));
            break;
        case 2:
            p = point();
            break;
        default:
            p = last + QPoint(10 * uniform(-1, 1), 20 * uniform(-1, 1))
                + QPoint(uniform(-2, 2), uniform(-2, 2));
        }
        mouse(QEvent::MouseMove, p, Qt::NoButton, held);
        // Every cell on the way counts as entered; one off the grid is left
        // again, and the next one on it is a new entry.
        if (m.dragging && (held & Qt::LeftButton)) {
            for (QPoint cell : cellsAlong(m.dragPos, p)) {
                if (cell.x() >= 0 && cell.x() < Columns && cell.y() >= 0 && cell.y() < Rows)
                    m.select(cell);
            }
            m.dragPos = p;
        }
        last = p;
        return "move to " + text(p);
    }

    std::string key()
    {
        const Qt::Key k = oneOf(
            {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp,
                Qt::Key_PageDown, Qt::Key_Space, Qt::Key_A, Qt::Key_Escape, Qt::Key_Return, Qt::Key_Tab});
        const Qt::KeyboardModifiers mod
            = oneOf({Qt::NoModifier, Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier});
        QTest::keyClick(grid, k, mod);
        const bool ctrl = mod & Qt::ControlModifier;
        int c = m.current.x(), r = m.current.y();
        switch (k) {
        case Qt::Key_Left:
            --c;
            break;
        case Qt::Key_Right:
            ++c;
            break;
        case Qt::Key_Up:
            --r;
            break;
        case Qt::Key_Down:
            ++r;
            break;
        case Qt::Key_Home:
            c = 0;
            r = ctrl ? 0 : r;
            break;
        case Qt::Key_End:
            c = Columns - 1;
            r = ctrl ? Rows - 1 : r;
            break;
        case Qt::Key_PageUp: // the grid shows every row: a page is all of them
            r = 0;
            break;
        case Qt::Key_PageDown:
            r = Rows - 1;
            break;
        default:
            return "key " + QKeySequence(k | mod).toString().toStdString() + " (no move)";
        }
        const QPoint to(std::clamp(c, 0, Columns - 1), std::clamp(r, 0, Rows - 1));
        // With Shift the current cell only moves.
        if (mod & Qt::ShiftModifier)
            m.current = to;
        else
            m.select(to);
        return "key " + QKeySequence(k | mod).toString().toStdString();
    }

    std::string wheel()
    {
        const int delta = oneOf({120, -120, 240, -240, 360, -360, 60, -60, 40, -40, 30, -30});
        const bool sideways = uniform(0, 9) == 0; // a sideways wheel turns no rows
        windowtest::wheel(last, delta, sideways, held);
        if (!sideways)
            for (m.wheelEighths += delta; m.wheelEighths >= 120 || m.wheelEighths <= -120;) {
                const int rowStep = m.wheelEighths > 0 ? -1 : 1; // turning away moves up
                m.wheelEighths += rowStep * 120;
                m.select({m.current.x(), std::clamp(m.current.y() + rowStep, 0, Rows - 1)});
            }
        return "wheel " + std::to_string(delta) + (sideways ? " sideways" : "");
    }

    // The five buttons, their mnemonics and what each does to the model.
    struct Button {
        QPushButton *TfrmMain::*button;
        Qt::Key mnemonic;
        const char *name;
    };
    static constexpr Button buttons[] = {
        {&TfrmMain::btnNext, Qt::Key_N, "Nächster Zeittakt"},
        {&TfrmMain::btnStart, Qt::Key_S, "Start"},
        {&TfrmMain::btnStopp, Qt::Key_P, "Stopp"},
        {&TfrmMain::btnLeer, Qt::Key_L, "leer"},
        {&TfrmMain::btnZufall, Qt::Key_Z, "Zufall"},
    };
    void apply(int k)
    {
        switch (k) {
        case 0:
            m.a = model::step(m.a);
            break;
        case 1:
            m.running = true;
            break;
        case 2:
            m.running = false;
            break;
        case 3:
            clearField(m.a);
            break;
        default: {
            // A draw the model cannot know; it must be whole cells.
            const auto *byte = reinterpret_cast<const unsigned char *>(A.cells);
            EXPECT_TRUE(std::all_of(byte, byte + sizeof A, [](unsigned char b) { return b <= 1; }));
            m.a = A;
        }
        }
    }

    std::string clickButton()
    {
        const int k = uniform(0, 4);
        QTest::mouseClick(frmMain->*buttons[k].button, Qt::LeftButton);
        apply(k);
        return std::string("click ") + buttons[k].name;
    }

    // Alt and a letter click the button at once, once for the press and
    // once for each key repeat while it is held.
    std::string mnemonic()
    {
        const int k = uniform(0, 4);
        const int repeats = oneOf({0, 0, 0, 1, 2, 5});
        const QString letter = QKeySequence(buttons[k].mnemonic).toString().toLower();
        for (int i = 0; i <= repeats; ++i) {
            QTest::simulateEvent(frmMain, true, buttons[k].mnemonic, Qt::AltModifier, letter, i > 0);
            apply(k);
        }
        QTest::simulateEvent(frmMain, false, buttons[k].mnemonic, Qt::AltModifier, letter, false);
        return std::string("mnemonic of ") + buttons[k].name + " and " + std::to_string(repeats) + " repeats";
    }

    // A tick of the running timer, delivered now; while it is stopped or
    // asleep, the pending events instead, among which no tick may be.
    std::string tick()
    {
        QTimer *timer = frmMain->tmrAnimation;
        if (!timer->isActive()) {
            QCoreApplication::processEvents();
            return m.running ? "events, asleep" : "events, stopped";
        }
        QTimerEvent e(timer->timerId());
        QCoreApplication::sendEvent(timer, &e);
        return "tick";
    }

    std::string wait()
    {
        QTest::qWait(45);
        return "wait 45 ms";
    }

    void walk(int count)
    {
        struct Action {
            int weight;
            std::function<std::string()> act;
        };
        const Action table[] = {
            {48, [&] { return press(); }},
            {8, [&] { return doubleClick(); }},
            {64, [&] { return move(); }},
            {32, [&] { return release(); }},
            {64, [&] { return key(); }},
            {32, [&] { return wheel(); }},
            {32, [&] { return clickButton(); }},
            {1, [&] { return mnemonic(); }},
            {80, [&] { return tick(); }},
            {2, [&] { return wait(); }},
            {1, [&] { return closeWindow(true); }},
        };
        int total = 0;
        for (const Action &a : table)
            total += a.weight;

        std::deque<std::string> recent; // the latest actions, for the report
        for (int i = 0; i < count; ++i) {
            int w = uniform(0, total - 1);
            const Action *a = table;
            while (w >= a->weight)
                w -= a++->weight;
            recent.push_back(std::to_string(i) + ": " + a->act());
            if (recent.size() > 25)
                recent.pop_front();
            // The event loop delivers what an action left pending mostly
            // before the next one, now and then after several.
            if (uniform(0, 3) != 0)
                windowtest::deliverEvents();
            EXPECT_TRUE(matchesModel());
            if (i % 64 == 63) {
                windowtest::deliverEvents();
                EXPECT_TRUE(pictureShowsA());
            }
            if (HasFailure()) {
                std::string trail;
                for (const std::string &s : recent)
                    trail += "  " + s + "\n";
                ADD_FAILURE() << "seed " << GetParam() << ", after action " << i << "; the last actions:\n"
                              << trail;
                return;
            }
        }
    }

    std::mt19937 rng;
    Model m;
    TickGuard tickGuard;
    TDrawGrid *grid = nullptr;
    Qt::MouseButtons held;
    QPoint last; // where the pointer was last
};

TEST_P(RandomWalk, EveryActionKeepsFieldPictureAndTimerTrue) { walk(actionCount()); }

INSTANTIATE_TEST_SUITE_P(Seed, RandomWalk, ::testing::ValuesIn(seeds()),
    [](const ::testing::TestParamInfo<std::uint32_t> &info) { return std::to_string(info.param); });

} // namespace
