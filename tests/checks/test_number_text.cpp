#include "checks/lab_error.h"
#include "checks/number_text.h"

#include <QMetaType>
#include <QTest>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

Q_DECLARE_METATYPE(long double)

using checks::LabError;

namespace {

const QString kNotANumber; // marks a row whose text must not read

QString repeated(char c, int count)
{
    return QString(count, QChar::fromLatin1(c));
}

// The message readNumber throws, or an empty text when it returns.
QString readError(const QString &text, double *value = nullptr, QChar separator = u',')
{
    try {
        const double v = checks::readNumber(text, separator);
        if (value)
            *value = v;
        return {};
    } catch (const LabError &e) {
        return e.message();
    }
}

// Doubles compared bit for bit (QCOMPARE would compare them fuzzily), shown in hex.
// The C library formats them: QString::asprintf writes %a as if it were %f.
QString exact(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a", v);
    return QString::fromLatin1(text);
}

// The same for extended values, so that a failure shows which bits differ.
QString exact(long double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%La", v);
    return QString::fromLatin1(text);
}

} // namespace

class TestNumberText : public QObject {
    Q_OBJECT

private slots:
    void extendedFormatIsInEffect();

    void readExtended_data();
    void readExtended();
    void readExtendedLeavesValueOnFailure();

    void readNumber_data();
    void readNumber();

    void writeNumber_data();
    void writeNumber();

    void fullStopSeparator();
};

// Everything below assumes the 64-bit significand really rounds at run time.
void TestNumberText::extendedFormatIsInEffect()
{
    QCOMPARE(std::numeric_limits<long double>::digits, 64);
    volatile long double one = 1;
    volatile long double epsilon = std::ldexp(1.0L, -63);
    QVERIFY(one + epsilon != one);
    QCOMPARE(one + epsilon / 2, one);
}

