/*
 * Prepares a message for display: completes its final stop, finds where its rows begin, and makes
 * each row's control characters visible. Row starts index the unaltered text, whose line breaks
 * stay in their rows until drawnRow drops them.
 */
#include "window/error_text.h"

#include <algorithm>

namespace app {

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

std::vector<qsizetype> textRows(QStringView text, qsizetype columns)
{
    // Zero or negative widths become 1; at 0 the first character would already count as overflow
    // and repeat start 0.
    columns = std::max<qsizetype>(columns, 1);
    std::vector<qsizetype> starts{0};
    const qsizetype size = text.size();
    qsizetype start = 0;
    qsizetype blank = -1; // the last blank of the row so far: the row may end after it
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c == u'\n') {
            start = i + 1;
            blank = -1;
            // A closing line break opens no empty row: "a\n" gives only 0.
            if (start < size)
                starts.push_back(start);
            continue;
        }
        if (i - start >= columns) {
            if (c == u' ') { // a blank at the edge hangs past it and ends the row
                start = i + 1;
                blank = -1;
                if (start < size)
                    starts.push_back(start);
                continue;
            }
            // With 5 columns, "ab cde" overflows at index 5; the blank at 2 makes the next row
            // start at 3.
            qsizetype next = blank >= 0 ? blank + 1 : i;
            if (next == i && c.isLowSurrogate() && text[i - 1].isHighSurrogate() && i - 1 > start)
                next = i - 1;
            starts.push_back(next);
            start = next;
            blank = -1;
            for (qsizetype j = start; j < i; ++j)
                if (text[j] == u' ')
                    blank = j;
        }
        if (c == u' ')
            blank = i;
    }
    return starts;
}

QString drawnRow(QStringView row)
{
    // Must precede the loop, which would turn the break into U+240A.
    if (row.endsWith(u'\n'))
        row.chop(1);
    QString drawn = row.toString();
    for (QChar &c : drawn) {
        if (c.unicode() < 0x20)
            c = QChar(char16_t(0x2400 + c.unicode()));
        else if (c.unicode() == 0x7F)
            c = QChar(char16_t(0x2421));
    }
    return drawn;
}

} // namespace app
