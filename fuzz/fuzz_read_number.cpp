// Arbitrary text must read without a crash and consistently; and a number of at
// most 15 significant digits, in any form a pupil could type it, must come back
// with the same digits when its double is written.

#include "checks/lab_error.h"
#include "checks/number_text.h"
#include "fuzz_support.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

bool sameBits(long double a, long double b)
{
    // Only the 80 bits that hold the value; the rest of the storage is padding.
    return std::memcmp(&a, &b, 10) == 0;
}

bool isIsolateMark(QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; }

QString withoutIsolates(QString text)
{
    text.removeIf(isIsolateMark);
    return text;
}

// Each paragraph starts with an isolate whose pop, matched as the bidi
// algorithm matches it, ends that paragraph; nothing is open after it.
bool isolatedByParagraph(const QString &quote)
{
    const auto endsParagraph = [](char16_t c) {
        return c == u'\n' || c == u'\r' || (c >= 0x1C && c <= 0x1E) || c == 0x85 || c == 0x2029;
    };
    qsizetype i = 0;
    while (true) {
        if (i >= quote.size() || quote[i].unicode() < 0x2066 || quote[i].unicode() > 0x2068)
            return false;
        int depth = 0;
        qsizetype end = i;
        for (; end < quote.size() && !endsParagraph(quote[end].unicode()); ++end) {
            const char16_t c = quote[end].unicode();
            if (c >= 0x2066 && c <= 0x2068)
                ++depth;
            else if (c == 0x2069 && --depth == 0 && end + 1 < quote.size() && !endsParagraph(quote[end + 1].unicode()))
                return false; // the first isolate closed before the paragraph's end
            if (depth < 0)
                return false;
        }
        if (depth != 0)
            return false;
        if (end >= quote.size())
            return true;
        i = end + 1;
    }
}

void checkArbitrary(const QString &text)
{
    long double value = 0;
    const bool ok = checks::readExtended(text, value);
    if (ok)
        fuzz::require(std::isfinite(value), "readExtended gave a non-finite value", text);

    long double other = 0;
    checks::readExtended(text, other, u'.'); // must merely survive

    // Blanks around the text change nothing.
    long double padded = 0;
    const bool paddedOk = checks::readExtended(QStringLiteral("  ") + text + QStringLiteral(" "), padded);
    fuzz::require(paddedOk == ok && (!ok || sameBits(padded, value)), "blanks changed the reading", text);

    // A minus sign negates whatever an unsigned text reads as.
    if (!text.isEmpty() && text[0] != u'+' && text[0] != u'-' && text[0] != u' ') {
        long double negated = 0;
        const bool negatedOk = checks::readExtended(QStringLiteral("-") + text, negated);
        fuzz::require(negatedOk == ok && (!ok || sameBits(negated, -value)), "minus did not negate", text);
    }

    try {
        const double d = checks::readNumber(text);
        fuzz::require(ok && std::isfinite(d), "readNumber accepted what readExtended refused", text);
    } catch (const checks::LabError &e) {
        const QString &message = e.message();
        if (ok)
            fuzz::require(message == u"Floating point overflow", "wrong error for a readable text", text);
        else {
            // The whole text, a pasted NUL and what follows it included,
            // isolated: the quote without its isolates is the text without its
            // own, and every paragraph of the quote opens with an isolate that
            // its own marks leave open to its end.
            const QString head = QStringLiteral("'");
            const QString tail = QStringLiteral("' is not a valid floating point value");
            fuzz::require(message.startsWith(head) && message.endsWith(tail), "wrong error for an unreadable text",
                          text);
            const QString quote = message.mid(head.size(), message.size() - head.size() - tail.size());
            fuzz::require(withoutIsolates(quote) == withoutIsolates(text), "the quote is not the text", text);
            fuzz::require(isolatedByParagraph(quote), "a mark in the quote reaches the message", text);
        }
    }
}

