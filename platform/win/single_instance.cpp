#include "platform/single_instance.h"

// Windows has no lock yet: every copy runs.

namespace app {

std::string lockDirectory() { return {}; }
SingleInstance::SingleInstance(const std::string &, const std::string &) : m_held(true) {}
SingleInstance::~SingleInstance() = default;
void SingleInstance::publishWindow(unsigned long) {}
std::optional<unsigned long> SingleInstance::holdersWindow(int) const { return std::nullopt; }

} // namespace app
