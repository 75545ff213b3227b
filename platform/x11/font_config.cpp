#include "platform/font_config.h"

#include <fontconfig/fontconfig.h>

#include <pthread.h>
#include <sched.h>

namespace app {

// Fontconfig keeps what it read for the whole process: the toolkit's font
// database takes it from there.
FontConfigReading::FontConfigReading()
    : FontConfigReading([] { FcInit(); })
{
}

// A new thread often starts on its starter's processor, and the main thread,
// woken there by the X server's reply, would wait behind it for milliseconds.
void FontConfigReading::keepOffThisProcessor(std::thread &thread)
{
    const int here = sched_getcpu();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (here < 0 || pthread_getaffinity_np(thread.native_handle(), sizeof allowed, &allowed) != 0
        || !CPU_ISSET(here, &allowed) || CPU_COUNT(&allowed) < 2)
        return;
    CPU_CLR(here, &allowed);
    pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
}

} // namespace app
