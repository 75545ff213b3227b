#pragma once

#include <QString>

namespace app {

// The error box's text: the message, with a full stop added when its last
// character sorts after ".".
QString errorBoxText(const QString &message);

// The application title from the executable's file name: cut at its first dot,
// every letter after the first in lower case.
QString titleFromExecutable(const QString &fileName);

} // namespace app
