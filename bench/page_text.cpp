/*
 * Turns the printed lines into plain text. Markup is stripped first, then lines are merged into
 * paragraphs. The diagram's words and the table rows go in at the two line counts from the header,
 * which must therefore rise and stay within kSheetLines.
 */
#include "bench/page_text.h"

#include <QStringList>

#include <iterator>

namespace bench {

namespace {

// Printed markup to the words it stands for.
QString plain(const char *marked)
{
    QString text = QString::fromUtf8(marked);
    text.replace(QStringLiteral("{U/I}"), QStringLiteral("U/I"));
    text.remove(u'*');
    return text;
}

} // namespace

QString titleText()
{
    QStringList lines;
    for (const char *line : kTitleLines)
        lines << QString::fromUtf8(line);
    return lines.join(u'\n');
}

QString sheetText()
{
    QStringList paragraphs;
    const auto addLine = [&paragraphs](const PrintedLine &line) {
        const QString text = plain(line.text);
        if (line.startsParagraph || paragraphs.isEmpty()) {
            paragraphs << text;
            return;
        }
        QString &last = paragraphs.last();
        // "ам-" and "перметра" become "амперметра"; a word's own hyphen at a line end would be
        // dropped too.
        if (last.endsWith(u'-'))
            last.chop(1);
        else
            last += u' ';
        last += text;
    };
    for (int i = 0; i < kSheetLinesBeforeDiagram; ++i)
        addLine(kSheetLines[i]);
    // The printed line that follows must start a paragraph, or addLine would join it to these
    // words; the same holds after the table.
    paragraphs << QString::fromUtf8(kCircuitWords) + u' ' + QString::fromUtf8(kSheetDiagramWords);
    for (int i = kSheetLinesBeforeDiagram; i < kSheetLinesBeforeTable; ++i)
        addLine(kSheetLines[i]);
    for (const auto &row : kSheetTable) {
        QStringList cells;
        for (const char *cell : row)
            cells << plain(cell);
        paragraphs << cells.join(QStringLiteral("; "));
    }
    for (int i = kSheetLinesBeforeTable; i < int(std::size(kSheetLines)); ++i)
        addLine(kSheetLines[i]);
    return paragraphs.join(u'\n');
}

} // namespace bench
