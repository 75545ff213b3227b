#pragma once

// The lab's own command-line options. Everything else on the command line
// is left to the toolkit (-platform, -display ...), as before.

#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Options {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    // The display is left at the size it has: no switch to 1024 x 768 and
    // nothing to put back; the window is drawn at the scale that fits.
    bool keepDisplay = false;
};

// Reads argv[1..]: "--help" or "-h", "--version", "--keep-display". Help
// wins over version, version over running.
Options parseOptions(const std::vector<std::string_view> &args);

// Russian unless the locale for messages (LC_ALL, else LC_MESSAGES, else
// LANG; null or empty counts as unset) names English.
bool englishMessages(const char *lcAll, const char *lcMessages, const char *lang);

// The text --help prints, and the line --version prints; each ends in a
// line feed.
std::string helpText(bool english);
std::string versionText();

} // namespace app
