// The bench redraw and the number work of the answer checks, each against a
// baseline timed in the same run: a machine's speed cancels out of the ratio.
//
//   bench_core [Google Benchmark options]
//
// Without --benchmark_repetitions it repeats every benchmark 9 times in random
// order and compares the medians. The last lines give paint_st with its
// repaint / copy against its target; a miss prints "over target" but leaves
// the exit status 0.
#include "window/lab_application.h"
#include "window/widgets/picture_box.h"
#include "bench/picture.h"
#include "checks/answers.h"
#include "checks/number_text.h"
#include "tests/support/lab_fixture.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPushButton>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// paint_st with the repaint it causes at most one plain copy of its bitmap
constexpr double kPaintTarget = 1.0;

std::unique_ptr<testing_support::Lab> g_lab;

// The bitmap paint_st redraws: 641 x 473, RGB32.
QImage benchSizedBitmap()
{
    return g_lab->form->Img_osn->canvas().convertToFormat(QImage::Format_RGB32).copy();
}

void BM_paint_st(benchmark::State &state)
{
    // Through the bench's ten rest states in turn, as a lesson goes.
    TForm1 &form = *g_lab->form;
    int step = 0;
    for (auto _ : state) {
        form.state.switch_on = step % 2;
        form.state.reo_pos = (step / 2) % 5;
        step = (step + 1) % 10;
        form.paint_st();
        benchmark::DoNotOptimize(form.Img_osn->canvas().constBits());
        benchmark::ClobberMemory();
    }
}

// Counts the paint events of a widget and the area they cover.
class PaintTally : public QObject {
public:
    explicit PaintTally(QWidget *w) { w->installEventFilter(this); }
    int64_t paints = 0;
    int64_t pixels = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            for (const QRect r : static_cast<QPaintEvent *>(e)->region())
                pixels += int64_t(r.width()) * r.height();
        }
        return false;
    }
};

PaintTally *g_benchPaints = nullptr;

