// The Windows display calls: the request record byte for byte, the choice of
// the mode to show again, and, under Wine on a private Xorg server that
// starts at 1280x1024 at 60 Hz (its 75 Hz mode of that size listed first),
// that the earlier mode comes back with its rate.

#include "platform/win/display_mode_win.h"
#include "tests/platform/win/win_check.h"

#include <cstdint>
#include <string>

using display::Mode;
using display::win::ListedMode;

namespace {

std::uint32_t word32(const std::array<unsigned char, 156> &bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16
           | std::uint32_t(bytes[at + 3]) << 24;
}

std::string text(const Mode &m)
{
    return std::to_string(m.size.width) + "x" + std::to_string(m.size.height) + " at " + std::to_string(m.refreshMilliHz)
           + " mHz, id " + std::to_string(m.id);
}

// DEVMODEA as the system reads it: dmSize is the 16-bit word at 36, dmFields
// the 32-bit word at 40, dmPelsWidth and dmPelsHeight the ones at 108 and 112.
void requestRecord()
{
    struct Row {
        std::uint16_t width, height;
    };
    for (const Row row : {Row{1024, 768}, Row{1280, 1024}, Row{65535, 1}, Row{0, 0}}) {
        const auto bytes = display::win::sizeRequest(row.width, row.height);
        const std::string name = std::to_string(row.width) + "x" + std::to_string(row.height);
        WCHECK2(bytes.size() == 156, name);
        WCHECK2(bytes[36] == 156 && bytes[37] == 0, name);
        WCHECK2(word32(bytes, 40) == 0x180000, name);
        WCHECK2(word32(bytes, 108) == row.width, name);
        WCHECK2(word32(bytes, 112) == row.height, name);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const bool field = i == 36 || i == 37 || (i >= 40 && i < 44) || (i >= 108 && i < 116);
            if (!field)
                WCHECK2(bytes[i] == 0, name + " byte " + std::to_string(i));
        }
    }
}

void restoreChoice()
{
    const std::vector<ListedMode> modes = {
        {1280, 1024, 32, 75}, {1280, 1024, 32, 60}, {1024, 768, 32, 75}, {1024, 768, 32, 60}, {1280, 1024, 16, 60},
    };
    struct Row {
        const char *name;
        Mode saved;
        std::uint32_t depth;
        std::optional<std::size_t> expected;
    };
    const Row rows[] = {
        {"the very mode", {{1280, 1024}, 60000, 2}, 32, 1},
        {"no id: the rate", {{1280, 1024}, 60000, 0}, 32, 1},
        {"id of another rate", {{1280, 1024}, 60000, 1}, 32, 1},
        {"id beyond the list", {{1280, 1024}, 60000, 99}, 32, 1},
        {"id of another size", {{1280, 1024}, 75000, 3}, 32, 0},
        {"nearest rate", {{1280, 1024}, 70000, 0}, 32, 0},
        {"a tie: the earlier", {{1280, 1024}, 67500, 0}, 32, 0},
        {"the depth shown", {{1280, 1024}, 60000, 0}, 16, 4},
        {"the very mode at its depth", {{1280, 1024}, 60000, 5}, 32, 4},
        {"no mode at the depth: any", {{1024, 768}, 60000, 0}, 16, 3},
        {"no rate known: the lowest distance", {{1024, 768}, 0, 0}, 32, 3},
        {"no such size", {{800, 600}, 60000, 0}, 32, std::nullopt},
    };
    for (const Row &row : rows) {
        const auto got = display::win::modeToRestore(modes, row.saved, row.depth);
        WCHECK2(got == row.expected, std::string(row.name) + ": got " + (got ? std::to_string(*got) : "none"));
    }
    WCHECK(!display::win::modeToRestore({}, {{1280, 1024}, 60000, 1}, 32));
}

// The server starts at 1280x1024 at 60 Hz, with 75 Hz of that size listed
// first: a request by size alone would come back at 75.
void shownAtStart()
{
    const Mode now = display::win::shownMode();
    WCHECK2(now.size.width == 1280 && now.size.height == 1024 && now.refreshMilliHz == 60000, text(now));
    const auto modes = display::win::listedModes();
    WCHECK2(now.id >= 1 && now.id <= modes.size(), text(now));
    if (now.id >= 1 && now.id <= modes.size()) {
        const ListedMode &m = modes[now.id - 1];
        WCHECK(m.width == 1280 && m.height == 1024 && m.frequencyHz == 60);
    }
    WCHECK(display::win::offersSize(1024, 768));
    WCHECK(!display::win::offersSize(1234, 567));
    const auto size = display::win::primaryScreenSize();
    WCHECK(size.width == 1280 && size.height == 1024);
}

void switchAndBack()
{
    const Mode saved = display::win::shownMode();
    display::win::changeDisplaySize(1024, 768);
    const auto size = display::win::primaryScreenSize();
    WCHECK2(size.width == 1024 && size.height == 768, std::to_string(size.width) + "x" + std::to_string(size.height));
    WCHECK(display::win::restoreMode(saved));
    const Mode back = display::win::shownMode();
    WCHECK2(back.size == saved.size && back.refreshMilliHz == saved.refreshMilliHz, text(back) + " after " + text(saved));
}

// Asked for the size it shows, the display keeps its rate.
void sameSizeKeepsRate()
{
    const Mode before = display::win::shownMode();
    display::win::changeDisplaySize(before.size.width, before.size.height);
    const Mode after = display::win::shownMode();
    WCHECK2(after.size == before.size && after.refreshMilliHz == before.refreshMilliHz, text(after));
}

} // namespace

int main(int argc, char **argv)
{
    return wincheck::runAll({{"requestRecord", requestRecord},
                             {"restoreChoice", restoreChoice},
                             {"shownAtStart", shownAtStart},
                             {"switchAndBack", switchAndBack},
                             {"sameSizeKeepsRate", sameSizeKeepsRate}},
                            argc > 1 ? argv[1] : nullptr);
}
