#pragma once

// The lab's own command-line options, and the toolkit's, which are left on
// the command line for it (-platform, -display ...). Anything else is
// refused before the display is touched.

#include "platform/message_language.h"

#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Options {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    // The display is left at the size it has: no switch to 1024 x 768 and
    // nothing to put back; the window is drawn at the largest scale that fits.
    bool keepDisplay = false;

    // Why the command line is refused, and the argument that was.
    enum class Fault { None, UnknownOption, ValueNotTaken, ValueMissing, ExtraArgument };
    Fault fault = Fault::None;
    std::string faulty;
};

// The exit status of a refused command line, as for any misused command.
inline constexpr int kRefusedStatus = 2;

// Reads argv[1..]: "--help" or "-h", "--version", "--keep-display", and
// the toolkit's own options with their values, in one or two leading
// dashes as the toolkit takes them. "--" ends the options; the lab takes no
// other argument. The first fault refuses the whole line; otherwise help
// wins over version, version over running.
Options parseOptions(const std::vector<std::string_view> &args);

// The text --help prints, and the line --version prints; each ends in a
// line feed.
std::string helpText(bool english);
std::string versionText();
// What a refused command line prints on stderr: the fault, naming the
// argument as a terminal may show it, and where the options are listed.
std::string refusalText(const Options &options, bool english);

} // namespace app
