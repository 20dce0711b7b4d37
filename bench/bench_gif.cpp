// "Animation speichern" as the window does it, at whatever scale Qt is given
// (QT_SCALE_FACTOR): the time from the command to the file on disk, the
// process's peak resident memory meanwhile, and the file's size against
// what gifsicle -O3 makes of the same file, where gifsicle is installed.
//
//   BM_LongRun     a field whose run lasts 171 generations, at 40 ms
//   BM_RandomRun   random field 2026 (ZUFALL's seed), at 160 ms a frame
//
// Counters: frames, bytes, gifsicle_O3 (bytes; 0 without gifsicle) and the
// ratio of the two, gifsicle_U_O3 and ratio_U the same for gifsicle's own
// encoding of every frame (-U, then -O3), peak_MiB, the peak resident set
// since the save began (the process's own, Qt and the window included),
// and longest_wait_ms, the longest the window's event loop went without
// coming round meanwhile.
#include "fieldcommands.h"
#include "generations.h"
#include "longrun.h"
#include "umain.h"
#include "unittavik.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace unittavik;

namespace {

// The peak resident set is counted afresh from here (Linux's clear_refs).
void resetPeak()
{
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double peakMiB()
{
    QFile status("/proc/self/status");
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// What gifsicle -O3 makes of the file, in bytes, and of the file with
// every frame made whole again first (-U), so that gifsicle encodes each
// one itself; 0 where gifsicle is not there.
double gifsicleBytes(const QString &path, bool whole)
{
    if (QStandardPaths::findExecutable("gifsicle").isEmpty())
        return 0;
    QString in = path;
    if (whole) {
        in = path + ".U.gif";
        if (QProcess::execute("gifsicle", {"-U", path, "-o", in}) != 0)
            return 0;
    }
    const QString out = in + ".O3.gif";
    if (QProcess::execute("gifsicle", {"-O3", in, "-o", out}) != 0)
        return 0;
    return double(QFileInfo(out).size());
}

void save(benchmark::State &state, const RAUM &start, int interval)
{
    auto *frmMain = new TfrmMain;
    frmMain->show();
    if (!QTest::qWaitForWindowExposed(frmMain))
        state.SkipWithError("the window was never shown");
    frmMain->btnStoppClick();
    frmMain->tmrAnimation->setInterval(interval);
    frmMain->session.change([&] { copyField(start, A); });
    QTemporaryDir folder;
    const QString path = folder.filePath("run.gif");
    double peak = 0;
    // The longest the event loop went without coming round, as a timer
    // that wants to run every millisecond sees it.
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
    for (auto _ : state) {
        resetPeak();
        QSignalSpy saved(frmMain->commands, &TFieldCommands::animationSaved);
        sinceTick.start();
        tick.start(1);
        if (!frmMain->commands->saveAnimation(path) || !saved.wait(600000) || !saved.first().first().toBool())
            state.SkipWithError("the animation was not saved");
        tick.stop();
        peak = std::max(peak, peakMiB());
    }
    const double bytes = double(QFileInfo(path).size()), smallest = gifsicleBytes(path, false);
    const double wholeSmallest = gifsicleBytes(path, true);
    state.counters["frames"] = double(generationsToShow(start).size());
    state.counters["bytes"] = bytes;
    state.counters["gifsicle_O3"] = smallest;
    state.counters["ratio"] = smallest > 0 ? bytes / smallest : 0;
    state.counters["gifsicle_U_O3"] = wholeSmallest;
    state.counters["ratio_U"] = wholeSmallest > 0 ? bytes / wholeSmallest : 0;
    state.counters["longest_wait_ms"] = double(longest);
    state.counters["peak_MiB"] = peak;
    delete frmMain;
}

void BM_LongRun(benchmark::State &state) { save(state, longRun(), 40); }
BENCHMARK(BM_LongRun)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RandomRun(benchmark::State &state)
{
    RAUM start;
    ZUFALL(start, 2026);
    save(state, start, 160);
}
BENCHMARK(BM_RandomRun)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