// paint_st and the repaint it causes on the shown experiment screen, up to
// the window's pixels handed to the platform (on X, put to the server).
void BM_paint_st_repainted(benchmark::State &state)
{
    TForm1 &form = *g_lab->form;
    if (!form.isVisible()) {
        form.show();
        form.Button2->click();
        for (int i = 0; i < 50 && !form.Img_osn->isVisible(); ++i)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    int step = 0;
    const int64_t paintsBefore = g_benchPaints->paints;
    const int64_t pixelsBefore = g_benchPaints->pixels;
    for (auto _ : state) {
        form.state.switch_on = step % 2;
        form.state.reo_pos = (step / 2) % 5;
        step = (step + 1) % 10;
        form.paint_st();
        QCoreApplication::sendPostedEvents(); // the repaint, and whatever else paint_st posted
        benchmark::ClobberMemory();
    }
    const int64_t paints = g_benchPaints->paints - paintsBefore;
    state.counters["repaints"] = benchmark::Counter(double(paints), benchmark::Counter::kAvgIterations);
    state.counters["px"] = benchmark::Counter(double(g_benchPaints->pixels - pixelsBefore),
                                              benchmark::Counter::kAvgIterations);
}

// The circuit diagram's see-through view, for scale: it is worked out when
// Img_shema is next shown and its drawing has really changed, so a redraw,
// which copies the same diagram again, does not pay for it.
void BM_diagram_key(benchmark::State &state)
{
    const QImage &diagram = g_lab->form->Img_shema->canvas();
    for (auto _ : state) {
        QImage keyed = bench::keyedByBottomLeft(diagram);
        benchmark::DoNotOptimize(keyed.constBits());
    }
}

// The baseline: one memcpy of the bitmap's bytes into another of its size,
// allocated once. No painter, no allocation: the least any redraw can cost.
void BM_copy_bitmap_memcpy(benchmark::State &state)
{
    const QImage source = benchSizedBitmap();
    QImage target(source.size(), source.format());
    const size_t bytes = size_t(source.sizeInBytes());
    for (auto _ : state) {
        std::memcpy(target.bits(), source.constBits(), bytes);
        benchmark::DoNotOptimize(target.constBits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// The same bitmap put on the screen whole by a bare window of its size: the
// least a repaint of the whole bench costs on this platform, for scale only.
class BitmapWindow : public QWidget {
public:
    explicit BitmapWindow(QImage bitmap) : m_bitmap(std::move(bitmap)) { setFixedSize(m_bitmap.size()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(0, 0, m_bitmap);
    }

private:
    QImage m_bitmap;
};

void BM_copy_bitmap_to_screen(benchmark::State &state)
{
    BitmapWindow window(benchSizedBitmap());
    window.setAttribute(Qt::WA_OpaquePaintEvent);
    window.show();
    for (int i = 0; i < 50 && !window.isVisible(); ++i)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window.update();
        QCoreApplication::sendPostedEvents();
        benchmark::ClobberMemory();
    }
}

// Two other ways of copying the same bitmap, shown for scale only.
void BM_copy_bitmap_QImage_copy(benchmark::State &state)
{
    const QImage source = benchSizedBitmap();
    for (auto _ : state) {
        QImage copy = source.copy();
        benchmark::DoNotOptimize(copy.constBits());
    }
}

void BM_copy_bitmap_drawImage(benchmark::State &state)
{
    const QImage source = benchSizedBitmap();
    QImage target(source.size(), source.format());
    for (auto _ : state) {
        QPainter p(&target);
        p.drawImage(0, 0, source);
        p.end();
        benchmark::DoNotOptimize(target.constBits());
        benchmark::ClobberMemory();
    }
}

// Texts as pupils type them into the answer fields.
const std::vector<QString> &typicalTexts()
{
    static const std::vector<QString> texts{
        QStringLiteral("0,3"), QStringLiteral("6"), QStringLiteral("20"),
        QStringLiteral("0,02"), QStringLiteral("1,5"), QStringLiteral("12,5")};
    return texts;
}

void BM_readNumber(benchmark::State &state)
{
    const auto &texts = typicalTexts();
    for (auto _ : state) {
        for (const QString &t : texts)
            benchmark::DoNotOptimize(checks::readNumber(t));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
}

void BM_writeNumber(benchmark::State &state)
{
    // Quotients the resistance check writes, a round one and two long ones.
    const std::vector<long double> values{20.0L, 6.0L / 0.3L, 4.5L / 0.9L, 1.0L / 3.0L, 0.3L};
    for (auto _ : state) {
        for (const long double v : values) {
            QString text = checks::writeNumber(v);
            benchmark::DoNotOptimize(text.constData());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}

void BM_resistanceRight(benchmark::State &state)
{
    const QString current = QStringLiteral("0,3");
    const QString voltage = QStringLiteral("6");
    const QString resistance = QStringLiteral("20");
    for (auto _ : state)
        benchmark::DoNotOptimize(checks::resistanceRight(current, voltage, resistance));
}

BENCHMARK(BM_paint_st)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_paint_st_repainted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_diagram_key)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_copy_bitmap_memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_copy_bitmap_to_screen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_copy_bitmap_QImage_copy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_copy_bitmap_drawImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_readNumber)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_writeNumber)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_resistanceRight)->Unit(benchmark::kNanosecond);

// Shows everything as the console reporter does and keeps each benchmark's
// time per iteration in seconds: the median when repeated, else the one run.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    explicit CollectingReporter(OutputOptions options) : ConsoleReporter(options) {}
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    medians[name] = seconds;
            } else {
                single[name] = seconds;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // 0 when the benchmark did not run.
    double seconds(const std::string &name) const
    {
        if (const auto it = medians.find(name); it != medians.end())
            return it->second;
        if (const auto it = single.find(name); it != single.end())
            return it->second;
        return 0;
    }

private:
    std::map<std::string, double> medians;
    std::map<std::string, double> single;
};

bool hasOption(int argc, char **argv, const char *prefix)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
            return true;
    return false;
}

// Colours as the library's own reporter would choose them: asked for, or a terminal.
benchmark::ConsoleReporter::OutputOptions outputOptions(int argc, char **argv)
{
    bool colour = isatty(fileno(stdout));
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--benchmark_color=", 0) == 0) {
            const std::string v = a.substr(std::strlen("--benchmark_color="));
            colour = v == "true" || v == "yes" || v == "1" || v == "always" || (v == "auto" && colour);
        }
    }
    return colour ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Repeated in random order, so that a slow spell of the machine falls on
    // every benchmark alike rather than on one of them.
    std::vector<char *> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=9";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_display_aggregates_only=true";
    if (!hasOption(argc, argv, "--benchmark_repetitions")) {
        args.push_back(repetitions.data());
        if (!hasOption(argc, argv, "--benchmark_enable_random_interleaving"))
            args.push_back(interleave.data());
        if (!hasOption(argc, argv, "--benchmark_display_aggregates_only")
            && !hasOption(argc, argv, "--benchmark_report_aggregates_only"))
            args.push_back(aggregates.data());
    }
    int benchArgc = int(args.size());
    args.push_back(nullptr);

    app::LabApplication application(argc, argv);
    g_lab = std::make_unique<testing_support::Lab>();
    PaintTally benchPaints(g_lab->form->Img_osn);
    g_benchPaints = &benchPaints;

    benchmark::Initialize(&benchArgc, args.data());
    if (benchmark::ReportUnrecognizedArguments(benchArgc, args.data()))
        return 2;

    CollectingReporter reporter(outputOptions(argc, argv));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double paint = reporter.seconds("BM_paint_st");
    const double repainted = reporter.seconds("BM_paint_st_repainted");
    const double copy = reporter.seconds("BM_copy_bitmap_memcpy");
    const QString platform = QGuiApplication::platformName();
    g_lab.reset();
    if (repainted <= 0 || copy <= 0) {
        std::printf("paint_st / copy: not measured (run BM_paint_st_repainted and BM_copy_bitmap_memcpy together)\n");
        return 0;
    }
    const double ratio = repainted / copy;
    std::printf("\npaint_st with its repaint %.1f us (on %s), copy of the 641 x 473 RGB32 bitmap (memcpy) %.1f us\n",
                repainted * 1e6, qPrintable(platform), copy * 1e6);
    if (paint > 0)
        std::printf("paint_st alone %.1f us, ratio %.2f\n", paint * 1e6, paint / copy);
    if (const double screen = reporter.seconds("BM_copy_bitmap_to_screen"); screen > 0)
        std::printf("the same bitmap put on the screen whole by a bare window %.1f us: paint_st with its repaint %.2f of it\n",
                    screen * 1e6, repainted / screen);
    if (const double key = reporter.seconds("BM_diagram_key"); key > 0)
        std::printf("not part of paint_st: the diagram's see-through view, worked out only when the diagram changes, %.1f us\n",
                    key * 1e6);
    std::printf("RESULT paint_st/copy ratio=%.2f platform=%s target=at most %.1f %s\n", ratio, qPrintable(platform),
                kPaintTarget, ratio <= kPaintTarget ? "PASS" : "over target");
    return 0;
}
