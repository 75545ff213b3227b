#pragma once

#include <stdexcept>

namespace checks {

// A failure the pupil can meet while an answer is checked. Its message (UTF-8)
// is what the error box shows.
class LabError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace checks
