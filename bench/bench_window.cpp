// One tick of the animation as the window does it: the step, the copy and
// the paint, on whatever platform Qt is given (offscreen, or xcb in an X
// server), for fields of which the step changes a given share of the cells;
// and a random field's run saved as an animated GIF.
#include "animationexport.h"
#include "fieldcommands.h"
#include "generations.h"
#include "umain.h"
#include "unittavik.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace unittavik;

namespace {

// A field that the step changes in about the given percentage of its
// cells. Up to 10 % these are single live cells three apart, each of which
// dies, alone, scattered over the field; beyond, vertical stripes one cell
// wide over part of the width, every cell of which flips.
RAUM changingField(int percent)
{
    RAUM field;
    clearField(field);
    const int cells = Columns * Rows * percent / 100;
    if (percent <= 10) {
        int placed = 0;
        for (int y = 1; y + 2 <= Rows && placed < cells; y += 3)
            for (int x = 1; x + 2 <= Columns && placed < cells; x += 3, ++placed)
                field(x, y) = true;
    } else {
        const int stripes = percent >= 100 ? Columns : Columns * percent / 100;
        for (int x = 1; x <= stripes; x += 2)
            for (int y = 1; y <= Rows; ++y)
                field(x, y) = true;
    }
    return field;
}

// Back to back, every paint also waits for the display to take the
// previous one; paced, the display gets two milliseconds between ticks, as
// it gets forty in the animation, and the figure is the window's own work.
void BM_Auswerten(benchmark::State &state)
{
    const int percent = static_cast<int>(state.range(0));
    const bool paced = state.range(1) != 0;
    frmMain = new TfrmMain;
    frmMain->show();
    if (!QTest::qWaitForWindowExposed(frmMain))
        state.SkipWithError("the window was never shown");
    frmMain->tmrAnimation->stop();
    const RAUM field = changingField(percent);
    SPIEL(field, B);
    int changed = 0;
    for (int i = 0; i < Columns * Rows; ++i)
        changed += field.cells[i] != B.cells[i];
    for (auto _ : state) {
        // The same field again each time; what the picture shows of it
        // does not matter here.
        state.PauseTiming();
        copyField(field, A);
        if (paced)
            QThread::usleep(2000);
        state.ResumeTiming();
        frmMain->Auswerten();
    }
    state.counters["changed"] = changed;
    frmMain->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
// A fixed count: a tick that changes nothing takes microseconds, and a
// count grown to fill the usual half second would sleep for minutes paced.
BENCHMARK(BM_Auswerten)
    ->ArgNames({"percent", "paced"})
    ->ArgsProduct({{0, 1, 10, 50, 100}, {0, 1}})
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);

// A tick as the event loop pays for it: the tick, then the paints it left
// for later, the run panel's among them (its lines and the plot's new
// segment). The field alternates with one that has a cell more, so that the
// panel's counts change at every tick, as in a run. With panel 0 the panel
// is hidden, and the tick costs what it cost before the panel came, but for
// the run's record (well under a microsecond).
void BM_TickWithPanel(benchmark::State &state)
{
    const int percent = static_cast<int>(state.range(0));
    const bool panel = state.range(1) != 0;
    frmMain = new TfrmMain;
    frmMain->pnlRun->setVisible(panel);
    frmMain->show();
    if (!QTest::qWaitForWindowExposed(frmMain))
        state.SkipWithError("the window was never shown");
    frmMain->tmrAnimation->stop();
    QCoreApplication::sendPostedEvents();
    RAUM fields[2] = {changingField(percent), changingField(percent)};
    fields[1](Columns, Rows) = !fields[1](Columns, Rows);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        copyField(fields[++i % 2], A);
        state.ResumeTiming();
        frmMain->Auswerten();
        QCoreApplication::sendPostedEvents();
    }
    frmMain->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_TickWithPanel)
    ->ArgNames({"percent", "panel"})
    ->ArgsProduct({{0, 10}, {0, 1}})
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);

// "Animation speichern" of a random field: its generations, their
// pictures and the GIF, written to a file; the size is a counter.
void BM_SaveAnimation(benchmark::State &state)
{
    frmMain = new TfrmMain;
    frmMain->show();
    if (!QTest::qWaitForWindowExposed(frmMain))
        state.SkipWithError("the window was never shown");
    frmMain->btnStoppClick();
    QTemporaryDir folder;
    const QString path = folder.filePath("run.gif");
    ZUFALL(A, 2026);
    for (auto _ : state) {
        QSignalSpy saved(frmMain->commands, &TFieldCommands::animationSaved);
        if (!frmMain->commands->saveAnimation(path) || !saved.wait(600000) || !saved.first().first().toBool())
            state.SkipWithError("the animation was not saved");
    }
    state.counters["frames"] = double(generationsToShow(A).size());
    state.counters["bytes"] = double(QFileInfo(path).size());
    frmMain->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_SaveAnimation)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
