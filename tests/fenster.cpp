/*
 * Helpers that drive the real main window and check its picture, and the entry point of the test
 * program. oeffnen has to run first, since the other helpers reach the window through frmMain.
 * maus delivers events straight to the grid in the grid's own coordinates, which mitte supplies,
 * and bildZeigtA compares a screen grab with the field A pixel by pixel.
 */
#include "fenster.h"

#include "unittavik.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

using namespace unittavik;

namespace fenster {

namespace {
QStringList *gesammelt = nullptr;

void sammleWarnungen(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        *gesammelt << text;
}
} // namespace

void oeffnen(QStringList &warnungen)
{
    gesammelt = &warnungen;
    const auto alt = qInstallMessageHandler(sammleWarnungen);
    frmMain = new TfrmMain;
    // The old handler returns before the pointer is cleared, as sammleWarnungen writes through it
    // unchecked; warnings from show are no longer collected.
    qInstallMessageHandler(alt);
    gesammelt = nullptr;
    frmMain->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frmMain));
}

QImage bildschirm() { return frmMain->screen()->grabWindow(frmMain->winId()).toImage(); }

::testing::AssertionResult bildZeigtA()
{
    const QImage bild = bildschirm().convertToFormat(QImage::Format_RGB32);
    const TDrawGrid *grid = frmMain->Spielfeld;
    const QPoint o = grid->mapTo(frmMain, grid->cellRect(0, 0).topLeft());
    const QRgb silber = qRgb(192, 192, 192);
    for (int c = 0; c < Spalten; ++c)
        for (int r = 0; r < Zeilen; ++r) {
            const QRgb farbe = A(c + 1, r + 1) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            for (int dx = 0; dx < 10; ++dx)
                for (int dy = 0; dy < 20; ++dy) {
                    // Each cell takes 10 x 20 pixels, its last column and row being grid line:
                    // cell (2, 1) starts at (20, 20) from the origin, with lines at x 29 and y 39.
                    const QRgb soll = dx == 9 || dy == 19 ? silber : farbe;
                    const QRgb ist = bild.pixel(o.x() + c * 10 + dx, o.y() + r * 20 + dy);
                    if (ist != soll)
                        return ::testing::AssertionFailure()
                            << "cell (" << c << ", " << r << ") pixel (" << dx << ", " << dy << ") is "
                            << std::hex << ist << ", not " << soll << "; A holds " << A(c + 1, r + 1);
                }
        }
    return ::testing::AssertionSuccess();
}

void maus(QEvent::Type typ, QPoint pos, Qt::MouseButton knopf, Qt::MouseButtons gehalten)
{
    TDrawGrid *grid = frmMain->Spielfeld;
    QMouseEvent e(typ, pos, grid->mapToGlobal(pos), knopf, gehalten, Qt::NoModifier);
    QApplication::sendEvent(grid, &e);
}

QPoint mitte(int c, int r) { return frmMain->Spielfeld->cellRect(c, r).center(); }

} // namespace fenster

// The window tests run on the offscreen platform unless told otherwise.
int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform plugin while being constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
