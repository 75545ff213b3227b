#include "assets/pages.h"

namespace assets {

// The working set trims itself there; nothing to do.
void releasePages(const void *, qsizetype) {}

} // namespace assets
