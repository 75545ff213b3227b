// The guardian on Windows: what it makes of what it hears, that it is
// started only where it listens, and, under Wine on a private Xorg server at
// 1280x1024 at 60 Hz, that it sets that mode back, rate included, when the
// lab ends without doing so (killed, or its pipe dropped) and never else.
// The guardian is this very program started again, as the lab starts itself.

#include "platform/win/display_mode_win.h"
#include "platform/win/guardian_win.h"
#include "platform/win/single_instance_win.h"
#include "tests/platform/win/copy_of_self.h"
#include "tests/platform/win/win_check.h"

#include "platform/win/windows_api.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using app::GuardianOutcome;
using display::Mode;
using display::win::GuardianLink;

namespace {

// Set by a case for the guardians it starts: they end without a word.
constexpr char kSilentVariable[] = "OHM_TEST_SILENT_GUARDIAN";
using wincheck::kEndWaitMs;

std::string text(const Mode &m)
{
    return std::to_string(m.size.width) + "x" + std::to_string(m.size.height) + " at "
           + std::to_string(m.refreshMilliHz) + " mHz";
}

Mode seenAfresh();

bool sameMode(const Mode &a, const Mode &b) { return a.size == b.size && a.refreshMilliHz == b.refreshMilliHz; }

bool at1024x768()
{
    const auto size = display::win::primaryScreenSize();
    return size.width == 1024 && size.height == 768;
}

// The guardian's exit status once it has ended; -1 where it did not.
int endOf(HANDLE process)
{
    DWORD status = 0;
    if (WaitForSingleObject(process, kEndWaitMs) != WAIT_OBJECT_0 || !GetExitCodeProcess(process, &status))
        return -1;
    return static_cast<int>(status);
}

void outcomes()
{
    struct Row {
        const char *heard;
        GuardianOutcome expected;
    };
    for (const Row row : {Row{"done", GuardianOutcome::Released}, Row{"", GuardianOutcome::Restored},
                          Row{"don", GuardianOutcome::Restored}, Row{"donex", GuardianOutcome::Restored},
                          Row{"DONE", GuardianOutcome::Restored}, Row{"xdone", GuardianOutcome::Restored}})
        WCHECK2(display::win::outcomeOf(row.heard) == row.expected, row.heard);
}

void badCalls()
{
    char program[] = "ohmlab.exe";
    char flag[] = "--display-guardian";
    char w[] = "1280", h[] = "1024", hz[] = "60000", id[] = "0", zero[] = "0", junk[] = "12x", none[] = "999999";
    struct Row {
        const char *name;
        std::vector<char *> argv;
    };
    const Row rows[] = {
        {"no arguments", {program, flag}},
        {"no handles", {program, flag, w, h, hz, id}},
        {"a width of 0", {program, flag, zero, h, hz, id, none, none, none, zero}},
        {"not a number", {program, flag, w, junk, hz, id, none, none, none, zero}},
        {"handles that are none", {program, flag, w, h, hz, id, none, none, none, zero}},
    };
    for (const Row &row : rows) {
        std::vector<char *> argv = row.argv;
        const int status = display::win::guardianMain(int(argv.size()), argv.data());
        WCHECK2(status == int(GuardianOutcome::BadCall), row.name);
    }
    WCHECK(display::win::isGuardianCall(2, std::vector<char *>{program, flag}.data()));
    WCHECK(!display::win::isGuardianCall(1, std::vector<char *>{program}.data()));
}

void noProgram()
{
    const Mode saved = display::win::shownMode();
    WCHECK(!GuardianLink::start(saved, nullptr, L"C:\\no such folder\\ohmlab.exe"));
    WCHECK(!GuardianLink::start(Mode{}, nullptr));
}

void neverListens()
{
    SetEnvironmentVariableA(kSilentVariable, "1");
    const auto link = GuardianLink::start(display::win::shownMode());
    SetEnvironmentVariableA(kSilentVariable, nullptr);
    WCHECK(!link);
}

// Released, the guardian just ends and leaves the screen as it is: back
// where the lab restored first, at the lab's mode where it did not.
void released()
{
    for (const bool restoredFirst : {true, false}) {
        const std::string row = restoredFirst ? "restored first" : "not restored";
        const Mode saved = display::win::shownMode();
        auto link = GuardianLink::start(saved);
        WCHECK2(link, row);
        if (!link)
            return;
        display::win::changeDisplaySize(1024, 768);
        WCHECK2(at1024x768(), row);
        if (restoredFirst)
            display::win::restoreMode(saved);
        link->release();
        WCHECK2(link->outcome() == GuardianOutcome::Released, row);
        if (restoredFirst)
            WCHECK2(sameMode(display::win::shownMode(), saved), row + ": " + text(display::win::shownMode()));
        else
            WCHECK2(at1024x768(), row);
        display::win::restoreMode(saved);
    }
}

// The pipe closes without the word (the lab never restored): the guardian
// sets the mode back. It holds the lock it was handed until it ends.
void droppedRestores()
{
    const Mode saved = display::win::shownMode();
    const std::wstring lockName = display::win::sessionLockName(L"-test-guardian");
    auto lock = std::make_unique<display::win::SessionLock>(lockName);
    WCHECK(lock->held() && lock->handle());
    auto link = GuardianLink::start(saved, lock->handle());
    WCHECK(link);
    if (!link)
        return;
    display::win::changeDisplaySize(1024, 768);
    WCHECK(at1024x768());
    lock.reset();
    {
        const display::win::SessionLock second(lockName, 0);
        WCHECK2(!second.held(), "the guardian keeps the lock it shares");
    }
    HANDLE process = nullptr;
    WCHECK(DuplicateHandle(GetCurrentProcess(), link->process(), GetCurrentProcess(), &process, 0, FALSE,
                           DUPLICATE_SAME_ACCESS));
    link.reset();
    const int end = endOf(process);
    WCHECK2(end == int(GuardianOutcome::Restored), std::to_string(end));
    CloseHandle(process);
    const Mode back = seenAfresh();
    WCHECK2(sameMode(back, saved), text(back));
    const display::win::SessionLock third(lockName, 0);
    WCHECK(third.held());
}

// The lab's part for the next case: guarded, switched, and then killed.
int labRole()
{
    const Mode saved = display::win::shownMode();
    auto link = GuardianLink::start(saved);
    if (!link)
        return 5;
    display::win::changeDisplaySize(1024, 768);
    std::printf("guardian %lu\n", link->pid());
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}

// The mode as a process that did not switch it itself sees it: Wine keeps a
// switching process's own last request as the mode shown.
Mode seenAfresh()
{
    const wincheck::Copy shown(L"shown");
    Mode mode;
    unsigned w = 0, h = 0;
    unsigned long hz = 0;
    if (std::sscanf(shown.line.c_str(), "%u %u %lu", &w, &h, &hz) == 3)
        mode = {{std::uint16_t(w), std::uint16_t(h)}, std::uint32_t(hz)};
    return mode;
}

int shownRole()
{
    const Mode now = display::win::shownMode();
    std::printf("%u %u %lu\n", unsigned(now.size.width), unsigned(now.size.height), (unsigned long)now.refreshMilliHz);
    return 0;
}

// The lab killed as Task Manager or taskkill /F kill it.
void killedRestores()
{
    const Mode saved = seenAfresh();
    const wincheck::Copy lab(L"lab");
    WCHECK(lab.ok);
    if (!lab.ok)
        return;
    unsigned long pid = 0;
    WCHECK2(std::sscanf(lab.line.c_str(), "guardian %lu", &pid) == 1, lab.line);
    HANDLE guardian = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    WCHECK(guardian);
    WCHECK(at1024x768());

    lab.kill();
    if (guardian) {
        WCHECK(endOf(guardian) == int(GuardianOutcome::Restored));
        CloseHandle(guardian);
    }
    const Mode back = seenAfresh();
    WCHECK2(sameMode(back, saved), text(back) + " after " + text(saved));
}

} // namespace

int main(int argc, char **argv)
{
    if (display::win::isGuardianCall(argc, argv)) {
        if (std::getenv(kSilentVariable))
            return 0;
        return display::win::guardianMain(argc, argv);
    }
    if (argc > 1 && std::strcmp(argv[1], "lab") == 0)
        return labRole();
    if (argc > 1 && std::strcmp(argv[1], "shown") == 0)
        return shownRole();
    return wincheck::runAll({{"outcomes", outcomes},
                             {"badCalls", badCalls},
                             {"noProgram", noProgram},
                             {"neverListens", neverListens},
                             {"released", released},
                             {"droppedRestores", droppedRestores},
                             {"killedRestores", killedRestores}},
                            argc > 1 ? argv[1] : nullptr);
}
