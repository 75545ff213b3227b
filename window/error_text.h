#pragma once

#include <QString>

namespace app {

// The error box's text: the message, with a full stop added when its last
// character sorts after ".".
QString errorBoxText(const QString &message);

// The application title: the error box's caption and the taskbar's text. The
// executable is lower case, as desktop programs are, so the title is set here.
inline QString applicationTitle() { return QStringLiteral("Ohmlab"); }

} // namespace app
