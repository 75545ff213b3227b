/*
 * Turns a needle's pixel offset into a count of scale divisions and puts counts and whole scales
 * into Russian words, scaleText taking its declined nouns from divisionsText.
 */
#include "bench/scale_reading.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace bench {

int divisionAt(int offset)
{
    // Offsets past either end read as 0 or kScaleDivisions; the half division added next makes the
    // integer division round to the nearest tick.
    const int clamped = std::clamp(offset, 0, kFullScale);
    return (clamped + kDivisionPx / 2) / kDivisionPx;
}

QString divisionsText(int divisions)
{
    const int n = std::abs(divisions);
    // The last digit picks the noun form, except for 11 to 14: 21 gives "деление", 11 gives
    // "делений".
    const int lastTwo = n % 100, last = n % 10;
    const char *word = "делений";
    if (last == 1 && lastTwo != 11)
        word = "деление";
    else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        word = "деления";
    return QString::number(divisions) + u' ' + QString::fromUtf8(word);
}

QString scaleText(const InstrumentScale &scale)
{
    QStringList numbers;
    for (const char *n : scale.numbers)
        numbers << QString::fromUtf8(n);
    // The numbers are decimals with a comma: a semicolon keeps them apart.
    return QStringLiteral("Шкала %1 %2: %3; между соседними числами %4, всего %5.")
        .arg(QString::fromUtf8(scale.ofInstrument), QString::fromUtf8(scale.inUnits), numbers.join(QStringLiteral("; ")),
             divisionsText(kDivisionsBetweenNumbers), divisionsText(kScaleDivisions));
}

} // namespace bench
