// Any extended bit pattern, any double and any quotient of two doubles must be
// written without a crash, by the grammar of written numbers, close to the value;
// and a written double must read back to a double that writes the same text.

#include "checks/lab_error.h"
#include "checks/number_text.h"
#include "fuzz_support.h"

#include <QString>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

void checkWritten(long double x)
{
    const QString text = checks::writeNumber(x);
    const QString text2 = checks::writeNumber(x, u'.');
    QString swapped = text;
    swapped.replace(u',', u'.');
    fuzz::require(text2 == swapped, "the separator changed more than itself", text + QStringLiteral(" / ") + text2);

    if (x != x) {
        fuzz::require(text == u"NAN", "NaN", text);
        return;
    }
    if (!(std::fabs(x) <= std::numeric_limits<long double>::max())) {
        fuzz::require(text == (x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF")), "infinity", text);
        return;
    }
    fuzz::Written w;
    fuzz::require(fuzz::parseWritten(text, u',', w), "breaks the grammar", text);
    fuzz::require((x == 0) == w.digits.empty(), "zero written wrongly", text);
    if (x == 0)
        return;
    fuzz::require(w.negative == (x < 0), "sign", text);

    // Within half a unit of the 15th digit (and a little for the 18-digit step).
    const long double magnitude = std::fabs(x);
    if (magnitude > std::numeric_limits<long double>::min() * 1e20L
        && magnitude < std::numeric_limits<long double>::max() / 10) {
        long double back = 0;
        fuzz::require(checks::readExtended(text, back), "written text does not read", text);
        const long double unit = std::pow(10.0L, static_cast<long double>(w.exponent - 15));
        fuzz::require(std::fabs(back - x) <= 0.502L * unit, "written value too far off", text);
    }
}

void checkDouble(double d)
{
    checkWritten(d);
    if (!std::isfinite(d) || std::fabs(d) < DBL_MIN)
        return;
    const QString text = checks::writeNumber(d);
    double back = 0;
    try {
        back = checks::readNumber(text);
    } catch (const checks::LabError &) {
        // Only the very top of the range, whose 15 digits round past the largest double.
        fuzz::require(std::fabs(d) > 1.79769313486231e308, "written double does not read", text);
        return;
    }
    fuzz::require(checks::writeNumber(back) == text, "written double does not write back", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // 10 bytes: an extended bit pattern, whatever it encodes (unnormals included).
    if (size >= 10) {
        long double x = 0;
        std::memcpy(&x, data, 10);
        checkWritten(x);
        data += 10;
        size -= 10;
    }
    // 8 + 8 bytes: two doubles and their quotient, as the resistance check forms it.
    if (size >= 16) {
        double u = 0;
        double i = 0;
        std::memcpy(&u, data, 8);
        std::memcpy(&i, data + 8, 8);
        checkDouble(u);
        checkDouble(i);
        try {
            checkWritten(checks::divide(u, i));
        } catch (const checks::LabError &) {
            fuzz::require(i == 0 || u != u || i != i || (std::isinf(u) && std::isinf(i)),
                          "divide refused a valid pair", QString());
        }
    } else if (size >= 8) {
        double d = 0;
        std::memcpy(&d, data, 8);
        checkDouble(d);
    }
    return 0;
}
