#pragma once

// A few checks for the small Windows test programs, which have no Qt: each
// failed check prints where and what, and the program's exit status says
// whether any failed.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace wincheck {

inline int &failures()
{
    static int count = 0;
    return count;
}

inline void fail(const char *file, int line, const std::string &what)
{
    ++failures();
    std::printf("FAIL %s:%d: %s\n", file, line, what.c_str());
    std::fflush(stdout);
}

struct Case {
    const char *name;
    std::function<void()> run;
};

// Runs every case (or only the one named), and returns the exit status.
inline int runAll(const std::vector<Case> &cases, const char *only = nullptr)
{
    for (const Case &c : cases) {
        if (only && std::string(only) != c.name)
            continue;
        const int before = failures();
        c.run();
        std::printf("%s %s\n", failures() == before ? "PASS" : "FAIL", c.name);
        std::fflush(stdout);
    }
    std::printf("%s: %d failed check(s)\n", failures() ? "FAILED" : "PASSED", failures());
    return failures() ? 1 : 0;
}

} // namespace wincheck

#define WCHECK(cond) \
    do { \
        if (!(cond)) \
            ::wincheck::fail(__FILE__, __LINE__, #cond); \
    } while (0)

#define WCHECK2(cond, what) \
    do { \
        if (!(cond)) \
            ::wincheck::fail(__FILE__, __LINE__, std::string(#cond) + ": " + (what)); \
    } while (0)
