#pragma once

#include "window/layout.h"

#include <algorithm>
#include <string_view>

namespace testing_support {

// The layout table's row for a control, or nullptr.
inline const layout::Control *layoutRow(std::string_view name)
{
    const auto rows = layout::controls();
    const auto it = std::find_if(rows.begin(), rows.end(), [name](const layout::Control &c) { return c.name == name; });
    return it == rows.end() ? nullptr : &*it;
}

} // namespace testing_support
