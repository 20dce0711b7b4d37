// The start-up of a window, from the process's start to the window shown
// and painted, then gone: the program's main window, or a bare Qt window
// with five buttons as the measure of what any Qt window costs.
//
//   bench_startup tavik|bare
//
// Prints nothing; run-benchmarks times whole processes of each.
#include "umain.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <cstring>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
    std::unique_ptr<QWidget> window;
    if (bare) {
        window = std::make_unique<QWidget>();
        window->resize(1236, 621);
        for (int i = 0; i < 5; ++i)
            (new QPushButton(QStringLiteral("Knopf %1").arg(i), window.get()))
                ->setGeometry(8 + 100 * i, 575, 89, 33);
    } else {
        frmMain = new TfrmMain;
        frmMain->setAttribute(Qt::WA_DeleteOnClose, false);
        window.reset(frmMain);
    }
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return 1;
    QCoreApplication::processEvents();
    if (!bare)
        frmMain->FormClose();
    return 0;
}
