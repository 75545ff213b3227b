// x · 10 + digit rounded once, whatever the C library's fmal does.
#include "checks/times_ten.h"

#include <QMetaType>
#include <QTest>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>

Q_DECLARE_METATYPE(long double)

namespace {

QString exact(long double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%La", v);
    return QString::fromLatin1(text);
}

// significand · 2^power, exactly (any 64-bit significand is an extended value).
long double scaled(std::uint64_t significand, int power)
{
    return std::ldexp(static_cast<long double>(significand), power);
}

} // namespace

class TestTimesTen : public QObject {
    Q_OBJECT

private slots:
    void roundedOnce_data();
    void roundedOnce();
    void asAFusedMultiplyAddThatRoundsOnce();
};

void TestTimesTen::roundedOnce_data()
{
    QTest::addColumn<long double>("x");
    QTest::addColumn<int>("digit");
    QTest::addColumn<long double>("expected");

    // Small: exact.
    QTest::newRow("zero") << 0.0L << 7 << 7.0L;
    QTest::newRow("exact") << 123456789012345678.0L << 9 << 1234567890123456789.0L;

    // x = 2^63 + 1: 10x + d = 5·2^64 + 10 + d, kept to a multiple of 8 (64 bits
    // of 67). The product alone would round to 5·2^64 + 8 first, and a 2 added
    // after it would stay there; once rounded, 12 is a tie that goes to even.
    const long double odd = scaled((std::uint64_t(1) << 63) + 1, 0);
    QTest::newRow("below half") << odd << 1 << scaled(0xA000000000000001, 3);
    QTest::newRow("tie to even, up") << odd << 2 << scaled(0xA000000000000002, 3);
    QTest::newRow("above half") << odd << 3 << scaled(0xA000000000000002, 3);
    // x = 2^63 + 2: 5·2^64 + 20 + d; 20 is a tie whose lower neighbour is even.
    const long double even = scaled((std::uint64_t(1) << 63) + 2, 0);
    QTest::newRow("tie to even, down") << even << 0 << scaled(0xA000000000000002, 3);
    QTest::newRow("just above a tie") << even << 1 << scaled(0xA000000000000003, 3);

    // x = (2^63 + 2) · 2^100: the digit lies far below the last kept bit, and
    // only breaks the tie of 10x.
    const long double far = scaled((std::uint64_t(1) << 63) + 2, 100);
    QTest::newRow("far tie, nothing below") << far << 0 << scaled(0xA000000000000002, 103);
    QTest::newRow("far tie, a digit below") << far << 1 << scaled(0xA000000000000003, 103);
    // x = (2^63 + 1) · 2^100: 10x ends in ...010 of the three dropped bits.
    QTest::newRow("far, below half") << scaled((std::uint64_t(1) << 63) + 1, 100) << 9
                                     << scaled(0xA000000000000001, 103);

    // The largest 64-bit integer: 10·(2^64 − 1) + 5 = 10·2^64 − 5, up to 10·2^64.
    QTest::newRow("up to a round number") << scaled(~std::uint64_t(0), 0) << 5 << scaled(0xA000000000000000, 4);
    // 10 · 14757395258967641292 = 2^67 − 8: its top 64 bits are all ones, and
    // the 4 or 5 added rounds them up into a 65th, to 2^67.
    const long double ones = scaled(14757395258967641292u, 0);
    QTest::newRow("carry, tie") << ones << 4 << scaled(std::uint64_t(1) << 63, 4);
    QTest::newRow("carry") << ones << 5 << scaled(std::uint64_t(1) << 63, 4);
    QTest::newRow("no carry") << ones << 3 << scaled(~std::uint64_t(0), 3);

    // Beyond the largest extended value, an infinity.
    QTest::newRow("overflow") << std::numeric_limits<long double>::max() << 0
                              << std::numeric_limits<long double>::infinity();
}

void TestTimesTen::roundedOnce()
{
    QFETCH(long double, x);
    QFETCH(int, digit);
    QFETCH(long double, expected);
    QCOMPARE(exact(checks::timesTenPlus(x, digit)), exact(expected));
}

// Against glibc's fmal, which rounds once, over integers of every size.
void TestTimesTen::asAFusedMultiplyAddThatRoundsOnce()
{
#ifdef __MINGW32__
    QSKIP("MinGW-w64's fmal rounds twice: the rows above stand for it here");
#else
    std::mt19937_64 random(20270101);
    std::uniform_int_distribution<int> power(-4, 16370);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t significand = random() | (std::uint64_t(1) << 63);
        const int p = i % 4 == 0 ? int(random() % 70) - 4 : power(random);
        // Integral: the bits below the point cleared.
        const std::uint64_t kept = p < 0 ? significand & ~((std::uint64_t(1) << -p) - 1) : significand;
        const long double x = scaled(kept, p);
        const int digit = int(random() % 10);
        const long double fused = std::fma(x, 10.0L, static_cast<long double>(digit));
        if (exact(checks::timesTenPlus(x, digit)) != exact(fused))
            QFAIL(qPrintable(QStringLiteral("%1 · 10 + %2").arg(exact(x)).arg(digit)));
    }
#endif
}

QTEST_MAIN(TestTimesTen)
#include "test_times_ten.moc"
