#include "assets/pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace assets {

void releasePages(const void *data, qsizetype size)
{
    const long page = sysconf(_SC_PAGESIZE);
    if (data == nullptr || size <= 0 || page <= 0)
        return;
    const auto mask = ~(std::uintptr_t(page) - 1);
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(page) - 1) & mask;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(size)) & mask;
    // A private mapping of a file read only: its pages come back from the
    // file as they were.
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED);
}

} // namespace assets
