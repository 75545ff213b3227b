#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace app {

// The error box's text: the message, with a full stop added when its last
// character sorts after ".".
QString errorBoxText(const QString &message);

// Where the rows of `text` start when a row holds at most `columns`
// characters: after a line break, else after the last blank that keeps the
// row within `columns`, else after `columns` characters (a surrogate pair is
// never split). The first row starts at 0; an empty text has that one row.
// One pass over the text.
std::vector<qsizetype> textRows(QStringView text, qsizetype columns);

// A row as it is drawn: its closing line break left out, and every other
// control character shown as its picture (U+2400 and on, U+2421 for DEL), so
// that none of them goes unseen or moves the text.
QString drawnRow(QStringView row);

// The application title: the error box's caption and the taskbar's text. The
// executable is lower case, as desktop programs are, so the title is set here.
inline QString applicationTitle() { return QStringLiteral("Ohmlab"); }

} // namespace app
