/*
 * Passes only when both readings are present, equal and not zero.
 */
#include "platform/window_manager.h"

namespace display {

bool supportingCheckHolds(std::optional<std::uint32_t> onRoot, std::optional<std::uint32_t> onNamed)
{
    return onRoot && *onRoot != 0 && onNamed == onRoot;
}

} // namespace display
