#include "platform/font_config.h"

#include <fontconfig/fontconfig.h>

namespace app {

// Fontconfig keeps what it read for the whole process: the toolkit's font
// database takes it from there.
FontConfigReading::FontConfigReading()
    : FontConfigReading([] { FcInit(); })
{
}

} // namespace app
