// A synchronous repaint of the field grid against a plain widget of the same
// size that fills 1920 rectangles, in one run on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QWindow>

#include <vector>

#include "ratio_reporter.h"
#include "umain.h"
#include "unittavrin.h"

namespace {

// repaint() paints nothing until the window is on screen.
void showExposed(QWidget& widget)
{
    widget.show();
    while (!widget.windowHandle() || !widget.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class PlainCells : public QWidget {
public:
    PlainCells() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int row = 0; row < 24; ++row)
            for (int col = 0; col < 80; ++col)
                painter.fillRect(col * 10, row * 20, 10, 20, QColor::fromRgb(((col + row) & 1) ? 0xFF0000 : 0x00FF00));
    }
};

// The main window on screen, standing still, showing a random field.
struct StillWindow {
    StillWindow()
    {
        window.btnStoppClick();
        showExposed(window);
        tavrin::Zufall(tavrin::A);
    }
    TfrmMain window;
};

// Every cell drawn; the same field each time, so nothing goes on screen.
void BM_SpielfeldRepaint(benchmark::State& state)
{
    StillWindow still;
    for (auto _ : state)
        still.window.Spielfeld->repaintNow();
}
BENCHMARK(BM_SpielfeldRepaint);

// Every cell drawn, and every cell changed since the last time: two random
// fields in turn, all of whose cells differ.
void BM_SpielfeldRepaintAllChanged(benchmark::State& state)
{
    StillWindow still;
    tavrin::Raum fields[2];
    tavrin::Zufall(fields[0]);
    for (int i = 0; i < 1920; ++i)
        fields[1].bytes[i] = tavrin::S((fields[0].bytes[i] + 1) % 16);
    int turn = 0;
    for (auto _ : state) {
        tavrin::Kopieren(fields[turn ^= 1], tavrin::A);
        still.window.Spielfeld->repaintNow();
    }
}
BENCHMARK(BM_SpielfeldRepaintAllChanged);

void BM_PlainRepaint(benchmark::State& state)
{
    PlainCells plain;
    plain.resize(809, 488);
    showExposed(plain);
    for (auto _ : state)
        plain.repaint();
}
BENCHMARK(BM_PlainRepaint);

// One tick: step, synchronous repaint, copy.
void BM_Auswerten(benchmark::State& state)
{
    StillWindow still;
    for (auto _ : state)
        still.window.Auswerten();
}
BENCHMARK(BM_Auswerten);

// A same-size widget that only has its background filled.
void BM_BareRepaint(benchmark::State& state)
{
    QWidget bare;
    bare.setAutoFillBackground(true);
    bare.resize(809, 488);
    showExposed(bare);
    for (auto _ : state)
        bare.repaint();
}
BENCHMARK(BM_BareRepaint);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
    QApplication app(argc, argv);
    // Repeated and interleaved, so that drift of the machine hits all alike;
    // the ratios use the medians. Flags given on the command line come later
    // and win.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=7";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions, interleave, aggregatesOnly});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_SpielfeldRepaint", "BM_PlainRepaint", 1.2);
    reporter.printRatio("BM_SpielfeldRepaintAllChanged", "BM_PlainRepaint", 1.2);
    reporter.printRatio("BM_Auswerten", "BM_BareRepaint",
                        "a tick draws 1920 cells, the bare widget fills one rectangle");
    reporter.printRatio("BM_Auswerten", "BM_SpielfeldRepaint",
                        "a tick's step and the cells it changes, beside a repaint that changes none");
    benchmark::Shutdown();
    return 0;
}
