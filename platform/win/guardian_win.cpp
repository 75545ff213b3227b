#include "platform/win/guardian_win.h"

#include "platform/win/display_mode_win.h"

#include "platform/win/windows_api.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace display::win {

namespace {

// How long a guardian may take to say it listens, and to end once released.
constexpr DWORD kReadyWaitMs = 3000;
constexpr DWORD kReleaseWaitMs = 1000;
// How long the pipe may stay open once the lab's process has ended: its end
// closes with it.
constexpr DWORD kLastWordsWaitMs = 1000;

// argv: the program, kGuardianArgument, WIDTH HEIGHT MILLIHZ MODE-ID, then the
// handles: the pipe it reads, the pipe it writes its ready byte on, the lab's
// process, the shared one (0: none).
constexpr int kGuardianArgc = 10;

bool parseHandle(const char *text, HANDLE &out, bool zeroAllowed)
{
    std::uint64_t value = 0;
    if (!app::readNumberArgument(text, value, zeroAllowed))
        return false;
    out = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(value));
    DWORD flags = 0;
    return value == 0 || GetHandleInformation(out, &flags);
}

std::wstring number(std::uint64_t value) { return std::to_wstring(value); }
std::wstring number(HANDLE handle) { return number(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle))); }

std::wstring thisProgram()
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size())
            return std::wstring(path.data(), n);
        path.resize(path.size() * 2);
    }
}

void closeHandle(HANDLE &handle)
{
    if (handle)
        CloseHandle(handle);
    handle = nullptr;
}

// The guardian runs under a name of its own, so that killing the lab by its
// image name (taskkill /F /IM ohmlab.exe) leaves the guardian: a hard link of
// this program, or a copy where none can be made (another volume), in the
// user's own temporary folder, as ohmlab-guardian-<lab's pid>-<n>.exe.
constexpr wchar_t kImagePrefix[] = L"ohmlab-guardian-";

std::wstring temporaryFolder()
{
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    return n > 0 && n <= MAX_PATH ? std::wstring(temp, n) : std::wstring();
}

bool isImageName(const std::wstring &name)
{
    const std::wstring prefix(kImagePrefix);
    const std::wstring suffix(L".exe");
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0
        || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size() - suffix.size(); ++i) {
        if ((name[i] < L'0' || name[i] > L'9') && name[i] != L'-')
            return false;
    }
    return true;
}

// Those an earlier lab left behind. A running guardian's cannot be deleted
// and stays.
void removeStaleImages(const std::wstring &folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + kImagePrefix + L"*.exe").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && isImageName(found.cFileName))
            DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Empty where neither a link nor a copy can be made: the guardian then runs
// as `program` itself.
std::wstring makeImage(const std::wstring &program)
{
    static unsigned made = 0;
    const std::wstring folder = temporaryFolder();
    if (folder.empty())
        return {};
    removeStaleImages(folder);
    const std::wstring image =
        folder + kImagePrefix + number(GetCurrentProcessId()) + L"-" + number(++made) + L".exe";
    // Both fail where the name is taken: only a file made here is run.
    if (CreateHardLinkW(image.c_str(), program.c_str(), nullptr) || CopyFileW(program.c_str(), image.c_str(), TRUE))
        return image;
    return {};
}

// What the lab writes, read on a thread of its own until its end closes.
struct Listener {
    HANDLE pipe = nullptr;
    CRITICAL_SECTION lock;
    std::string heard;
    bool overflow = false;

    static DWORD WINAPI run(void *self)
    {
        auto *listener = static_cast<Listener *>(self);
        char buf[64];
        DWORD n = 0;
        while (ReadFile(listener->pipe, buf, sizeof buf, &n, nullptr) && n > 0) {
            EnterCriticalSection(&listener->lock);
            for (DWORD i = 0; i < n; ++i) {
                if (listener->heard.size() < sizeof app::kDoneWord)
                    listener->heard.push_back(buf[i]);
                else
                    listener->overflow = true;
            }
            LeaveCriticalSection(&listener->lock);
        }
        return 0;
    }
};

} // namespace

bool isGuardianCall(int argc, char **argv)
{
    return argc >= 2 && argv[1] && std::strcmp(argv[1], kGuardianArgument) == 0;
}

app::GuardianOutcome outcomeOf(std::string_view heard)
{
    return heard == std::string_view(app::kDoneWord) ? app::GuardianOutcome::Released
                                                      : app::GuardianOutcome::Restored;
}

