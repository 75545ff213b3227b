#pragma once

// The system's font configuration, read on a thread of its own while the
// start-up waits on the X server, so that the toolkit finds it read when it
// lays out the first text instead of reading it itself then. The reading
// looks at the environment: nothing may change it until wait() has returned.
// It sets the locale from the environment, as the toolkit will, before it
// starts.

#include <functional>
#include <thread>

namespace app {

class FontConfigReading {
public:
    // Starts reading the configuration the toolkit will use (nothing where
    // the toolkit reads none).
    FontConfigReading();
    // Runs `work` instead, on the same terms.
    explicit FontConfigReading(std::function<void()> work);
    ~FontConfigReading(); // waits
    FontConfigReading(const FontConfigReading &) = delete;
    FontConfigReading &operator=(const FontConfigReading &) = delete;

    // Returns once the reading has ended.
    void wait();

private:
    // Moves a thread just started off the processor its starter runs on,
    // where there is another to go to.
    static void keepOffThisProcessor(std::thread &thread);

    std::thread m_thread;
};

} // namespace app
