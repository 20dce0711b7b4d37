// The animation as a user sees it: the window with its 40 ms timer running.
//
//   bench_animation still SECONDS    the empty field of start-up, which no
//                                    tick changes, from half a second on
//   bench_animation random SECONDS   random noise, from the click on
//                                    "Zufall" on
//
// Prints the generations per second, the CPU time of the process against
// the wall clock and its peak resident memory. Where TAVIK_XSERVER_PID names
// the X server's process, also the X server's CPU time and the bytes it read
// from its clients meanwhile: the pictures sent to it, where no shared memory
// carries them.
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

// The X server's CPU seconds and the bytes it has read, from /proc.
struct Server {
    double cpu = 0;
    double bytesRead = 0;
};

Server server(const QByteArray &pid)
{
    Server s;
    // The nanoseconds each of its threads has run, which the scheduler
    // counts more finely than the clock ticks of /proc/PID/stat.
    const QString tasks = "/proc/" + pid + "/task";
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + "/" + task + "/schedstat");
        if (schedstat.open(QIODevice::ReadOnly))
            s.cpu += schedstat.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    QFile io("/proc/" + pid + "/io");
    if (io.open(QIODevice::ReadOnly))
        for (const QByteArray &line : io.readAll().split('\n'))
            if (line.startsWith("rchar:"))
                s.bytesRead = line.mid(6).trimmed().toDouble();
    return s;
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
    double cpu0 = 0;
    Server server0;
    QTimer::singleShot(500, [&] {
        if (random)
            frmMain->btnZufallClick();
        ticks = 0;
        wall.start();
        cpu0 = cpuSeconds();
        if (!xserver.isEmpty())
            server0 = server(xserver);
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, [&] {
            const double s = static_cast<double>(wall.nsecsElapsed()) / 1e9;
            const double cpu = cpuSeconds() - cpu0;
            rusage r {};
            getrusage(RUSAGE_SELF, &r);
            std::printf("%s field, platform %s, %.1f s: %.2f generations/s, CPU %.3f %% of one core, peak RSS "
                        "%.1f MiB\n",
                random ? "random" : "still", qPrintable(QGuiApplication::platformName()), s, ticks / s,
                100.0 * cpu / s, static_cast<double>(r.ru_maxrss) / 1024.0);
            if (!xserver.isEmpty()) {
                const Server now = server(xserver);
                std::printf("the X server meanwhile: CPU %.3f %% of one core, read %.0f bytes/s\n",
                    100.0 * (now.cpu - server0.cpu) / s, (now.bytesRead - server0.bytesRead) / s);
            }
            frmMain->close();
        });
    });
    return app.exec();
}
