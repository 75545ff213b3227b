/*
 * Builds the bench's spoken sentences from the BenchView values passed in, keeping no state of its
 * own. Small helpers each give one finished sentence, and the longer texts choose among them and
 * join them with spaces. The lamp has no field of its own: its words follow the switch.
 */
#include "bench/bench_words.h"

#include "bench/bench_drawing.h"
#include "bench/scale_reading.h"

#include <QStringList>

namespace bench {

namespace {

QString lampText(bool on) { return on ? QStringLiteral("Лампа горит.") : QStringLiteral("Лампа не горит."); }

QString switchText(bool on) { return on ? QStringLiteral("Ключ замкнут.") : QStringLiteral("Ключ разомкнут."); }

QString displayText(int position) { return QStringLiteral("Табло реостата: %1.").arg(displayDigits(position)); }

} // namespace

QString displayDigits(int position)
{
    // A position outside the table, such as 5, gives an empty string; position 2 gives "0313".
    QString digits;
    if (position >= 0 && position < int(kDisplayTable.size()))
        for (const int d : kDisplayTable[size_t(position)])
            digits += QChar(u'0' + d);
    return digits;
}

QString positionName(int position) { return QStringLiteral("Положение реостата %1").arg(position + 1); }

QString readingsText(const BenchView &view)
{
    QStringList parts;
    // The same index picks the instrument and its reading, so kScales must keep the order of
    // divisions and have no more than its two entries.
    for (size_t i = 0; i < kScales.size(); ++i)
        parts << QStringLiteral("%1: %2.").arg(QString::fromUtf8(kScales[i].instrument), divisionsText(view.divisions[i]));
    return parts.join(u' ');
}

QString stateText(const BenchView &view, Omit omit)
{
    QStringList parts;
    if (omit != Omit::Switch)
        parts << switchText(view.switchOn);
    if (omit != Omit::Position)
        parts << QStringLiteral("Выбрано %1.").arg(positionName(view.position).toLower());
    parts << displayText(view.position) << lampText(view.switchOn) << readingsText(view);
    return parts.join(u' ');
}

QString switchClickedText(const BenchView &after)
{
    return QStringList{switchText(after.switchOn), lampText(after.switchOn), readingsText(after)}.join(u' ');
}

QString positionChosenText(const BenchView &before, const BenchView &after)
{
    QStringList parts{QStringLiteral("Выбрано %1.").arg(positionName(after.position).toLower()), displayText(after.position)};
    // Added only when this choice opened a closed switch; one sentence then covers switch, lamp
    // and needles.
    if (before.switchOn && !after.switchOn)
        parts << QStringLiteral("Ключ разомкнут, лампа погасла, стрелки вернулись к нулю.");
    return parts.join(u' ');
}

} // namespace bench
