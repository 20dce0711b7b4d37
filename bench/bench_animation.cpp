// The animation as a user sees it: the window with its 40 ms timer running.
//
//   bench_animation still SECONDS    the empty field of start-up, which no
//                                    tick changes, from half a second on
//   bench_animation random SECONDS   random noise, from the click on
//                                    "Zufall" on
//
// Prints the generations per second, the CPU time of the process against
// the wall clock, its peak resident memory and the bytes it wrote meanwhile,
// nearly all of them to the X server: the pictures sent there, where no
// shared memory carries them. Where TAVIK_XSERVER_PID names the X server's
// process, also the X server's CPU time.
#include "umain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The CPU seconds of a process's threads, which the scheduler counts in
// nanoseconds, more finely than the clock ticks of /proc/PID/stat.
double cpuSecondsOf(const QByteArray &pid)
{
    double seconds = 0;
    const QString tasks = "/proc/" + pid + "/task";
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + "/" + task + "/schedstat");
        if (schedstat.open(QIODevice::ReadOnly))
            seconds += schedstat.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return seconds;
}

// The bytes this process has written so far, to the X server among others.
double bytesWritten()
{
    QFile io("/proc/self/io");
    if (io.open(QIODevice::ReadOnly))
        for (const QByteArray &line : io.readAll().split('\n'))
            if (line.startsWith("wchar:"))
                return line.mid(6).trimmed().toDouble();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool random = argc > 1 && !std::strcmp(argv[1], "random");
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
    const QByteArray xserver = qgetenv("TAVIK_XSERVER_PID");

    frmMain = new TfrmMain;
    frmMain->show();

    int ticks = 0;
    QObject::connect(frmMain->tmrAnimation, &QTimer::timeout, [&] { ++ticks; });
    QElapsedTimer wall;
    double cpu0 = 0, server0 = 0, written0 = 0;
    QTimer::singleShot(500, [&] {
        if (random)
            frmMain->btnZufallClick();
        ticks = 0;
        wall.start();
        cpu0 = cpuSeconds();
        written0 = bytesWritten();
        if (!xserver.isEmpty())
            server0 = cpuSecondsOf(xserver);
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, [&] {
            const double s = static_cast<double>(wall.nsecsElapsed()) / 1e9;
            const double cpu = cpuSeconds() - cpu0, written = bytesWritten() - written0;
            const double server = xserver.isEmpty() ? 0 : cpuSecondsOf(xserver) - server0;
            rusage r {};
            getrusage(RUSAGE_SELF, &r);
            std::printf(
                "%s field, platform %s, %.1f s: %.2f generations/s, CPU %.3f %% of one core, peak RSS "
                "%.1f MiB, wrote %.0f bytes/s\n",
                random ? "random" : "still", qPrintable(QGuiApplication::platformName()), s, ticks / s,
                100.0 * cpu / s, static_cast<double>(r.ru_maxrss) / 1024.0, written / s);
            if (!xserver.isEmpty())
                std::printf("the X server meanwhile: CPU %.3f %% of one core\n", 100.0 * server / s);
            frmMain->close();
        });
    });
    return app.exec();
}
