#pragma once

// Helpers shared by the fuzz targets: failing loudly, and taking a written
// number apart by the grammar writeNumber promises.

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

[[noreturn]] inline void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "property failed: %s: [%s]\n", what, detail.toUtf8().constData());
    std::abort();
}

inline void require(bool condition, const char *what, const QString &detail)
{
    if (!condition)
        fail(what, detail);
}

// A written number taken apart: the value is ±0.digits × 10^exponent, digits
// without leading or trailing zeros (empty for zero).
struct Written {
    bool negative = false;
    std::string digits;
    int exponent = 0;
    bool scientific = false;
};

inline bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Checks `text` against the written-number grammar and its thresholds; false
// when it breaks any of them.
inline bool parseWritten(const QString &text, QChar separator, Written &out)
{
    out = Written();
    if (text == u"0")
        return true;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && text[i] == u'-') {
        out.negative = true;
        ++i;
    }
    std::string integer, fraction, exponent;
    while (i < n && isDigit(text[i]))
        integer += char(text[i++].unicode());
    if (integer.empty() || (integer.size() > 1 && integer[0] == '0'))
        return false;
    if (i < n && text[i] == separator) {
        ++i;
        while (i < n && isDigit(text[i]))
            fraction += char(text[i++].unicode());
        if (fraction.empty() || fraction.back() == '0')
            return false;
    }
    bool exponentNegative = false;
    if (i < n && text[i] == u'E') {
        out.scientific = true;
        ++i;
        if (i < n && text[i] == u'-') {
            exponentNegative = true;
            ++i;
        }
        while (i < n && isDigit(text[i]))
            exponent += char(text[i++].unicode());
        if (exponent.empty() || exponent[0] == '0' || exponent.size() > 5)
            return false;
    }
    if (i != n)
        return false;

    std::string all = integer + fraction;
    if (out.scientific) {
        if (integer.size() != 1 || integer[0] == '0')
            return false;
        const int e = std::stoi(exponent) * (exponentNegative ? -1 : 1);
        if (!(e >= 15 || e <= -5)) // 10^15 and up, or below 10^-4
            return false;
        out.exponent = e + 1;
    } else if (integer == "0") {
        if (fraction.empty()) // "0" alone was handled above; "-0" is not written
            return false;
        const std::size_t zeros = fraction.find_first_not_of('0');
        if (zeros > 3) // below 0,0001 the scientific form is used
            return false;
        out.exponent = -static_cast<int>(zeros);
    } else {
        if (integer.size() > 15)
            return false;
        out.exponent = static_cast<int>(integer.size());
    }
    all.erase(0, all.find_first_not_of('0'));
    all.erase(all.find_last_not_of('0') + 1);
    if (all.empty() || all.size() > 15)
        return false;
    out.digits = all;
    return true;
}

} // namespace fuzz
