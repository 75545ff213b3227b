/*
 * Sorts the command line into run, help, version or refuse, and holds the texts for the last
 * three. parseOptions walks the arguments once, recording the lab's own options and stepping over
 * the toolkit's, which it only recognises by name. The first argument it cannot place ends the
 * walk, and refusalText later turns the stored fault and argument into a message. Both help and
 * refusal come in English or Russian, so a new option or fault needs wording in each.
 */
#include "start/options.h"

#include <algorithm>
#include <array>

namespace app {

namespace {

// The toolkit's options (its widgets', its windows' and its X11 platform's),
// as it reads them with one dash; it takes two as well.
constexpr std::array<std::string_view, 14> kToolkitWithValue{
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle",
    "session", "display", "geometry", "style", "stylesheet", "name", "visual"};
constexpr std::array<std::string_view, 6> kToolkitFlags{"reverse", "widgetcount", "testability", "nograb", "dograb", "sync"};
// Those it takes as "-name=value" only.
constexpr std::array<std::string_view, 5> kToolkitJoined{"style=", "stylesheet=", "qmljsdebugger=", "dialogs=",
                                                          "fontengine="};

// Exact comparison: "platform" is found, "platform=xcb" is not.
bool listed(const auto &names, std::string_view name) { return std::find(names.begin(), names.end(), name) != names.end(); }

// An argument as a terminal may show it: control characters as '?', cut
// short at a character's boundary.
std::string shown(std::string_view arg)
{
    // Counted in bytes of output; an argument of exactly 200 bytes is returned whole, without
    // dots.
    constexpr std::size_t most = 200;
    std::string out;
    for (std::size_t i = 0; i < arg.size(); ++i) {
        const auto c = static_cast<unsigned char>(arg[i]);
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut waits for the next one
        // that starts a character. A two-byte letter begun at byte 200 is finished, giving 201
        // bytes before the dots.
        if (out.size() >= most && (c & 0xC0) != 0x80)
            return out + "...";
        out += (c < 0x20 || c == 0x7F) ? '?' : char(c);
    }
    return out;
}

} // namespace

Options parseOptions(const std::vector<std::string_view> &args)
{
    Options options;
    bool help = false;
    bool version = false;
    // Returns a copy of the options with the argument's text copied too, so the result does not
    // depend on the caller's views.
    const auto refuse = [&options](Options::Fault fault, std::string_view arg) {
        options.action = Options::Action::Refuse;
        options.fault = fault;
        options.faulty = std::string(arg);
        return options;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--") {
            // A lone "--" at the end is accepted; after it even "--help" counts as an extra
            // argument.
            if (i + 1 < args.size())
                return refuse(Options::Fault::ExtraArgument, args[i + 1]);
            break;
        }
        if (arg == "--help" || arg == "-h") {
            help = true;
            continue;
        }
        if (arg == "--version") {
            version = true;
            continue;
        }
        if (arg == "--keep-display") {
            options.keepDisplay = true;
            continue;
        }
        // The length is tested first, so an empty argument is refused without reading its first
        // character; a single "-" is refused here too.
        if (arg.size() < 2 || arg[0] != '-')
            return refuse(Options::Fault::ExtraArgument, arg);

        // Without "=" the name is the whole argument, since substr accepts npos as a length.
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        if (equals != std::string_view::npos && (name == "--help" || name == "-h" || name == "--version"
                                                 || name == "--keep-display"))
            return refuse(Options::Fault::ValueNotTaken, arg);

        // "-display" and "--display" both become "display"; a third dash would stay and match
        // nothing.
        const std::string_view bare = arg.substr(arg.starts_with("--") ? 2 : 1);
        if (listed(kToolkitFlags, bare))
            continue;
        if (listed(kToolkitWithValue, bare)) {
            if (i + 1 >= args.size())
                return refuse(Options::Fault::ValueMissing, arg);
            // Skipped unread, so in "-display --help" the second word is a value and no help is
            // asked for.
            ++i; // the toolkit's value, whatever it holds
            continue;
        }
        // Compared by prefix, as the value follows directly: "style=fusion" passes, while
        // "display=:1" goes on to be refused.
        if (std::any_of(kToolkitJoined.begin(), kToolkitJoined.end(),
                        [bare](std::string_view joined) { return bare.starts_with(joined); }))
            continue;
        return refuse(Options::Fault::UnknownOption, arg);
    }
    // Decided only after the whole walk, so a fault behind "--help" still refuses the line.
    options.action = help ? Options::Action::Help : version ? Options::Action::Version : Options::Action::Run;
    return options;
}

std::string helpText(bool english)
{
    if (english)
        return "Usage: ohmlab [--keep-display]\n"
               "Laboratory work \"Measuring resistance with an ammeter and a voltmeter\".\n"
               "\n"
               "While it runs the lab switches the display to 1024 x 768 and puts the\n"
               "earlier mode back when it closes.\n"
               "\n"
               "  --keep-display  leave the display as it is; the window is drawn at the\n"
               "                  largest scale that fits the screen\n"
               "  -h, --help      show this help and exit\n"
               "  --version       show the version and exit\n"
               "\n"
               "See ohmlab(1).\n";
    return "Использование: ohmlab [--keep-display]\n"
           "Лабораторная работа «Измерение сопротивления с помощью амперметра и вольтметра».\n"
           "\n"
           "На время работы программа переключает экран на 1024 x 768, а при закрытии\n"
           "возвращает прежний режим.\n"
           "\n"
           "  --keep-display  не менять режим экрана; окно показывается в наибольшем\n"
           "                  масштабе, в котором оно помещается на экране\n"
           "  -h, --help      показать эту справку и выйти\n"
           "  --version       показать версию и выйти\n"
           "\n"
           "Подробнее: man ohmlab.\n";
}

std::string versionText() { return "ohmlab " OHM_VERSION "\n"; }

std::string refusalText(const Options &options, bool english)
{
    // Only the cleaned and shortened form goes into the message, never options.faulty itself.
    const std::string arg = shown(options.faulty);
    std::string fault;
    switch (options.fault) {
    case Options::Fault::UnknownOption:
        fault = english ? "unknown option '" + arg + "'" : "неизвестный параметр «" + arg + "»";
        break;
    case Options::Fault::ValueNotTaken:
        fault = english ? "option '" + arg + "' takes no value" : "параметр «" + arg + "» не принимает значения";
        break;
    case Options::Fault::ValueMissing:
        fault = english ? "option '" + arg + "' needs a value" : "параметру «" + arg + "» нужно значение";
        break;
    // None shares this wording, so the message has a fault text for each enumerator.
    case Options::Fault::ExtraArgument:
    case Options::Fault::None:
        fault = english ? "unexpected argument '" + arg + "'" : "лишний аргумент «" + arg + "»";
        break;
    }
    return "ohmlab: " + fault + "\n"
        + (english ? "Try 'ohmlab --help' for the options.\n" : "Список параметров: ohmlab --help\n");
}

} // namespace app
