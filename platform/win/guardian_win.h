#pragma once

// The guardian of the display mode on Windows, free of Qt. The program must
// stay one file, so the guardian is the lab's own program started again with
// kGuardianArgument; it has no window and no console. The handshake is the
// one of guardian.h: the guardian writes kReadyByte once it listens, and the
// lab writes kDoneWord once it has restored the mode itself. The guardian
// also holds the lab's process handle: when that process ends, or its pipe
// closes, without the word, it sets the saved mode back (Task Manager,
// taskkill /F, a crash). It runs from a link or copy of the program under a
// name of its own, so that taskkill /F /IM ohmlab.exe leaves it running.

#include "platform/display_mode.h"
#include "platform/guardian.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace display::win {

// The argument that makes a start of the program its guardian. It comes
// first, before anything the lab itself reads.
inline constexpr char kGuardianArgument[] = "--display-guardian";

// True where this start of the program is the guardian's.
bool isGuardianCall(int argc, char **argv);

// What the guardian makes of what it heard before the lab's end: released
// only on exactly kDoneWord.
app::GuardianOutcome outcomeOf(std::string_view heard);

// The guardian's side: arguments as the lab gave them. Returns the exit
// status, a GuardianOutcome.
int guardianMain(int argc, char **argv);

// The lab's side. Handles are the system's, kept as void *.
class GuardianLink {
public:
    // Starts `program` (the lab's own file; empty: this process's) as the
    // guardian of `saved`, and waits until it listens; nothing where it
    // cannot start. `shared`, when not null, is inherited by the guardian and
    // held there for as long as it runs.
    static std::unique_ptr<GuardianLink> start(const Mode &saved, void *shared = nullptr,
                                               const std::wstring &program = {});

    // Closes the pipe without the word: the guardian restores.
    ~GuardianLink();
    GuardianLink(const GuardianLink &) = delete;
    GuardianLink &operator=(const GuardianLink &) = delete;

    // The mode is back: tells the guardian and waits a moment for its end.
    void release();
    // True, and its exit status read, once it has ended on its own.
    bool reapIfGone();

    // Signalled when the guardian ends.
    void *process() const { return m_process; }
    unsigned long pid() const { return m_pid; }
    // How it ended, once known.
    std::optional<app::GuardianOutcome> outcome() const { return m_outcome; }

private:
    GuardianLink(void *process, unsigned long pid, void *pipe, std::wstring image)
        : m_process(process), m_pid(pid), m_pipe(pipe), m_image(std::move(image))
    {
    }
    void wait(unsigned long ms);

    void *m_process;
    unsigned long m_pid;
    void *m_pipe; // the lab's end, written with the word
    std::wstring m_image; // the guardian's own file, made for it; empty: the lab's
    std::optional<app::GuardianOutcome> m_outcome;
};

} // namespace display::win
