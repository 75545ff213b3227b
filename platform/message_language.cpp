/*
 * Judges by the first non-empty value alone: "ru_RU" in LC_ALL outweighs "en_US" in LANG, and with
 * none set the empty string gives false.
 */
#include "platform/message_language.h"

#include <cstdlib>
#include <string_view>

namespace app {

bool englishMessages(const char *lcAll, const char *lcMessages, const char *lang)
{
    const auto set = [](const char *value) { return value && value[0] != '\0'; };
    const char *locale = set(lcAll) ? lcAll : set(lcMessages) ? lcMessages : set(lang) ? lang : "";
    return std::string_view(locale).starts_with("en");
}

bool englishMessages()
{
    return englishMessages(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

} // namespace app