void TestNumberText::readExtended_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<long double>("value");

    QTest::newRow("integer") << "20" << true << 20.0L;
    QTest::newRow("leading blanks") << "   5" << true << 5.0L;
    QTest::newRow("trailing blanks") << "5   " << true << 5.0L;
    QTest::newRow("blanks both sides") << " 0,5 " << true << 0.5L;
    QTest::newRow("lone separator") << "," << true << 0.0L;
    QTest::newRow("separator last") << "5," << true << 5.0L;
    QTest::newRow("separator first") << ",5" << true << 0.5L;
    QTest::newRow("plus") << "+7" << true << 7.0L;
    QTest::newRow("minus") << "-7" << true << -7.0L;
    QTest::newRow("minus separator first") << "-,25" << true << -0.25L;
    QTest::newRow("blank after sign") << "- 5" << false << 0.0L;
    QTest::newRow("sign alone +") << "+" << false << 0.0L;
    QTest::newRow("sign alone -") << "-" << false << 0.0L;
    QTest::newRow("two signs") << "+-5" << false << 0.0L;
    QTest::newRow("sign after") << "5-" << false << 0.0L;
    QTest::newRow("empty") << "" << false << 0.0L;
    QTest::newRow("blanks only") << "   " << false << 0.0L;
    QTest::newRow("E without mantissa") << "E5" << false << 0.0L;
    QTest::newRow("E after lone separator") << ",E5" << true << 0.0L;
    QTest::newRow("E without digits") << "1E" << true << 1.0L;
    QTest::newRow("E plus without digits") << "1E+" << true << 1.0L;
    QTest::newRow("E minus without digits") << "1e-" << true << 1.0L;
    QTest::newRow("lower e") << "2,5e1" << true << 25.0L;
    QTest::newRow("E plus") << "1E+3" << true << 1000.0L;
    QTest::newRow("E leading zeros") << "1E0003" << true << 1000.0L;
    QTest::newRow("E minus") << "5E-1" << true << 0.5L;
    // 10^27 is the largest exact power; both directions are one correctly rounded step.
    QTest::newRow("largest exact power") << "1E27" << true << 1e27L;
    QTest::newRow("divided by exact power") << "1E-27" << true << 1e-27L;
    QTest::newRow("tenth") << "0,1" << true << 0.1L;
    QTest::newRow("fraction digits and exponent") << "0,000012345E3" << true << 0.012345L;
    QTest::newRow("blank inside") << "1 5" << false << 0.0L;
    QTest::newRow("blank before E") << "1 E5" << false << 0.0L;
    QTest::newRow("tab before") << "\t5" << false << 0.0L;
    QTest::newRow("tab after") << "5\t" << false << 0.0L;
    QTest::newRow("no-break space") << QStringLiteral("\u00A05") << false << 0.0L;
    QTest::newRow("second separator") << "1,2,3" << false << 0.0L;
    QTest::newRow("full stop") << "0.5" << false << 0.0L;
    QTest::newRow("fraction in exponent") << "1E5,5" << false << 0.0L;
    QTest::newRow("letters") << "abc" << false << 0.0L;
    QTest::newRow("Arabic-Indic digit") << QStringLiteral("\u0665") << false << 0.0L;
    QTest::newRow("fullwidth digit") << QStringLiteral("\uFF15") << false << 0.0L;
    QTest::newRow("embedded NUL") << QStringView(u"5\0" "1", 3).toString() << false << 0.0L;
    // The exponent takes digits while below 500: 1E999999 stops at 999 with "999" left.
    QTest::newRow("exponent digits left over") << "1E999999" << false << 0.0L;
    QTest::newRow("exponent 5000 leaves a digit") << "1E5000" << false << 0.0L;
    QTest::newRow("exponent leading zeros, minus") << "5E-0003" << true << 0.005L;

    // Expected values below were worked out in exact rational arithmetic: the digits
    // accumulated with one rounding per digit, 10^n rounded once to the nearest
    // extended value, and one correctly rounded product or quotient.
    QTest::newRow("first inexact power") << "1E28" << true << 0x813F3978F8940984P+30L;
    QTest::newRow("dividing by the first inexact power") << "1E-28" << true << 0xFD87B5F28300CA0EP-157L;
    QTest::newRow("1E308") << "1E308" << true << 0x8E679C2F5E44FF8FP+960L;
    QTest::newRow("743E288") << "743E288" << true << 0x987BC96B66CE0C00P+903L;
    QTest::newRow("7E289") << "7E289" << true << 0xE5DAA3BBBD142402P+899L;
    QTest::newRow("7E-261") << "7E-261" << true << 0xDC6BF195F31CB3FDP-928L;
    QTest::newRow("largest power") << "1E4932" << true << 0xD72CB2A95C7EF6CDP+16320L;
    QTest::newRow("dividing by the largest power") << "1E-4932" << true << 0x261247C8F29357F0P-16445L;
    QTest::newRow("largest power, product fits") << "1,18E4932" << true << 0xFDE7F18A68067525P+16320L;
    QTest::newRow("largest power, product beyond") << "1,19E4932" << false << 0.0L;
    QTest::newRow("first power beyond the range") << "1E4933" << false << 0.0L;
    QTest::newRow("dividing by the first power beyond") << "1E-4933" << false << 0.0L;
    QTest::newRow("zero times the largest power") << "0E4932" << true << 0.0L;
    QTest::newRow("zero divided by the largest power") << "0E-4932" << true << 0.0L;
    // Rounding the product and then the sum, digit by digit, ends four units lower
    // (…2BFF): value * 10 + digit is one rounding.
    QTest::newRow("one rounding per digit") << "938740662770587609810173323306" << true
                                            << 0xBD93C1392D152C03P+36L;
    // 4999 is taken whole (499 < 500) and 10^4999 is beyond the extended range, so
    // applying it overflows whether it multiplies or divides, and whatever the digits.
    QTest::newRow("extended overflow") << "1E4999" << false << 0.0L;
    QTest::newRow("dividing by a power beyond the range") << "1E-4999" << false << 0.0L;
    QTest::newRow("zero with a power beyond the range") << "0E4999" << false << 0.0L;
    QTest::newRow("zero dividing by a power beyond the range") << "0E-4999" << false << 0.0L;
    // The digits themselves overflow the extended range before any power is applied.
    QTest::newRow("5000 digits") << repeated('9', 5000) << false << 0.0L;
    // 5001 fraction digits: the power 10^-5001 is beyond the range as well.
    QTest::newRow("long zero fraction then 1")
        << ("0," + repeated('0', 5000) + "1") << false << 0.0L;
}

void TestNumberText::readExtended()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(long double, value);

    long double read = -12345;
    QCOMPARE(checks::readExtended(text, read), ok);
    if (ok) {
        QCOMPARE(exact(read), exact(value));
        QCOMPARE(std::signbit(read), std::signbit(value));
    }
}

void TestNumberText::readExtendedLeavesValueOnFailure()
{
    long double value = 42;
    QVERIFY(!checks::readExtended(QStringLiteral("4,2,"), value));
    QCOMPARE(value, 42.0L);
}

