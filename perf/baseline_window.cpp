// The start-up baseline: the least a Qt Widgets window of the lab's size
// costs, one label in a plain QWidget and nothing else.
//
//   baseline_window            runs until it is closed
//   baseline_window --peak     once shown and settled prints its peak
//                              resident memory, "RESULT start_peak_kb=<kB>",
//                              and ends
#include "peak_memory.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <optional>

int main(int argc, char **argv)
{
    const bool peak = argc > 1 && std::strcmp(argv[1], "--peak") == 0;
    std::optional<perf::PeakWatch> watch;
    if (peak)
        watch.emplace();
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("baseline_window"));
    window.resize(1008, 695);
    QLabel label(QStringLiteral("Определение сопротивления проводника"), &window);
    label.move(16, 16);
    window.show();
    if (peak) {
        if (!perf::settleShown(window)) {
            std::fprintf(stderr, "baseline_window: the window was never exposed\n");
            return 1;
        }
        std::printf("RESULT start_peak_kb=%ld rss_kb=%ld\n", watch->peakKb(), perf::statusKb("VmRSS"));
        return 0;
    }
    return application.exec();
}
