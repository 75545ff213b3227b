/*
 * Fills in the single-instance interface without a lock file: construction alone makes a copy the
 * holder.
 */
#include "platform/single_instance.h"

// Windows has no lock yet: every copy runs.

namespace app {

std::vector<std::string> lockDirectories() { return {}; }
bool waylandUsable() { return false; }
// m_fd keeps its -1, so lockFd() gives -1 although held() is true.
SingleInstance::SingleInstance(const std::vector<std::string> &, const std::string &, std::chrono::milliseconds)
    : m_held(true)
{
}
void SingleInstance::take() {}
SingleInstance::~SingleInstance() = default;
void SingleInstance::publishWindow(unsigned long) {}
std::optional<unsigned long> SingleInstance::holdersWindow(int) const { return std::nullopt; }

} // namespace app