void TestNumberText::readNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("error");

    const QString overflow = QStringLiteral("Floating point overflow");
    const auto invalid = [](const QString &t) {
        return QStringLiteral("'\u2068%1\u2069' is not a valid floating point value").arg(t);
    };

    QTest::newRow("half") << "0,5" << 0.5 << QString();
    QTest::newRow("tenth") << "0,1" << 0.1 << QString();
    QTest::newRow("four tenths") << "0,4" << 0.4 << QString();
    QTest::newRow("three tenths") << "0,3" << 0.3 << QString();
    QTest::newRow("blanks around") << " 0,5 " << 0.5 << QString();
    // Within half an extended unit of a double midpoint: the first rounding lands on
    // the midpoint and the second goes to even, one unit below the nearest double.
    QTest::newRow("rounded twice") << "5,060934134600844292" << 0x1.43e65848d4862p+2 << QString();
    QTest::newRow("largest double") << "1,7976931348623157E308" << DBL_MAX << QString();
    QTest::newRow("beyond double") << "1,7976931348623159E308" << 0.0 << overflow;
    QTest::newRow("negative beyond double") << "-1E309" << 0.0 << overflow;
    // Fine in extended, too big for double: the overflow error, not "not a number".
    QTest::newRow("1E500") << "1E500" << 0.0 << overflow;
    QTest::newRow("exponent 0499 taken whole") << "1E0499" << 0.0 << overflow;
    QTest::newRow("310 digits") << ("1" + repeated('0', 309)) << 0.0 << overflow;
    QTest::newRow("extended overflow") << "1E4999" << 0.0 << invalid("1E4999");
    QTest::newRow("dividing by a power beyond the range") << "1E-4999" << 0.0 << invalid("1E-4999");
    QTest::newRow("zero with a power beyond the range") << "0E4999" << 0.0 << invalid("0E4999");
    QTest::newRow("first power beyond the range, dividing") << "1E-4933" << 0.0 << invalid("1E-4933");
    QTest::newRow("largest power: fits extended, not double") << "1E4932" << 0.0 << overflow;
    QTest::newRow("zero times the largest power") << "0E4932" << 0.0 << QString();
    // The overflow threshold, half a unit above the largest double, is a multiple of
    // the extended unit there; these texts lie within half an extended unit of it
    // and round onto it, so the double rounding goes on to overflow.
    QTest::newRow("33 digits at the overflow threshold")
        << "1,79769313486231580793728971405302E308" << 0.0 << overflow;
    QTest::newRow("20 digits at the overflow threshold")
        << "1,7976931348623158079E308" << 0.0 << overflow;
    QTest::newRow("one extended unit below the threshold")
        << "1,7976931348623158078E308" << DBL_MAX << QString();
    // Each of these needs the nearest extended power: one built by repeated squaring
    // lands a unit of the double away.
    QTest::newRow("743E288") << "743E288" << 0x1.30f792d6cd9c2p+966 << QString();
    QTest::newRow("7E289") << "7E289" << 0x1.cbb547777a285p+962 << QString();
    QTest::newRow("7E-261") << "7E-261" << 0x1.b8d7e32be6396p-865 << QString();
    QTest::newRow("97E-201") << "97E-201" << 0x1.db311203c8c4dp-662 << QString();
    // Two roundings per digit give 0x1.7b2782725a2a5p+99.
    QTest::newRow("one rounding per digit") << "938740662770587609810173323306"
                                            << 0x1.7b2782725a2a6p+99 << QString();
    QTest::newRow("exponent left over") << "1E999999" << 0.0 << invalid("1E999999");
    QTest::newRow("smallest normal") << "2,2250738585072014E-308" << DBL_MIN << QString();
    QTest::newRow("subnormal") << "1E-310" << 1e-310 << QString();
    QTest::newRow("smallest subnormal") << "4,9406564584124654E-324"
                                        << std::numeric_limits<double>::denorm_min() << QString();
    QTest::newRow("below subnormals") << "1E-400" << 0.0 << QString();
    QTest::newRow("negative below subnormals") << "-1E-400" << -0.0 << QString();
    QTest::newRow("400 zeros then 1") << ("0," + repeated('0', 400) + "1") << 0.0 << QString();
    QTest::newRow("lone separator") << "," << 0.0 << QString();
    QTest::newRow("empty") << "" << 0.0 << invalid("");
    QTest::newRow("blank") << " " << 0.0 << invalid(" ");
    QTest::newRow("tab") << "\t1" << 0.0 << invalid("\t1");
    QTest::newRow("plus") << "+" << 0.0 << invalid("+");
    QTest::newRow("minus") << "-" << 0.0 << invalid("-");
    QTest::newRow("E5") << "E5" << 0.0 << invalid("E5");
    QTest::newRow("full stop") << "0.5" << 0.0 << invalid("0.5");
    QTest::newRow("Cyrillic kept in message") << QStringLiteral("пять") << 0.0 << invalid(QStringLiteral("пять"));
}

void TestNumberText::readNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(QString, error);

    double read = -12345;
    QCOMPARE(readError(text, &read), error);
    if (error.isEmpty())
        QCOMPARE(exact(read), exact(value));
}

