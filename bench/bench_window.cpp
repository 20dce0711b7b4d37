// One tick of the animation as the window does it: the step, the copy and
// the full repaint of all 1920 cells, on whatever platform Qt is given
// (offscreen, or xcb in an X server).
#include "umain.h"
#include "unittavik.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace unittavik;

namespace {

// Back to back, every repaint also waits for the display to take the
// previous one; paced, the display gets two milliseconds between ticks, as
// it gets forty in the animation, and the figure is the window's own work.
void BM_Auswerten(benchmark::State &state)
{
    const bool paced = state.range(0) != 0;
    frmMain = new TfrmMain;
    frmMain->show();
    if (!QTest::qWaitForWindowExposed(frmMain))
        state.SkipWithError("the window was never shown");
    frmMain->tmrAnimation->stop();
    for (auto _ : state) {
        // Fresh noise each time, so every cell may change.
        state.PauseTiming();
        ZUFALL(A, static_cast<std::uint32_t>(state.iterations()));
        if (paced)
            QThread::usleep(2000);
        state.ResumeTiming();
        frmMain->Auswerten();
    }
    frmMain->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_Auswerten)->ArgName("paced")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
