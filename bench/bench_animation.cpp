// The animation as a user sees it: the window with its 40 ms timer running
// over a random field for ten seconds. Prints the generations per second,
// the CPU time of the whole process against the wall clock, and the peak
// resident memory.
#include "umain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

static double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    frmMain = new TfrmMain;
    frmMain->show();
    frmMain->btnZufallClick();

    const int seconds = 10;
    int ticks = 0;
    QObject::connect(frmMain->tmrAnimation, &QTimer::timeout, [&] { ++ticks; });
    QElapsedTimer wall;
    double cpu0 = 0;
    // Measure from the first tick on, so start-up is not counted.
    QTimer::singleShot(500, [&] {
        ticks = 0;
        wall.start();
        cpu0 = cpuSeconds();
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, [&] {
            const double s = static_cast<double>(wall.nsecsElapsed()) / 1e9;
            const double cpu = cpuSeconds() - cpu0;
            rusage r {};
            getrusage(RUSAGE_SELF, &r);
            std::printf(
                "platform %s: %.2f generations/s over %.1f s, CPU %.2f %% of one core, peak RSS %.1f MiB\n",
                qPrintable(QGuiApplication::platformName()), ticks / s, s, 100.0 * cpu / s,
                static_cast<double>(r.ru_maxrss) / 1024.0);
            frmMain->close();
        });
    });
    return app.exec();
}
