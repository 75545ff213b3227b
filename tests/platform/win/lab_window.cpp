// The shown top-level window of a process of the given program (its file
// name, as "ohmlab.exe"), for a test that clicks its controls or kills it:
//   lab_window.exe PROGRAM        prints "X Y WIDTH HEIGHT PID": where its
//                                 client area lies on the screen, its process
//   lab_window.exe PROGRAM kill   ends that process as Task Manager's "End
//                                 task" of a hung program and taskkill /F do
// Exit status 1 where no such window shows.

#include "platform/win/windows_api.h"

#include <cstdio>
#include <cwctype>
#include <string>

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

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && !(argc == 3 && std::string(argv[2]) == "kill"))
        return 2;
    Search search;
    for (const char *c = argv[1]; *c; ++c)
        search.program.push_back(static_cast<wchar_t>(std::towlower(static_cast<unsigned char>(*c))));
    EnumWindows(&visit, reinterpret_cast<LPARAM>(&search));
    RECT client{};
    POINT origin{0, 0};
    if (!search.found || !GetClientRect(search.found, &client) || !ClientToScreen(search.found, &origin))
        return 1;
    if (argc == 3) {
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, search.pid);
        const bool ended = process && TerminateProcess(process, 1) && WaitForSingleObject(process, 30000) == WAIT_OBJECT_0;
        if (process)
            CloseHandle(process);
        return ended ? 0 : 1;
    }
    std::printf("%ld %ld %ld %ld %lu\n", origin.x, origin.y, client.right, client.bottom, search.pid);
    return 0;
}
