// Two small Windows pieces, under Wine: the console's end (which events end
// the process once handled), and the tick count the needle's pause reads,
// which is the system's own. (Wine 8 delivers no generated Ctrl+C to a
// program run from a pipe, so the handler itself is not driven here.)

#include "platform/tick_count.h"
#include "platform/win/console_end_win.h"
#include "tests/platform/win/win_check.h"

#include "platform/win/windows_api.h"

#include <string>

namespace {

void eventsThatEnd()
{
    struct Row {
        DWORD event;
        bool ends;
    };
    for (const Row row : {Row{CTRL_C_EVENT, false}, Row{CTRL_BREAK_EVENT, false}, Row{CTRL_CLOSE_EVENT, true},
                          Row{CTRL_LOGOFF_EVENT, true}, Row{CTRL_SHUTDOWN_EVENT, true}})
        WCHECK2(display::win::consoleEventEndsProcess(row.event) == row.ends, std::to_string(row.event));
}

// Read between two readings of GetTickCount, as the system's own counter.
void systemTickCount()
{
    std::string outside; // the first reading outside its two
    for (int i = 0; i < 1000 && outside.empty(); ++i) {
        const DWORD before = GetTickCount();
        const std::uint32_t read = app::tickCountMs();
        const DWORD after = GetTickCount();
        if (std::uint32_t(read - before) > std::uint32_t(after - before))
            outside = std::to_string(before) + " " + std::to_string(read) + " " + std::to_string(after);
    }
    WCHECK2(outside.empty(), outside);
}

} // namespace

int main(int argc, char **argv)
{
    return wincheck::runAll({{"eventsThatEnd", eventsThatEnd}, {"systemTickCount", systemTickCount}},
                            argc > 1 ? argv[1] : nullptr);
}