void TestNumberText::writeNumber_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0L << "0";
    QTest::newRow("negative zero") << -0.0L << "0";
    QTest::newRow("one") << 1.0L << "1";
    QTest::newRow("twenty") << 20.0L << "20";
    QTest::newRow("minus twenty") << -20.0L << "-20";
    QTest::newRow("thousand") << 1000.0L << "1000";
    QTest::newRow("fraction") << 123.456L << "123,456";
    QTest::newRow("one third") << 1.0L / 3 << "0,333333333333333";
    QTest::newRow("two thirds") << 2.0L / 3 << "0,666666666666667";
    QTest::newRow("minus two thirds") << -2.0L / 3 << "-0,666666666666667";
    QTest::newRow("0,0012") << 0.0012L << "0,0012";
    QTest::newRow("1E-4 fixed") << 0.0001L << "0,0001";
    QTest::newRow("1E-5 scientific") << 0.00001L << "1E-5";
    QTest::newRow("mantissa with separator") << 0.000012345L << "1,2345E-5";
    QTest::newRow("small negative exponent") << 1e-10L << "1E-10";
    QTest::newRow("fifteen nines") << 999999999999999.0L << "999999999999999";
    QTest::newRow("1E15") << 1e15L << "1E15";
    QTest::newRow("1E14 in full") << 1e14L << "100000000000000";
    QTest::newRow("large") << 1.25e100L << "1,25E100";
    QTest::newRow("eighteen digits") << 123456789012345678.0L << "1,23456789012346E17";
    // The 16th digit alone decides: 5 goes up even with nothing after it.
    QTest::newRow("16th digit 5") << 1.000000000000005L << "1,00000000000001";
    QTest::newRow("16th digit 4") << 1.000000000000004L << "1";
    // …and the 18 digits are rounded first, so …4999… becomes …500 and goes up.
    QTest::newRow("rounded at 18 digits first") << 1.000000000000004999L << "1,00000000000001";
    QTest::newRow("carry through nines") << 0.99999999999999951L << "1";
    QTest::newRow("carry into 1E16") << 9999999999999995.0L << "1E16";
    QTest::newRow("carry to fixed 15 digits") << 123456789012345.6L << "123456789012346";
    QTest::newRow("sixteen nines carry to 1E-4")
        << 0.00009999999999999999L << "0,0001";
    QTest::newRow("largest double") << static_cast<long double>(DBL_MAX) << "1,79769313486232E308";
    // Doubles whose 16th digit lies just either side of 5 once scaled: only the
    // nearest extended power gives these texts (worked out in exact arithmetic).
    QTest::newRow("near tie, E277") << static_cast<long double>(0x1.9d3ef8f0fe6dcp+922)
                                    << "5,72301231890975E277";
    QTest::newRow("near tie, E135") << static_cast<long double>(0x1.0476b664fc8cbp+451)
                                    << "5,91609745062221E135";
    QTest::newRow("near tie, E-235") << static_cast<long double>(0x1.736dbb6ef64e1p-778)
                                     << "9,12638525248841E-235";
    QTest::newRow("near tie, E-265") << static_cast<long double>(0x1.1c684cfee1b53p-878)
                                     << "5,51270524097011E-265";
    QTest::newRow("largest extended") << std::numeric_limits<long double>::max()
                                      << "1,18973149535723E4932";
    QTest::newRow("smallest extended normal") << std::numeric_limits<long double>::min()
                                              << "3,36210314311209E-4932";
    QTest::newRow("smallest extended subnormal")
        << std::numeric_limits<long double>::denorm_min() << "3,64519953188247E-4951";
    QTest::newRow("infinity") << std::numeric_limits<long double>::infinity() << "INF";
    QTest::newRow("minus infinity") << -std::numeric_limits<long double>::infinity() << "-INF";
    QTest::newRow("NaN") << std::numeric_limits<long double>::quiet_NaN() << "NAN";
}

void TestNumberText::writeNumber()
{
    QFETCH(long double, value);
    QFETCH(QString, text);
    QCOMPARE(checks::writeNumber(value), text);
}

void TestNumberText::fullStopSeparator()
{
    QCOMPARE(readError(QStringLiteral("0,5"), nullptr, u'.'),
             QStringLiteral("'\u20680,5\u2069' is not a valid floating point value"));
    double half = 0;
    QCOMPARE(readError(QStringLiteral("0.5"), &half, u'.'), QString());
    QCOMPARE(exact(half), exact(0.5));

    QCOMPARE(checks::writeNumber(1.0L / 3, u'.'), QStringLiteral("0.333333333333333"));
    QCOMPARE(checks::writeNumber(0.000012345L, u'.'), QStringLiteral("1.2345E-5"));
    QCOMPARE(checks::writeNumber(20.0L, u'.'), QStringLiteral("20"));
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "test_number_text.moc"
