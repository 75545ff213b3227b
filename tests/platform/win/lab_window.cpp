// The shown top-level window of a process of the given program (its file
// name, as "ohmlab.exe"), for a test that clicks its controls or kills it:
//   lab_window.exe PROGRAM        prints "X Y WIDTH HEIGHT PID": where its
//                                 client area lies on the screen, its process
//   lab_window.exe PROGRAM kill   ends that process as Task Manager's "End
//                                 task" of a hung program and taskkill /F do
//   lab_window.exe PROGRAM others prints the ids of the program's other
//                                 processes (its guardian's), or nothing; the
//                                 guardian's may be named STEM-guardian-<pid>-<n>.exe
//   lab_window.exe PROGRAM kill PID   ends that process of the program
// Exit status 1 where no such window shows.

#include "platform/win/windows_api.h"

#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <vector>

namespace {

std::wstring lower(std::wstring text)
{
    for (wchar_t &c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring programOf(DWORD pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return {};
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    const BOOL ok = QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
    if (!ok)
        return {};
    const std::wstring full(path, size);
    const auto slash = full.find_last_of(L"\\/");
    return lower(slash == std::wstring::npos ? full : full.substr(slash + 1));
}

struct Search {
    std::wstring program;
    HWND found = nullptr;
    DWORD pid = 0;
};

BOOL CALLBACK visit(HWND candidate, LPARAM data)
{
    auto *search = reinterpret_cast<Search *>(data);
    DWORD pid = 0;
    if (!IsWindowVisible(candidate) || GetWindow(candidate, GW_OWNER) || !GetWindowThreadProcessId(candidate, &pid))
        return TRUE;
    if (programOf(pid) != search->program)
        return TRUE;
    search->found = candidate;
    search->pid = pid;
    return FALSE;
}

// A guardian started from its own file, "ohmlab-guardian-<pid>-<n>.exe",
// for the process `lab`; any lab's where `lab` is 0.
bool isGuardianOf(const std::wstring &name, const std::wstring &program, DWORD lab)
{
    const auto dot = program.rfind(L'.');
    std::wstring prefix = program.substr(0, dot) + L"-guardian-";
    if (lab != 0)
        prefix += std::to_wstring(lab) + L"-";
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0
           && name.size() >= 4 && name.compare(name.size() - 4, 4, L".exe") == 0;
}

std::vector<DWORD> processesOf(const std::wstring &program, bool withGuardians = false, DWORD lab = 0)
{
    std::vector<DWORD> pids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return pids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        const std::wstring name = lower(entry.szExeFile);
        if (name == program || (withGuardians && isGuardianOf(name, program, lab)))
            pids.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return pids;
}

bool kill(DWORD pid)
{
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    const bool ended = process && TerminateProcess(process, 1) && WaitForSingleObject(process, 30000) == WAIT_OBJECT_0;
    if (process)
        CloseHandle(process);
    return ended;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string action = argc >= 3 ? argv[2] : "";
    if (argc < 2 || argc > 4 || (argc >= 3 && action != "kill" && action != "others") || (argc == 4 && action != "kill"))
        return 2;
    Search search;
    for (const char *c = argv[1]; *c; ++c)
        search.program.push_back(static_cast<wchar_t>(std::towlower(static_cast<unsigned char>(*c))));
    if (argc == 4) {
        const DWORD pid = std::strtoul(argv[3], nullptr, 10);
        for (DWORD candidate : processesOf(search.program, true)) {
            if (candidate == pid)
                return kill(pid) ? 0 : 1;
        }
        return 1;
    }
    EnumWindows(&visit, reinterpret_cast<LPARAM>(&search));
    RECT client{};
    POINT origin{0, 0};
    if (!search.found || !GetClientRect(search.found, &client) || !ClientToScreen(search.found, &origin))
        return 1;
    if (action == "kill")
        return kill(search.pid) ? 0 : 1;
    if (action == "others") {
        std::string line;
        for (DWORD pid : processesOf(search.program, true, search.pid)) {
            if (pid == search.pid)
                continue;
            if (!line.empty())
                line += ' ';
            line += std::to_string(pid);
        }
        std::printf("%s\n", line.c_str());
        return 0;
    }
    std::printf("%ld %ld %ld %ld %lu\n", origin.x, origin.y, client.right, client.bottom, search.pid);
    return 0;
}
