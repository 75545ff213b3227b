#include "platform/single_instance.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace app {

namespace {

std::string lower(std::string_view s)
{
    std::string out(s);
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF.
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// An option as Qt reads it: "--name" is "-name".
std::string_view option(std::string_view arg)
{
    if (arg.starts_with("--"))
        arg.remove_prefix(1);
    return arg;
}

// What Qt takes from the command line for the two that settle where the lab
// draws. The application object reads its own options first, each taking
// the argument after it as its value, and hands on the rest; the X11
// platform then reads "-display" (and "-name") from those. Given twice, the
// last counts.
struct ToolkitOptions {
    const char *platform = nullptr;
    const char *display = nullptr;
};

ToolkitOptions toolkitOptions(int argc, char **argv)
{
    static constexpr std::string_view kWithValue[] = {"-platformpluginpath", "-platformtheme", "-qwindowgeometry",
                                                      "-geometry", "-qwindowtitle", "-title", "-qwindowicon",
                                                      "-icon"};
    ToolkitOptions options;
    std::vector<char *> handedOn;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = option(argv[i]);
        if (arg == "-platform") {
            if (++i < argc)
                options.platform = argv[i];
        } else if (std::find(std::begin(kWithValue), std::end(kWithValue), arg) != std::end(kWithValue)) {
            ++i;
        } else {
            handedOn.push_back(argv[i]);
        }
    }
    for (std::size_t i = 0; i < handedOn.size(); ++i) {
        const std::string_view arg = option(handedOn[i]);
        if ((arg == "-display" || arg == "-name") && i + 1 < handedOn.size()) {
            ++i;
            if (arg == "-display")
                options.display = handedOn[i];
        }
    }
    return options;
}

} // namespace

std::string platformQtWillUse(int argc, char **argv, const char *qpaPlatform, const char *sessionType,
                              const std::string &desktops, const std::function<bool()> &waylandUsable)
{
    std::string list;
    if (const char *arg = toolkitOptions(argc, argv).platform)
        list = arg;
    else if (qpaPlatform && *qpaPlatform)
        list = qpaPlatform;
    else if (sessionType && std::string_view(sessionType) == "wayland"
             && lower(desktops).find("gnome") == std::string::npos)
        list = "wayland;xcb";
    else
        list = "xcb";
    std::string_view rest = list;
    while (!rest.empty()) {
        const auto end = rest.find(';');
        std::string entry = lower(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        entry = entry.substr(0, entry.find(':'));
        if (entry.empty())
            continue;
        // Qt passes over a platform that cannot start; of those it is
        // Wayland that fails where there is no compositor (or no plugin).
        if (entry.starts_with("wayland") && !waylandUsable())
            continue;
        return entry;
    }
    return "xcb";
}

std::string x11DisplayName(int argc, char **argv, const char *displayVariable)
{
    // An empty name is DISPLAY's to Xlib, and so to Qt.
    if (const char *arg = toolkitOptions(argc, argv).display; arg && *arg)
        return arg;
    return displayVariable ? displayVariable : "";
}

std::string displayKey(std::string_view name)
{
    std::string_view host;
    std::string_view rest = name;
    if (const auto colon = name.rfind(':'); colon != std::string_view::npos) {
        host = name.substr(0, colon);
        rest = name.substr(colon + 1);
    }
    // ":0" and "unix:0" are the same local socket.
    if (host == "unix")
        host = {};
    std::string_view number = rest.substr(0, rest.find('.'));
    // ":0271" and ":271" are one server.
    const bool digits = !number.empty() && std::all_of(number.begin(), number.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    if (digits) {
        // The last digit is kept even when it is zero, so "000" becomes "0" and not an empty
        // number.
        while (number.size() > 1 && number.front() == '0')
            number.remove_prefix(1);
    }
    // So "unix:00.1" and ":0" both give "_0", and "box:10.0" gives "box_10".
    std::string key;
    key.append(host);
    key.push_back('_');
    key.append(number);
    for (char &c : key) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
            c = '_';
    }
    return key;
}

} // namespace app
