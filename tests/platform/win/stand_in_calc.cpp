// A stand-in for the system calculator in a test's Wine prefix: each start
// adds one line to the file OHM_CALC_LOG names, and ends.

#include <cstdio>
#include <cstdlib>

int main()
{
    const char *log = std::getenv("OHM_CALC_LOG");
    if (!log)
        return 1;
    std::FILE *file = std::fopen(log, "a");
    if (!file)
        return 1;
    std::fputs("started\n", file);
    return std::fclose(file) == 0 ? 0 : 1;
}
