/*
 * Drives the main window from inside the test process. open builds it and catches what Qt reports
 * meanwhile, the input functions send events straight to its grid, pictureShowsA compares the
 * screen with the field A, and close checks that the window is really gone. The input and picture
 * functions reach the window through the global frmMain, so open has to come first. main prepares
 * the environment before QApplication is created, because Qt reads the platform from it at that
 * point.
 */
#include "windowtest.h"

#include "gridpixels.h"
#include "model.h"
#include "translation.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace unittavik;

namespace windowtest {

namespace {
// Qt takes a plain function as message handler, which cannot capture anything, so the caller's
// list reaches it through this pointer. It is set only while the handler is installed.
QStringList *collected = nullptr;
QPointer<TfrmMain> opened; // the window open made, until it is gone

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        *collected << text;
}
} // namespace

void open(QStringList &warnings)
{
    collected = &warnings;
    const auto previous = qInstallMessageHandler(collectWarnings);
    frmMain = new TfrmMain;
    opened = frmMain;
    // The earlier handler returns before the window is shown, so warnings holds messages from the
    // constructor alone, and the list may go away later without the handler writing to it.
    qInstallMessageHandler(previous);
    collected = nullptr;
    frmMain->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frmMain));
}

::testing::AssertionResult close()
{
    // A test may have closed or freed the window itself; the QPointer is null once the object is
    // destroyed.
    if (opened && opened->isVisible())
        opened->close();
    // A deleteLater waits for the event loop, which is not running here. Asking for this event
    // type by name carries the deletion out now, so the check below sees its result.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Fixture::TearDown skips close when frmMain is null, so a test may call close itself without
    // a second round.
    frmMain = nullptr;
    if (!opened.isNull())
        return ::testing::AssertionFailure() << "closing did not free the window";
    return ::testing::AssertionSuccess();
}

QImage screenshot() { return frmMain->screen()->grabWindow(frmMain->winId()).toImage(); }

::testing::AssertionResult pictureShowsA()
{
    const TDrawGrid *grid = frmMain->Spielfeld;
    // The screenshot begins at the window's corner, so the first cell's corner is translated from
    // grid to window coordinates.
    const QPoint origin = grid->mapTo(frmMain, grid->cellRect(0, 0).topLeft());
    const auto shown = gridpixels::fieldAt(screenshot(), origin, 1);
    if (!shown)
        return ::testing::AssertionFailure() << "the screen shows no clean grid";
    if (!model::equal(*shown, A))
        return ::testing::AssertionFailure() << "the screen shows\n"
                                             << model::text(*shown) << "where A holds\n"
                                             << model::text(A);
    return ::testing::AssertionSuccess();
}

void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    TDrawGrid *grid = frmMain->Spielfeld;
    QMouseEvent e(type, pos, grid->mapToGlobal(pos), button, held, Qt::NoModifier);
    // sendEvent returns after the grid has handled the event, so callers can check the outcome at
    // once.
    QApplication::sendEvent(grid, &e);
}

void wheel(QPointF at, int delta, bool sideways, Qt::MouseButtons held)
{
    TDrawGrid *grid = frmMain->Spielfeld;
    // The pixel delta stays empty and the turn goes into the angle delta: its x for sideways, its
    // y otherwise.
    QWheelEvent e(at, grid->mapToGlobal(at), QPoint(), sideways ? QPoint(delta, 0) : QPoint(0, delta), held,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid, &e);
}

QPoint centre(int c, int r) { return frmMain->Spielfeld->cellRect(c, r).center(); }

void click(int c, int r)
{
    // Qt expects the buttons held after the event: the press includes the left button, the release
    // no longer does.
    mouse(QEvent::MouseButtonPress, centre(c, r), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, centre(c, r), Qt::LeftButton, Qt::NoButton);
}

