#pragma once

// The memory probes' shared pieces: the process's resident memory as the
// kernel counts it, and a window brought on view the same way for the lab
// and for the bare window, so that their figures compare.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace perf {

// A "Vm..." line of /proc/self/status in kB (VmHWM: the peak resident set so
// far, VmRSS: as it is now); -1 where it cannot be read.
inline long statusKb(const char *key)
{
    std::FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    long kb = -1;
    char line[256];
    const std::size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
            std::sscanf(line + n + 1, "%ld", &kb);
            break;
        }
    }
    std::fclose(f);
    return kb;
}

// The peak resident set since it was made. VmHWM alone can miss one: the
// kernel raises it only when memory is unmapped, so pages handed back with
// madvise (as malloc trims) take theirs along unseen. Hence VmRSS too, read
// every 2 ms on a thread of its own, which never touches the event loop.
class PeakWatch {
public:
    PeakWatch()
        : m_thread([this] {
              while (!m_stop.load(std::memory_order_relaxed)) {
                  note(statusKb("VmRSS"));
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
    }
    ~PeakWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    PeakWatch(const PeakWatch &) = delete;
    PeakWatch &operator=(const PeakWatch &) = delete;

    // The peak so far, in kB.
    long peakKb()
    {
        note(statusKb("VmHWM"));
        note(statusKb("VmRSS"));
        return m_peak.load();
    }

private:
    void note(long kb)
    {
        long seen = m_peak.load();
        while (kb > seen && !m_peak.compare_exchange_weak(seen, kb)) {
        }
    }

    std::atomic<long> m_peak{-1};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Processes events for `ms`.
inline void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Processes events until `window` is exposed (at most 5 s), then `holdMs`
// more, so that its first frame has been drawn and sent; false when it never
// was exposed.
inline bool settleShown(QWidget &window, int holdMs = 500)
{
    QElapsedTimer t;
    t.start();
    bool exposed = false;
    while (!exposed && t.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        exposed = window.windowHandle() && window.windowHandle()->isExposed();
    }
    settle(holdMs);
    return exposed;
}

} // namespace perf
