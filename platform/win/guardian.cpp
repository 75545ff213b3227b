#include "platform/guardian.h"

// No guardian on Windows: a lab that dies there leaves the size it set, as
// the lab always has.

namespace app {

std::vector<std::string> guardianCandidates() { return {}; }
std::optional<std::string> findGuardian() { return std::nullopt; }
std::string restorerBeside(const std::string &) { return {}; }
std::unique_ptr<Guardian> Guardian::start(const std::string &, const display::Mode &, int) { return nullptr; }
Guardian::~Guardian() = default;
void Guardian::release() {}
bool Guardian::reapIfGone() { return true; }
void Guardian::reap(int) {}

} // namespace app
