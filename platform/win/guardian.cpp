#include "platform/guardian.h"

// No guardian on Windows: a lab that dies there leaves the size it set, as
// the lab always has.

namespace app {

std::unique_ptr<Guardian> Guardian::start(const std::string &, display::ScreenSize, int) { return nullptr; }
Guardian::~Guardian() = default;
void Guardian::release() {}
void Guardian::reap(int) {}
bool isGuardianCall(int, char **) { return false; }
int guardianMain(int, char **) { return static_cast<int>(GuardianOutcome::BadCall); }

} // namespace app
