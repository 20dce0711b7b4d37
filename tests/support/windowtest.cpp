#include "windowtest.h"

#include "unittavik.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

using namespace unittavik;

namespace windowtest {

namespace {
QStringList *collected = nullptr;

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
    qInstallMessageHandler(previous);
    collected = nullptr;
    frmMain->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frmMain));
}

QImage screenshot() { return frmMain->screen()->grabWindow(frmMain->winId()).toImage(); }

::testing::AssertionResult pictureShowsA()
{
    const QImage image = screenshot().convertToFormat(QImage::Format_RGB32);
    const TDrawGrid *grid = frmMain->Spielfeld;
    const QPoint o = grid->mapTo(frmMain, grid->cellRect(0, 0).topLeft());
    const QRgb silver = qRgb(192, 192, 192);
    for (int c = 0; c < Columns; ++c)
        for (int r = 0; r < Rows; ++r) {
            const QRgb colour = A(c + 1, r + 1) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            for (int dx = 0; dx < 10; ++dx)
                for (int dy = 0; dy < 20; ++dy) {
                    const QRgb expected = dx == 9 || dy == 19 ? silver : colour;
                    const QRgb actual = image.pixel(o.x() + c * 10 + dx, o.y() + r * 20 + dy);
                    if (actual != expected)
                        return ::testing::AssertionFailure()
                            << "cell (" << c << ", " << r << ") pixel (" << dx << ", " << dy << ") is "
                            << std::hex << actual << ", not " << expected << "; A holds " << A(c + 1, r + 1);
                }
        }
    return ::testing::AssertionSuccess();
}

void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    TDrawGrid *grid = frmMain->Spielfeld;
    QMouseEvent e(type, pos, grid->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(grid, &e);
}

QPoint centre(int c, int r) { return frmMain->Spielfeld->cellRect(c, r).center(); }

} // namespace windowtest

// The window tests run on the offscreen platform unless told otherwise, on
// a screen of 1920 x 1080 where the window opens where it always does (the
// platform's own screen is too small for it).
int main(int argc, char **argv)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TAVIK_OFFSCREEN_SCREEN);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