// Builds a typed number from the fuzzer's bytes: digits d1…dn (n <= 15, d1 not 0)
// standing for 0.d1…dn × 10^exponent, written plain or scientific, with optional
// sign, blanks, leading and padding zeros.
struct Generated {
    QString text;
    bool negative = false;
    std::string digits; // without trailing zeros
    int exponent = 0;
};

Generated generate(FuzzedDataProvider &in)
{
    Generated g;
    const int count = in.ConsumeIntegralInRange(1, 15);
    std::string digits(1, char('1' + in.ConsumeIntegralInRange(0, 8)));
    for (int k = 1; k < count; ++k)
        digits += char('0' + in.ConsumeIntegralInRange(0, 9));
    // Normal doubles only: subnormals keep fewer than 15 digits.
    g.exponent = in.ConsumeIntegralInRange(-306, 309);
    const int sign = in.ConsumeIntegralInRange(0, 2);
    g.negative = sign == 2;
    const bool scientific = in.ConsumeBool();
    const int leadingBlanks = in.ConsumeIntegralInRange(0, 2);
    const int trailingBlanks = in.ConsumeIntegralInRange(0, 2);
    const int leadingZeros = in.ConsumeIntegralInRange(0, 3);
    const int paddingZeros = in.ConsumeIntegralInRange(0, 8);

    std::string t(leadingBlanks, ' ');
    if (sign == 1)
        t += '+';
    else if (sign == 2)
        t += '-';
    t += std::string(leadingZeros, '0');
    if (scientific) {
        // Separator after `point` digits: d1…dp,dp+1…dn E (exponent - p).
        const int point = in.ConsumeIntegralInRange(0, count);
        t += digits.substr(0, point);
        const bool separator = point < count || in.ConsumeBool();
        if (separator)
            t += ',';
        t += digits.substr(point);
        if (separator) // zeros after the last digit only pad behind a separator
            t += std::string(paddingZeros, '0');
        t += in.ConsumeBool() ? 'E' : 'e';
        const int written = g.exponent - point;
        if (written < 0)
            t += '-';
        else if (in.ConsumeBool())
            t += '+';
        t += std::string(in.ConsumeIntegralInRange(0, 2), '0');
        t += std::to_string(written < 0 ? -written : written);
    } else if (g.exponent <= 0) {
        t += "0,";
        t += std::string(-g.exponent, '0');
        t += digits;
        t += std::string(paddingZeros, '0');
    } else if (g.exponent < count) {
        t += digits.substr(0, g.exponent);
        t += ',';
        t += digits.substr(g.exponent);
        t += std::string(paddingZeros, '0');
    } else {
        t += digits;
        t += std::string(g.exponent - count, '0');
        if (paddingZeros > 0)
            t += ',' + std::string(paddingZeros - 1, '0');
    }
    t += std::string(trailingBlanks, ' ');

    digits.erase(digits.find_last_not_of('0') + 1);
    g.digits = digits;
    g.text = QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
    return g;
}

void checkRoundTrip(const Generated &g)
{
    double d = 0;
    try {
        d = checks::readNumber(g.text);
    } catch (const checks::LabError &e) {
        // Only the top of the range may overflow; everything generated is readable.
        fuzz::require(e.message() == u"Floating point overflow" && g.exponent == 309,
                      "generated number did not read", g.text);
        return;
    }
    if (std::fabs(d) < DBL_MIN)
        return; // just below the normal range: fewer than 15 digits survive
    const QString written = checks::writeNumber(static_cast<long double>(d));
    fuzz::Written w;
    fuzz::require(fuzz::parseWritten(written, u',', w), "written number breaks the grammar", written);
    fuzz::require(w.negative == g.negative && w.digits == g.digits && w.exponent == g.exponent,
                  "digits changed on the way through a double", g.text + QStringLiteral(" -> ") + written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    const auto length = static_cast<qsizetype>(size);
    checkArbitrary(QString::fromUtf8(bytes, length));
    checkArbitrary(QString::fromLatin1(bytes, length));

    FuzzedDataProvider in(data, size);
    checkRoundTrip(generate(in));
    return 0;
}