std::vector<Move> moves()
{
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // The keys are captured by value because the action outlives this call. The grid is looked
        // up when the action runs, so the list can be built before a window exists.
        return [k, m] { QTest::keyClick(frmMain->Spielfeld, k, m); };
    };
    // The pointer stays over cell (5, 5) even where the move starts elsewhere, as at the edges. A
    // delta of -120 leads one row down, -240 two.
    const auto turn = [](int delta) { return [delta] { wheel(centre(5, 5), delta); }; };
    return {
        {"right", {5, 5}, key(Qt::Key_Right), {6, 5}},
        {"left", {5, 5}, key(Qt::Key_Left), {4, 5}},
        {"up", {5, 5}, key(Qt::Key_Up), {5, 4}},
        {"down", {5, 5}, key(Qt::Key_Down), {5, 6}},
        {"left at the edge", {0, 7}, key(Qt::Key_Left), {0, 7}},
        {"right at the edge", {79, 7}, key(Qt::Key_Right), {79, 7}},
        {"up at the edge", {9, 0}, key(Qt::Key_Up), {9, 0}},
        {"down at the edge", {9, 23}, key(Qt::Key_Down), {9, 23}},
        {"home", {30, 7}, key(Qt::Key_Home), {0, 7}},
        {"end", {30, 7}, key(Qt::Key_End), {79, 7}},
        {"page up", {30, 7}, key(Qt::Key_PageUp), {30, 0}},
        {"page down", {30, 7}, key(Qt::Key_PageDown), {30, 23}},
        {"ctrl+home", {30, 7}, key(Qt::Key_Home, Qt::ControlModifier), {0, 0}},
        {"ctrl+end", {30, 7}, key(Qt::Key_End, Qt::ControlModifier), {79, 23}},
        {"wheel down", {5, 5}, turn(-120), {5, 6}},
        {"wheel up", {5, 5}, turn(120), {5, 4}},
        {"wheel down at the edge", {5, 23}, turn(-120), {5, 23}},
        {"wheel up at the edge", {5, 0}, turn(120), {5, 0}},
        {"two notches", {5, 5}, turn(-240), {5, 7}},
    };
}

Targets::Targets(TDrawGrid *grid)
    : start(A)
{
    m_connection = QObject::connect(
        grid, &TDrawGrid::selectCell, [this](int c, int r, bool &) { list.emplace_back(c, r); });
}

// The connected lambda holds this, so it must be cut before the object goes, as the grid may live
// longer.
Targets::~Targets() { QObject::disconnect(m_connection); }

unittavik::RAUM Targets::expected() const
{
    unittavik::RAUM r = start;
    // Grid cells count from 0 and the field from 1, so target (0, 0) inverts r(1, 1). A cell
    // recorded twice ends as it began.
    for (auto [c, row] : list)
        r(c + 1, row + 1) = !r(c + 1, row + 1);
    return r;
}

} // namespace windowtest

// The window tests run on the offscreen platform unless told otherwise, on
// a screen of 1920 x 1080 where the window opens where it always does (the
// platform's own screen is too small for it). Tests that need the
// accessibility bus name the script that makes a session with one in
// TAVIK_ATSPI_SESSION; the test program then starts itself again inside
// it, unless it is there already or only lists its tests.
int main(int argc, char **argv)
{
    const char *session = std::getenv("TAVIK_ATSPI_SESSION");
    const bool listing = std::any_of(
        argv + 1, argv + argc, [](const char *a) { return std::strcmp(a, "--gtest_list_tests") == 0; });
    // The second variable marks a run already inside the session; without that check the program
    // would restart itself forever.
    if (session && *session && !std::getenv("TAVIK_ATSPI_SESSION_BUS") && !listing) {
        std::vector<char *> args {const_cast<char *>(session)};
        // The script gets this program's whole command line as its arguments: {test, option}
        // becomes {session, test, option}, with the closing null that execv needs.
        args.insert(args.end(), argv, argv + argc);
        args.push_back(nullptr);
        execv(session, args.data());
        // execv returns only when it failed.
        std::perror(session);
        return 1;
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A platform chosen in any other form, such as xcb, is left as it is.
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TAVIK_OFFSCREEN_SCREEN);
    // What the window keeps between sessions goes to a folder of the run's
    // own, never to the user's configuration.
    QTemporaryDir config;
    // config is declared before app, so the folder outlives the application and is removed after
    // it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    // Qt's words in German, as the program has them.
    translation::installQtGerman();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
