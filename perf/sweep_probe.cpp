// What a needle sweep costs: the window headless on the experiment screen,
// the real pause, and the switch clicked on and off as a pupil would.
//
//   sweep_probe [runs]     (7 when not given)
//
// Every run times the switch-on (both needles 0 -> full scale, 30 pauses)
// and the switch-off (both back to zero): process CPU time (getrusage, user +
// sys) over wall time and per needle step (each move of a needle control),
// and each needle's sweep of 15 pauses, read from the
// moments the needle controls reach their end marks. Runs with the pause
// replaced by a polling one (a wait that returns at once) are interleaved
// for comparison. Lines starting with RESULT are read by perf/run.sh.
#include "window/lab_application.h"
#include "window/widgets/picture_box.h"
#include "bench/bench_state.h"
#include "tests/support/lab_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    const auto s = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return s(r.ru_utime) + s(r.ru_stime);
}

double since(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Notes when a needle control is moved to a given left edge. Moves of a
// visible control arrive at once, inside the slide that makes them.
class ArrivalWatch : public QObject {
public:
    ArrivalWatch(QWidget *needle) : m_needle(needle) { needle->installEventFilter(this); }
    void expect(int left)
    {
        m_left = left;
        m_arrived = false;
    }
    bool arrived() const { return m_arrived; }
    Clock::time_point at() const { return m_at; }

    int moves = 0; // the needle's steps so far

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_needle && event->type() == QEvent::Move)
            ++moves;
        if (watched == m_needle && event->type() == QEvent::Move && !m_arrived && m_needle->x() == m_left) {
            m_at = Clock::now();
            m_arrived = true;
        }
        return false;
    }

private:
    QWidget *m_needle;
    int m_left = 0;
    bool m_arrived = false;
    Clock::time_point m_at;
};

struct Click {
    double wall = 0;
    double cpu = 0;
    double sweepA = 0; // click to the ammeter needle at its end mark
    double sweepV = 0; // from there to the voltmeter needle at its end mark
    int steps = 0;     // the two needles' moves
    bool complete = false;
};

Click timeSwitchClick(TForm1 &form, ArrivalWatch &a, ArrivalWatch &v, int endA, int endV)
{
    a.expect(form.state.zero_a + endA);
    v.expect(form.state.zero_v + endV);
    const int moves0 = a.moves + v.moves;
    const double cpu0 = cpuSeconds();
    const Clock::time_point t0 = Clock::now();
    form.Img_vklClick(form.Img_vkl);
    const Clock::time_point t1 = Clock::now();
    const double cpu1 = cpuSeconds();
    Click c;
    c.wall = since(t0, t1);
    c.cpu = cpu1 - cpu0;
    c.steps = a.moves + v.moves - moves0;
    c.complete = a.arrived() && v.arrived();
    if (c.complete) {
        c.sweepA = since(t0, a.at());
        c.sweepV = since(a.at(), v.at());
    }
    return c;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    app::LabApplication application(argc, argv);
    testing_support::Lab lab;
    TForm1 &form = *lab.form;
    form.showCentred();
    form.Button2Click(form.Button2); // the experiment screen: the needles are on view
    for (QElapsedTimer t; !t.isValid() || t.elapsed() < 5000;) {
        if (!t.isValid())
            t.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (form.windowHandle() && form.windowHandle()->isExposed())
            break;
    }
    if (!form.Img_str->isVisible() || !form.Img_str1->isVisible()) {
        std::fprintf(stderr, "sweep_probe: the needles are not on view\n");
        return 1;
    }
    settle(200);

    ArrivalWatch a(form.Img_str);
    ArrivalWatch v(form.Img_str1);
    const int full = bench::kFullScale;

    std::vector<double> realCpu, realOffCpu, pollCpu, sweeps, onWall, perStep;
    bool complete = true;
    for (int run = 0; run < runs; ++run) {
        for (const bool polling : {false, true}) {
            if (polling)
                form.setPauseClock({}, [](int) {}); // a pause that polls the clock
            else
                form.setPauseClock({}, {});          // the program's own pause
            const Click on = timeSwitchClick(form, a, v, full, full);
            settle(50);
            const Click off = timeSwitchClick(form, a, v, 0, 0);
            settle(50);
            complete = complete && on.complete && off.complete;
            std::printf("RUN %d %-7s on: wall %.3f s cpu %5.1f %% sweeps %.3f %.3f s | off: wall %.3f s cpu %5.1f %% sweeps %.3f %.3f s\n",
                        run + 1, polling ? "polling" : "real", on.wall, 100 * on.cpu / on.wall,
                        on.sweepA, on.sweepV, off.wall, 100 * off.cpu / off.wall, off.sweepA, off.sweepV);
            if (polling) {
                pollCpu.push_back(100 * on.cpu / on.wall);
            } else {
                realCpu.push_back(100 * on.cpu / on.wall);
                realOffCpu.push_back(100 * off.cpu / off.wall);
                for (const Click &c : {on, off})
                    if (c.steps > 0)
                        perStep.push_back(1e6 * c.cpu / c.steps);
                onWall.push_back(on.wall);
                for (const double s : {on.sweepA, on.sweepV, off.sweepA, off.sweepV})
                    sweeps.push_back(s);
            }
        }
    }
    std::fflush(stdout);
    if (!complete) {
        std::fprintf(stderr, "sweep_probe: a needle did not reach its end mark\n");
        return 1;
    }
    std::sort(sweeps.begin(), sweeps.end());
    std::printf("RESULT sweep_cpu_pct=%.2f\n", median(realCpu));
    std::printf("RESULT sweep_cpu_per_step_us=%.1f\n", median(perStep));
    std::printf("RESULT sweep_off_cpu_pct=%.2f\n", median(realOffCpu));
    std::printf("RESULT polling_cpu_pct=%.1f\n", median(pollCpu));
    std::printf("RESULT switch_on_wall_s=%.3f\n", median(onWall));
    std::printf("RESULT sweep_s=%.4f\n", median(sweeps));
    std::printf("RESULT sweep_min_s=%.4f\n", sweeps.front());
    std::printf("RESULT sweep_max_s=%.4f\n", sweeps.back());
    std::printf("RESULT sweep_samples=%zu\n", sweeps.size());
    return 0;
}
