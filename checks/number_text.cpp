#include "checks/number_text.h"

#include "checks/lab_error.h"
#include "checks/times_ten.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace checks {

// Every rounding below must be the x87 extended one (64-bit significand, nearest,
// ties to even): a quotient such as 8 / 0,4 only comes out as 20 because of it.
// g++ and clang give long double exactly that format on x86 and x86-64, and glibc
// starts the FPU with 64-bit precision. A compiler whose long double is the double
// format (MSVC) or IEEE quad (AArch64) would round differently in rare cases; such a
// build has to opt in knowingly.
#if !defined(OHM_APPROXIMATE_EXTENDED)
static_assert(std::numeric_limits<long double>::digits == 64
                  && std::numeric_limits<long double>::max_exponent == 16384,
              "answers are judged in the x87 80-bit format; define OHM_APPROXIMATE_EXTENDED "
              "to build with this compiler's long double, accepting that rare quotients are "
              "then written differently");
#endif

namespace {

using Extended = long double;

const char *const kOverflow = "Floating point overflow";
const char *const kDivisionByZero = "Floating point division by zero";
const char *const kInvalidOperation = "Invalid floating point operation";

// The largest power of ten the extended format holds (10^4932); 10^4933 is beyond it.
constexpr int kLargestPower = std::numeric_limits<Extended>::max_exponent10;

// 10^0 … 10^27, every one exact (5^27 < 2^64): the powers typed answers need.
constexpr auto kExactPowers = [] {
    std::array<Extended, 28> powers{};
    Extended power = 1;
    for (Extended &p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// The extended value nearest to 10^n, 0 <= n <= kLargestPower. Beyond 10^27 any
// power built by multiplying carries rounding errors that do reach 15 digits and
// the double, so the nearest value is taken from strtold, which glibc rounds
// correctly.
Extended powerOfTen(int n)
{
    if (n < static_cast<int>(kExactPowers.size()))
        return kExactPowers[static_cast<std::size_t>(n)];
    char text[8] = "1e";
    const auto written = std::to_chars(text + 2, text + sizeof text - 1, n);
    *written.ptr = '\0';
    return std::strtold(text, nullptr);
}

// x * 10^k for k >= 0, x / 10^-k for k < 0, each a single rounding: dividing by an
// exact power keeps 0,1 the correctly rounded tenth, which multiplying by an
// inexact 10^-1 would not. Only writing a value no quotient can take (below about
// 10^-4914) needs a power beyond the extended range; that one is applied in two
// steps and may be off in its 19th digit.
Extended scaleByPowerOfTen(Extended x, int k)
{
    if (k > kLargestPower) {
        x *= powerOfTen(kLargestPower);
        k -= kLargestPower;
    }
    return k >= 0 ? x * powerOfTen(k) : x / powerOfTen(-k);
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

int digitValue(QChar c)
{
    return c.unicode() - u'0';
}

// Digits d1…d18 of a positive finite magnitude as an integer in [10^17, 10^18), with
// the exponent e for which the magnitude is 0.d1d2… × 10^e.
struct LeadingDigits {
    std::uint64_t digits;
    int exponent;
};

LeadingDigits leadingDigits(Extended magnitude)
{
    constexpr Extended low = 1e17L;
    constexpr Extended high = 1e18L;

    int binary = 0;
    std::frexp(magnitude, &binary); // magnitude in [2^(binary-1), 2^binary)
    // log10(magnitude) >= (binary-1)·log10(2); the exponent is this estimate or one more.
    int exponent = static_cast<int>(std::floor((binary - 1) * 0.30102999566398119521)) + 1;

    Extended scaled = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        scaled = std::nearbyint(scaleByPowerOfTen(magnitude, 18 - exponent));
        if (scaled > high)
            ++exponent;
        else if (scaled < low)
            --exponent;
        else
            break;
    }
    // Rounding reached 10^18 (or, in the two-step scaling of the tiniest values,
    // missed 10^17 by a hair): either way the digits are 1000… at the upper exponent.
    if (scaled >= high) {
        scaled = low;
        ++exponent;
    } else if (scaled < low) {
        scaled = low;
    }
    return {static_cast<std::uint64_t>(scaled), exponent};
}

} // namespace

bool readExtended(const QString &text, long double &value, QChar separator)
{
    const qsizetype length = text.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < length && text[i] == u' ')
            ++i;
    };

