#include "platform/single_instance.h"

#include <cctype>

namespace app {

namespace {

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The value of a Qt option given as "-name value" or "--name value".
const char *optionValue(int argc, char **argv, std::string_view name)
{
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

std::string firstPlatform(int argc, char **argv, const char *qpaPlatform, const char *sessionType,
                          const std::string &desktops)
{
    std::string list;
    if (const char *arg = optionValue(argc, argv, "platform"))
        list = arg;
    else if (qpaPlatform && *qpaPlatform)
        list = qpaPlatform;
    else if (sessionType && std::string_view(sessionType) == "wayland"
             && lower(desktops).find("gnome") == std::string::npos)
        list = "wayland";
    else
        list = "xcb";
    std::string first = list.substr(0, list.find(';'));
    first = first.substr(0, first.find(':'));
    return lower(first);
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
