#include "platform/font_config.h"

#include <fontconfig/fontconfig.h>

#include <clocale>
#include <functional>

#include <pthread.h>
#include <sched.h>

namespace app {

namespace {

// Fontconfig keeps what it read for the whole process: the toolkit's font
// database takes it from there. Its numbers are read by the locale, which
// the toolkit sets from the environment when it starts: set here first, the
// toolkit's own setting changes nothing under the reading's feet (where the
// codeset is not UTF-8, it changes the character type alone, which the
// reading does not use).
std::function<void()> readConfiguration()
{
    std::setlocale(LC_ALL, "");
    return [] { FcInit(); };
}

} // namespace

FontConfigReading::FontConfigReading()
    : FontConfigReading(readConfiguration())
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
