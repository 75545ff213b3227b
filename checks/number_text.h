#pragma once

#include <QChar>
#include <QString>

namespace checks {

// The lab's answers are written with a decimal comma whatever the locale says:
// the entry filter only ever types ",", so reading and writing must agree with it.
// Nothing here consults the locale; the separator parameter exists so the rules
// can be exercised with "." as well.
inline constexpr char16_t kDecimalSeparator = u',';

// Reads `text` into extended precision by the lab's reading rules.
// Returns false when the text is not a number, including a power of ten beyond
// the extended range (1E-4999, 0E4999) and a value that overflows it.
// Only blanks of code 32 are skipped, only ASCII digits count, the exponent
// takes digits while it is below 500. `value` is left alone on failure.
bool readExtended(const QString &text, long double &value, QChar separator = QChar(kDecimalSeparator));

// Reads `text` and rounds it to double.
// Throws LabError "'<text>' is not a valid floating point value" (the text
// between U+2068 and U+2069, so that its own direction marks stay inside the
// quote) or "Floating point overflow".
// A magnitude below the smallest double becomes a subnormal or zero without a report.
double readNumber(const QString &text, QChar separator = QChar(kDecimalSeparator));

// u / i with a 64-bit significand. Throws LabError "Floating point division by zero"
// (i == 0) or "Invalid floating point operation" (both zero).
long double divide(double u, double i);

// Writes a value with at most 15 significant digits, fixed or scientific form:
// 18 leading digits, rounded at the 16th digit by that digit alone, trailing zeros
// dropped; "0" for zero of either sign. Values no quotient can take are written
// "INF", "-INF" and "NAN".
QString writeNumber(long double value, QChar separator = QChar(kDecimalSeparator));

} // namespace checks
