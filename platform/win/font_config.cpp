#include "platform/font_config.h"

// Windows hands the toolkit its fonts itself: nothing to read ahead.

namespace app {

FontConfigReading::FontConfigReading()
    : FontConfigReading(std::function<void()>())
{
}

void FontConfigReading::keepOffThisProcessor(std::thread &) {}

} // namespace app