int guardianMain(int argc, char **argv)
{
    Mode saved;
    HANDLE in = nullptr;
    HANDLE out = nullptr;
    HANDLE lab = nullptr;
    HANDLE shared = nullptr;
    using app::readNumberArgument;
    if (argc != kGuardianArgc || !isGuardianCall(argc, argv) || !readNumberArgument(argv[2], saved.size.width, false)
        || !readNumberArgument(argv[3], saved.size.height, false)
        || !readNumberArgument(argv[4], saved.refreshMilliHz, true) || !readNumberArgument(argv[5], saved.id, true)
        || !parseHandle(argv[6], in, false)
        || !parseHandle(argv[7], out, false) || !parseHandle(argv[8], lab, false)
        || !parseHandle(argv[9], shared, true))
        return static_cast<int>(app::GuardianOutcome::BadCall);

    // Hold no folder busy while the lesson runs.
    wchar_t system[MAX_PATH];
    if (const UINT n = GetSystemDirectoryW(system, MAX_PATH); n > 0 && n < MAX_PATH)
        SetCurrentDirectoryW(system);

    Listener listener;
    listener.pipe = in;
    InitializeCriticalSection(&listener.lock);
    HANDLE thread = CreateThread(nullptr, 0, &Listener::run, &listener, 0, nullptr);
    if (!thread)
        return static_cast<int>(app::GuardianOutcome::BadCall);

    // Listening: the lab may switch now. Where it cannot hear that, it has
    // died meanwhile, perhaps with the mode switched already (a guardian
    // started in place of one that died): watch over it all the same.
    DWORD written = 0;
    WriteFile(out, &app::kReadyByte, 1, &written, nullptr);
    closeHandle(out);

    HANDLE ends[2] = {thread, lab};
    const DWORD first = WaitForMultipleObjects(2, ends, FALSE, INFINITE);
    if (first != WAIT_OBJECT_0)
        WaitForSingleObject(thread, kLastWordsWaitMs);
    EnterCriticalSection(&listener.lock);
    const std::string heard = listener.overflow ? std::string() : listener.heard;
    LeaveCriticalSection(&listener.lock);

    const app::GuardianOutcome outcome = outcomeOf(heard);
    if (outcome == app::GuardianOutcome::Released)
        return static_cast<int>(outcome);
    return static_cast<int>(restoreMode(saved) ? app::GuardianOutcome::Restored
                                               : app::GuardianOutcome::Unreachable);
}

