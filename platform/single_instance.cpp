/*
 * Works out, from the arguments and environment values handed in, which platform Qt will run on,
 * which X display it would open, and a key for that display that can stand in a file name. Nothing
 * here reads the environment itself or keeps state between calls. Where both are given, a
 * command-line option wins over the environment value.
 */
#include "platform/single_instance.h"

#include <algorithm>
#include <cctype>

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

// The value of a Qt option given as "-name value" or "--name value".
const char *optionValue(int argc, char **argv, std::string_view name)
{
    // Stops one short of argc, so a name given last, with no value after it, is not found and
    // argv[i + 1] is always an argument.
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.starts_with("--"))
            arg.remove_prefix(1);
        if (arg.size() == name.size() + 1 && arg[0] == '-' && arg.substr(1) == name)
            return argv[i + 1];
    }
    return nullptr;
}

} // namespace

std::string platformQtWillUse(int argc, char **argv, const char *qpaPlatform, const char *sessionType,
                              const std::string &desktops, const std::function<bool()> &waylandUsable)
{
    std::string list;
    if (const char *arg = optionValue(argc, argv, "platform"))
        list = arg;
    else if (qpaPlatform && *qpaPlatform)
        list = qpaPlatform;
    else if (sessionType && std::string_view(sessionType) == "wayland"
             && lower(desktops).find("gnome") == std::string::npos)
        list = "wayland;xcb";
    else
        list = "xcb";
    std::string_view rest = list;
    // With "wayland;xcb" and no usable compositor, the first pass skips "wayland" and the second
    // returns "xcb".
    while (!rest.empty()) {
        const auto end = rest.find(';');
        std::string entry = lower(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // Cuts the options: "xcb:name=x" becomes "xcb", and an entry without a colon stays whole.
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
    if (const char *arg = optionValue(argc, argv, "display"))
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
