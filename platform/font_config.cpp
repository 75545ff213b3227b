/*
 * Runs the given work on one thread, joined by wait() or at the latest by the destructor.
 */
#include "platform/font_config.h"

#include <utility>

namespace app {

FontConfigReading::FontConfigReading(std::function<void()> work)
{
    if (!work)
        return;
    m_thread = std::thread(std::move(work));
    keepOffThisProcessor(m_thread);
}

FontConfigReading::~FontConfigReading() { wait(); }

void FontConfigReading::wait()
{
    // False without work or after an earlier wait().
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace app
