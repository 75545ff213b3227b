#pragma once

// The language of what the lab prints before its window (help, refusals,
// notes, a display it cannot open): Russian unless the locale for messages
// (LC_ALL, else LC_MESSAGES, else LANG; null or empty counts as unset) names
// English.

namespace app {

bool englishMessages(const char *lcAll, const char *lcMessages, const char *lang);
// From the process's own environment.
bool englishMessages();

} // namespace app
