#include "checks/answers.h"

#include "checks/number_text.h"

namespace checks {

bool quizRight(const QString &divisionA, const QString &rangeA,
               const QString &divisionV, const QString &rangeV)
{
    // Judged as typed: 0,020 or 10,0 are numerically right and still wrong.
    return divisionA == u"0,02" && rangeA == u"0,5" && divisionV == u"0,4" && rangeV == u"10";
}

QString quotientText(const QString &current, const QString &voltage)
{
    const double i = readNumber(current);
    const double u = readNumber(voltage);
    return writeNumber(divide(u, i));
}

std::optional<bool> resistanceRight(const QString &current, const QString &voltage,
                                    const QString &resistance)
{
    // Blanks are text: only a truly empty field means "nothing to judge".
    if (current.isEmpty() || voltage.isEmpty())
        return std::nullopt;
    return resistance == quotientText(current, voltage);
}

} // namespace checks
