#pragma once

// Another copy of the running test program, started with some arguments: it
// lives until its standard input closes (or it ends, or is killed), and what
// it writes first is read back as a line. For the small Windows tests.

#include "platform/win/windows_api.h"

#include <string>

namespace wincheck {

// How long a copy may take to end; a bound for a broken test, not a measure.
inline constexpr DWORD kEndWaitMs = 30000;

inline std::wstring thisProgram()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, n);
}

struct Copy {
    PROCESS_INFORMATION process{};
    HANDLE input = nullptr;
    std::string line; // the first it writes, without its line end
    bool ok = false;

    explicit Copy(const std::wstring &arguments)
    {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE outRead = nullptr, outWrite = nullptr, inRead = nullptr;
        if (!CreatePipe(&outRead, &outWrite, &inherited, 0) || !CreatePipe(&inRead, &input, &inherited, 0))
            return;
        SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(input, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = outWrite;
        startup.hStdInput = inRead;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        std::wstring command = L"\"" + thisProgram() + L"\" " + arguments;
        ok = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
        CloseHandle(outWrite);
        CloseHandle(inRead);
        char c = 0;
        DWORD n = 0;
        while (ok && ReadFile(outRead, &c, 1, &n, nullptr) && n == 1 && c != '\n') {
            if (c != '\r')
                line.push_back(c);
        }
        CloseHandle(outRead);
    }
    Copy(const Copy &) = delete;
    Copy &operator=(const Copy &) = delete;

    // As Task Manager and taskkill /F end a process.
    void kill() const
    {
        if (ok) {
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, kEndWaitMs);
        }
    }
    ~Copy()
    {
        if (input)
            CloseHandle(input);
        if (ok) {
            if (WaitForSingleObject(process.hProcess, kEndWaitMs) != WAIT_OBJECT_0)
                TerminateProcess(process.hProcess, 1);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
};

} // namespace wincheck
