#pragma once

// Pages of the program's own file that are read once: given back to the
// system once read, they stop counting as the program's memory. The file
// still holds them, and reading them again brings them back.

#include <QtGlobal>

namespace assets {

// The whole pages within [data, data + size); nothing where the system
// keeps no such account.
void releasePages(const void *data, qsizetype size);

} // namespace assets