std::unique_ptr<GuardianLink> GuardianLink::start(const Mode &saved, void *shared, const std::wstring &program)
{
    if (saved.size.width == 0 || saved.size.height == 0)
        return nullptr;
    const std::wstring lab = program.empty() ? thisProgram() : program;
    if (lab.empty())
        return nullptr;
    std::wstring image = makeImage(lab);
    const std::wstring path = image.empty() ? lab : image;
    const auto removeImage = [&image] {
        if (!image.empty())
            DeleteFileW(image.c_str());
    };

    // Two pipes, each with the guardian's end inheritable and the lab's not.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE toGuardianRead = nullptr, toGuardianWrite = nullptr;
    HANDLE fromGuardianRead = nullptr, fromGuardianWrite = nullptr;
    HANDLE labProcess = nullptr;
    HANDLE sharedCopy = nullptr;
    const auto closeAll = [&] {
        for (HANDLE *h : {&toGuardianRead, &toGuardianWrite, &fromGuardianRead, &fromGuardianWrite, &labProcess,
                          &sharedCopy})
            closeHandle(*h);
    };
    if (!CreatePipe(&toGuardianRead, &toGuardianWrite, &inherited, 0)
        || !CreatePipe(&fromGuardianRead, &fromGuardianWrite, &inherited, 0)
        || !SetHandleInformation(toGuardianWrite, HANDLE_FLAG_INHERIT, 0)
        || !SetHandleInformation(fromGuardianRead, HANDLE_FLAG_INHERIT, 0)
        || !DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &labProcess,
                            SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0)
        || (shared && !DuplicateHandle(GetCurrentProcess(), shared, GetCurrentProcess(), &sharedCopy, 0, TRUE,
                                       DUPLICATE_SAME_ACCESS))) {
        closeAll();
        removeImage();
        return nullptr;
    }

    std::wstring command = L"\"" + path + L"\" ";
    for (const char *c = kGuardianArgument; *c; ++c)
        command.push_back(static_cast<wchar_t>(*c));
    for (const std::wstring &part : {number(saved.size.width), number(saved.size.height), number(saved.refreshMilliHz),
                                     number(saved.id), number(toGuardianRead), number(fromGuardianWrite),
                                     number(labProcess), number(sharedCopy)})
        command += L" " + part;

    // Only these handles reach the guardian, whatever else is inheritable.
    std::vector<HANDLE> handed{toGuardianRead, fromGuardianWrite, labProcess};
    if (sharedCopy)
        handed.push_back(sharedCopy);
    SIZE_T attributeSize = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &attributeSize);
    std::vector<unsigned char> attributes(attributeSize);
    auto *list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    const bool listed = attributeSize > 0 && InitializeProcThreadAttributeList(list, 1, 0, &attributeSize)
                        && UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handed.data(),
                                                     handed.size() * sizeof(HANDLE), nullptr, nullptr);
    STARTUPINFOEXW startup;
    std::memset(&startup, 0, sizeof startup);
    startup.StartupInfo.cb = sizeof startup;
    startup.lpAttributeList = listed ? list : nullptr;
    PROCESS_INFORMATION started;
    std::memset(&started, 0, sizeof started);
    wchar_t system[MAX_PATH];
    const UINT systemLength = GetSystemDirectoryW(system, MAX_PATH);
    const BOOL created = CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0), nullptr,
                                        systemLength > 0 && systemLength < MAX_PATH ? system : nullptr,
                                        &startup.StartupInfo, &started);
    if (listed)
        DeleteProcThreadAttributeList(list);
    // The guardian's ends are its own now.
    closeHandle(toGuardianRead);
    closeHandle(fromGuardianWrite);
    closeHandle(labProcess);
    closeHandle(sharedCopy);
    if (!created) {
        closeAll();
        removeImage();
        return nullptr;
    }
    CloseHandle(started.hThread);
    std::unique_ptr<GuardianLink> link(
        new GuardianLink(started.hProcess, started.dwProcessId, toGuardianWrite, std::move(image)));
    toGuardianWrite = nullptr;

    // Switch only once it listens: a guardian that cannot run ends without a
    // word, and its end of the pipe closes with it.
    const ULONGLONG deadline = GetTickCount64() + kReadyWaitMs;
    bool ready = false;
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(fromGuardianRead, nullptr, 0, nullptr, &available, nullptr))
            break;
        if (available > 0) {
            char byte = 0;
            DWORD n = 0;
            ready = ReadFile(fromGuardianRead, &byte, 1, &n, nullptr) && n == 1 && byte == app::kReadyByte;
            break;
        }
        if (GetTickCount64() >= deadline)
            break;
        if (WaitForSingleObject(link->m_process, 2) == WAIT_OBJECT_0) {
            // Ended: whatever it wrote before is still in the pipe.
            if (PeekNamedPipe(fromGuardianRead, nullptr, 0, nullptr, &available, nullptr) && available > 0)
                continue;
            break;
        }
    }
    closeHandle(fromGuardianRead);
    if (ready)
        return link;
    TerminateProcess(link->m_process, static_cast<UINT>(app::GuardianOutcome::BadCall));
    link->wait(kReleaseWaitMs);
    closeHandle(link->m_pipe);
    return nullptr;
}

GuardianLink::~GuardianLink()
{
    HANDLE pipe = m_pipe;
    closeHandle(pipe);
    HANDLE process = m_process;
    closeHandle(process);
    // Fails while it still runs, and for a link while the lab runs (the
    // same file): the next switch removes it then.
    if (!m_image.empty())
        DeleteFileW(m_image.c_str());
}

void GuardianLink::release()
{
    if (!m_pipe)
        return;
    DWORD written = 0;
    WriteFile(m_pipe, app::kDoneWord, sizeof app::kDoneWord - 1, &written, nullptr);
    HANDLE pipe = m_pipe;
    closeHandle(pipe);
    m_pipe = nullptr;
    wait(kReleaseWaitMs);
}

bool GuardianLink::reapIfGone()
{
    if (m_outcome)
        return true;
    wait(0);
    return m_outcome.has_value();
}

void GuardianLink::wait(unsigned long ms)
{
    if (!m_process || m_outcome || WaitForSingleObject(m_process, ms) != WAIT_OBJECT_0)
        return;
    DWORD status = 0;
    if (GetExitCodeProcess(m_process, &status))
        m_outcome = static_cast<app::GuardianOutcome>(status);
}

} // namespace display::win
