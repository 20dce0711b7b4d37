#include "windowtest.h"

#include "gridpixels.h"
#include "model.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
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
    qInstallMessageHandler(previous);
    collected = nullptr;
    frmMain->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frmMain));
}

::testing::AssertionResult close()
{
    if (opened && opened->isVisible())
        opened->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmMain = nullptr;
    if (!opened.isNull())
        return ::testing::AssertionFailure() << "closing did not free the window";
    return ::testing::AssertionSuccess();
}

QImage screenshot() { return frmMain->screen()->grabWindow(frmMain->winId()).toImage(); }

::testing::AssertionResult pictureShowsA()
{
    const TDrawGrid *grid = frmMain->Spielfeld;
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
    QApplication::sendEvent(grid, &e);
}

void wheel(QPointF at, int delta, bool sideways, Qt::MouseButtons held)
{
    TDrawGrid *grid = frmMain->Spielfeld;
    QWheelEvent e(at, grid->mapToGlobal(at), QPoint(), sideways ? QPoint(delta, 0) : QPoint(0, delta), held,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid, &e);
}

QPoint centre(int c, int r) { return frmMain->Spielfeld->cellRect(c, r).center(); }

void click(int c, int r)
{
    mouse(QEvent::MouseButtonPress, centre(c, r), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, centre(c, r), Qt::LeftButton, Qt::NoButton);
}

Targets::Targets(TDrawGrid *grid)
    : start(A)
{
    m_connection = QObject::connect(
        grid, &TDrawGrid::selectCell, [this](int c, int r, bool &) { list.emplace_back(c, r); });
}

Targets::~Targets() { QObject::disconnect(m_connection); }

unittavik::RAUM Targets::expected() const
{
    unittavik::RAUM r = start;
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
    if (session && *session && !std::getenv("TAVIK_ATSPI_SESSION_BUS") && !listing) {
        std::vector<char *> args {const_cast<char *>(session)};
        args.insert(args.end(), argv, argv + argc);
        args.push_back(nullptr);
        execv(session, args.data());
        std::perror(session);
        return 1;
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TAVIK_OFFSCREEN_SCREEN);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
