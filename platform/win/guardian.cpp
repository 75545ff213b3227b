// The lab's side of the guardian on Windows: the lab's own program started
// again (win/guardian_win.cpp), watched through its process handle.

#include "platform/guardian.h"
#include "platform/guardian_end.h"

#include "platform/win/guardian_win.h"

#include <QWinEventNotifier>

#include <cstdint>
#include <map>

namespace app {

namespace {

// Each running guardian's link, by its process id: the lab's side of the
// handshake and the guardian's process.
std::map<pid_t, std::unique_ptr<display::win::GuardianLink>> &links()
{
    static std::map<pid_t, std::unique_ptr<display::win::GuardianLink>> running;
    return running;
}

display::win::GuardianLink *linkOf(pid_t pid)
{
    const auto found = links().find(pid);
    return found == links().end() ? nullptr : found->second.get();
}

} // namespace

// The guardian is this very program: nothing to look for.
std::vector<std::string> guardianCandidates() { return {}; }
std::optional<std::string> findGuardian() { return std::nullopt; }
std::string restorerBeside(const std::string &) { return {}; }

std::optional<int> guardianRole(int argc, char **argv)
{
    if (!display::win::isGuardianCall(argc, argv))
        return std::nullopt;
    return display::win::guardianMain(argc, argv);
}

std::unique_ptr<Guardian> Guardian::start(const std::string &, const display::Mode &saved, int sharedFd)
{
    // The lock is a kernel handle, which fits in 32 bits: Windows keeps them
    // so for 32-bit programs.
    void *shared = sharedFd >= 0 ? reinterpret_cast<void *>(static_cast<std::intptr_t>(sharedFd)) : nullptr;
    std::unique_ptr<display::win::GuardianLink> link = display::win::GuardianLink::start(saved, shared);
    if (!link)
        return nullptr;
    const auto pid = static_cast<pid_t>(link->pid());
    links()[pid] = std::move(link);
    // No socket: the guardian's end is seen through its process handle.
    return std::unique_ptr<Guardian>(new Guardian(pid, -1));
}

Guardian::~Guardian()
{
    // Without the word: the guardian restores.
    links().erase(m_pid);
}

void Guardian::release()
{
    if (display::win::GuardianLink *link = linkOf(m_pid)) {
        link->release();
        m_outcome = link->outcome();
        links().erase(m_pid);
    }
}

bool Guardian::reapIfGone()
{
    display::win::GuardianLink *link = linkOf(m_pid);
    if (!link)
        return true;
    if (!link->reapIfGone())
        return false;
    m_outcome = link->outcome();
    links().erase(m_pid);
    return true;
}

void Guardian::reap(int) {}

namespace {

// Its process handle is signalled once it has ended.
class ProcessEndWatch final : public GuardianEndWatch {
public:
    ProcessEndWatch(void *process, std::function<void()> gone) : m_notifier(process)
    {
        QObject::connect(&m_notifier, &QWinEventNotifier::activated, this, [gone = std::move(gone)] { gone(); });
    }
    void stop() override { m_notifier.setEnabled(false); }

private:
    QWinEventNotifier m_notifier;
};

// One whose link is gone already has nothing to wait for.
class NoWatch final : public GuardianEndWatch {
public:
    void stop() override {}
};

} // namespace

std::unique_ptr<GuardianEndWatch> watchGuardianEnd(const Guardian &guardian, std::function<void()> gone)
{
    if (display::win::GuardianLink *link = linkOf(guardian.pid()))
        return std::make_unique<ProcessEndWatch>(link->process(), std::move(gone));
    return std::make_unique<NoWatch>();
}

} // namespace app
