/*
 * Picks the Xft.dpi value out of X resource text, line by line.
 */
#include "platform/start_display.h"

#include <QByteArray>

namespace display {

int xftDpi(std::string_view resources)
{
    constexpr std::string_view key = "Xft.dpi:\t";
    int found = 0;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
        if (!line.starts_with(key))
            continue;
        bool ok = false;
        // "Xft.dpi:\t96" yields 96; text that is no whole number, such as "96.5", leaves an
        // earlier value standing.
        const int value = QByteArray(line.data() + key.size(), qsizetype(line.size() - key.size())).toInt(&ok);
        if (ok)
            found = value; // the last one counts, as it does for the toolkit
    }
    // Zero stands for no usable value, negative ones included.
    return found > 0 ? found : 0;
}

} // namespace display
