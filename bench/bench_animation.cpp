// The animation as a user sees it: the window with its 40 ms timer running.
//
//   bench_animation still SECONDS    the empty field of start-up, which no
//                                    tick changes, from half a second on
//   bench_animation random SECONDS   random noise, from the click on
//                                    "Zufall" on
//   bench_animation stripes SECONDS  vertical stripes one cell wide, every
//                                    cell of which flips at every tick
//
// Prints the generations per second, the wake-ups of the process (the
// context switches of all its threads) per second, the CPU time of the
// process against the wall clock, its peak resident memory and the bytes
// it wrote meanwhile,
// nearly all of them to the X server: the pictures sent there, where no
// shared memory carries them. Where TAVIK_XSERVER_PID names the X server's
// process, also the X server's CPU time.
#include "umain.h"
#include "unittavik.h"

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

// The context switches of this process's threads so far: each is a thread
// going to sleep or being woken.
double contextSwitches()
{
    double n = 0;
    for (const QString &task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status("/proc/self/task/" + task + "/status");
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("voluntary_ctxt_switches:")
                    || line.startsWith("nonvoluntary_ctxt_switches:"))
                    n += line.mid(line.indexOf(':') + 1).trimmed().toDouble();
    }
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const char *field = argc > 1 ? argv[1] : "still";
    const bool random = !std::strcmp(field, "random"), stripes = !std::strcmp(field, "stripes");
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
    const QByteArray xserver = qgetenv("TAVIK_XSERVER_PID");

    frmMain = new TfrmMain;
    frmMain->show();

    int ticks = 0;
    QObject::connect(frmMain->tmrAnimation, &QTimer::timeout, [&] { ++ticks; });
    QElapsedTimer wall;
    double cpu0 = 0, server0 = 0, written0 = 0, switches0 = 0;
    QTimer::singleShot(500, [&] {
        if (random)
            frmMain->btnZufallClick();
        // Every other column alive, as clicks would make it.
        bool accept = true;
        if (stripes)
            for (int c = 0; c < unittavik::Columns; c += 2)
                for (int r = 0; r < unittavik::Rows; ++r)
                    frmMain->SpielfeldSelectCell(c, r, accept);
        ticks = 0;
        wall.start();
        cpu0 = cpuSeconds();
        written0 = bytesWritten();
        switches0 = contextSwitches();
        if (!xserver.isEmpty())
            server0 = cpuSecondsOf(xserver);
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, [&] {
            const double s = static_cast<double>(wall.nsecsElapsed()) / 1e9;
            const double cpu = cpuSeconds() - cpu0, written = bytesWritten() - written0;
            const double switches = contextSwitches() - switches0;
            const double server = xserver.isEmpty() ? 0 : cpuSecondsOf(xserver) - server0;
            rusage r {};
            getrusage(RUSAGE_SELF, &r);
            std::printf(
                "%s field, platform %s, %.1f s: %.2f generations/s, %.2f wake-ups/s, CPU %.3f %% of one "
                "core, peak RSS %.1f MiB, wrote %.0f bytes/s\n",
                field, qPrintable(QGuiApplication::platformName()), s, ticks / s, switches / s,
                100.0 * cpu / s, static_cast<double>(r.ru_maxrss) / 1024.0, written / s);
            if (!xserver.isEmpty())
                std::printf("the X server meanwhile: CPU %.3f %% of one core\n", 100.0 * server / s);
            frmMain->close();
        });
    });
    return app.exec();
}