    skipBlanks();
    bool negative = false;
    if (i < length && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    const qsizetype numberStart = i;
    Extended integer = 0;
    const auto takeDigits = [&] {
        std::int64_t count = 0;
        while (i < length && isDigit(text[i])) {
            // value * 10 + digit with one rounding, not one for the product and one
            // for the sum: the two differ in the last bit of long digit strings.
            // Below 10^18 nothing rounds at all, and the plain form is much faster.
            const int digit = digitValue(text[i]);
            integer = integer < 1e18L ? integer * 10 + digit : timesTenPlus(integer, digit);
            ++i;
            ++count;
        }
        return count;
    };

    takeDigits();
    std::int64_t fractionDigits = 0;
    if (i < length && text[i] == separator) {
        ++i;
        fractionDigits = takeDigits();
    }
    if (i == numberStart)
        return false;

    int exponent = 0;
    if (i < length && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        bool exponentNegative = false;
        if (i < length && (text[i] == u'+' || text[i] == u'-')) {
            exponentNegative = text[i] == u'-';
            ++i;
        }
        // Digits stop being taken once the exponent reaches 500; any left over
        // make the text fail below.
        while (i < length && isDigit(text[i]) && exponent < 500) {
            exponent = exponent * 10 + digitValue(text[i]);
            ++i;
        }
        if (exponentNegative)
            exponent = -exponent;
    }

    skipBlanks();
    if (i != length)
        return false;

    // A power beyond the extended range overflows as it is formed, whatever it is
    // applied to: 1E-4999 and 0E4999 are no numbers. Zero times a power that fits
    // stays zero.
    const std::int64_t power = exponent - fractionDigits;
    if (power > kLargestPower || power < -kLargestPower)
        return false;
    Extended result = scaleByPowerOfTen(integer, static_cast<int>(power));
    if (negative)
        result = -result;
    // Too many digits, or a product beyond the extended range, leave an infinity.
    if (!std::isfinite(result))
        return false;
    value = result;
    return true;
}

double readNumber(const QString &text, QChar separator)
{
    Extended value = 0;
    if (!readExtended(text, value, separator))
        throw LabError(QLatin1Char('\'') + text + QStringLiteral("' is not a valid floating point value"));
#if LDBL_MANT_DIG > DBL_MANT_DIG
    // Half a unit in the last place above the largest double: from here on, rounding
    // to double would give an infinity.
    constexpr Extended doubleOverflow = 0x1.fffffffffffff8p1023L;
    if (std::fabs(value) >= doubleOverflow)
        throw LabError(kOverflow);
#endif
    const double rounded = static_cast<double>(value);
    if (std::isinf(rounded))
        throw LabError(kOverflow);
    return rounded;
}

long double divide(double u, double i)
{
    if (std::isnan(u) || std::isnan(i) || (std::isinf(u) && std::isinf(i)) || (u == 0 && i == 0))
        throw LabError(kInvalidOperation);
    if (i == 0)
        throw LabError(kDivisionByZero);
    return static_cast<Extended>(u) / static_cast<Extended>(i);
}

QString writeNumber(long double value, QChar separator)
{
    if (value != value)
        return QStringLiteral("NAN");
    if (!(std::fabs(value) <= std::numeric_limits<Extended>::max()))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    LeadingDigits leading = leadingDigits(std::fabs(value));

    // Round to 15 digits by the 16th alone; a carry out of d1 leaves 1 one place up.
    constexpr std::uint64_t fifteenDigits = 1'000'000'000'000'000ULL;
    std::uint64_t top = leading.digits / 1000;
    if ((leading.digits / 100) % 10 >= 5 && ++top == fifteenDigits) {
        top = fifteenDigits / 10;
        ++leading.exponent;
    }
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, top);
    std::string digitText(buffer, written.ptr);
    digitText.erase(digitText.find_last_not_of('0') + 1);

    const QString digits = QString::fromLatin1(digitText.data(), static_cast<qsizetype>(digitText.size()));
    const qsizetype count = digits.size();
    const int e = leading.exponent;

    QString out;
    if (std::signbit(value))
        out += u'-';
    if (e > 15 || e < -3) {
        out += digits[0];
        if (count > 1) {
            out += separator;
            out += QStringView(digits).mid(1);
        }
        out += u'E';
        out += QString::fromStdString(std::to_string(e - 1));
    } else if (e <= 0) {
        out += u'0';
        out += separator;
        out += QString(-e, u'0');
        out += digits;
    } else if (count <= e) {
        out += digits;
        out += QString(e - count, u'0');
    } else {
        out += QStringView(digits).left(e);
        out += separator;
        out += QStringView(digits).mid(e);
    }
    return out;
}

} // namespace checks
