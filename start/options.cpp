/*
 * Turns the command line into an Options value and supplies the texts that help and version
 * requests print. Nothing here reads the environment or writes output: the caller passes the
 * locale values in and prints the string it gets back. The language is settled first, by
 * englishMessages, and its answer is handed to helpText.
 */
#include "start/options.h"

namespace app {

Options parseOptions(const std::vector<std::string_view> &args)
{
    Options options;
    bool help = false;
    bool version = false;
    for (const std::string_view arg : args) {
        // Matches whole arguments only; anything else, such as "-platform", is passed over without
        // an error.
        if (arg == "--help" || arg == "-h")
            help = true;
        else if (arg == "--version")
            version = true;
        else if (arg == "--keep-display")
            options.keepDisplay = true;
    }
    // Chosen after the loop, so order does not matter: "--version --help" still gives Help.
    options.action = help ? Options::Action::Help : version ? Options::Action::Version : Options::Action::Run;
    return options;
}

bool englishMessages(const char *lcAll, const char *lcMessages, const char *lang)
{
    const auto set = [](const char *value) { return value && value[0] != '\0'; };
    // The first variable set decides alone: LC_ALL=ru_RU.UTF-8 with LANG=en_US.UTF-8 gives
    // Russian.
    const char *locale = set(lcAll) ? lcAll : set(lcMessages) ? lcMessages : set(lang) ? lang : "";
    // A case-sensitive prefix test: "en_GB.UTF-8" passes, while "C" and the empty string do not.
    return std::string_view(locale).starts_with("en");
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
               "                  scale that fits the screen\n"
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
           "  --keep-display  не менять режим экрана; окно показывается в масштабе,\n"
           "                  в котором оно помещается на экране\n"
           "  -h, --help      показать эту справку и выйти\n"
           "  --version       показать версию и выйти\n"
           "\n"
           "Подробнее: man ohmlab.\n";
}

// OHM_VERSION must expand to a string literal, since the three pieces are joined at compile time.
std::string versionText() { return "ohmlab " OHM_VERSION "\n"; }

} // namespace app
