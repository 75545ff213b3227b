#pragma once

#include <utility>

namespace testing_support {

// Columns of the needle's wedge in each of its 42 rows: the right side widens
// a row before the left, every eight rows or so, up to the full 10 pixels.
constexpr std::pair<int, int> needleWedge(int row)
{
    if (row <= 7) return {4, 5};
    if (row == 8) return {4, 6};
    if (row <= 16) return {3, 6};
    if (row == 17) return {3, 7};
    if (row <= 24) return {2, 7};
    if (row == 25) return {2, 8};
    if (row <= 32) return {1, 8};
    if (row == 33) return {1, 9};
    return {0, 9};
}

} // namespace testing_support
