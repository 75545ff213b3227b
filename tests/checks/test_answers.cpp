/*
 * Checks how typed answers are judged: a current and a voltage are read as text, the voltage is
 * divided by the current, and the quotient is written back as text, which a typed resistance must
 * match character for character. The tables feed the pairs to quotientText() for the written
 * quotient, to checkError() for the message thrown, and to resistanceRight() for the verdict. The
 * quiz answers are judged apart, by quizRight(), from four texts of their own. The tests share no
 * data; the one process-wide state touched is the locale, which locale() changes to show that the
 * results do not depend on it.
 */
#include "checks/answers.h"
#include "checks/lab_error.h"
#include "checks/number_text.h"

#include <QLocale>
#include <QTest>

#include <clocale>
#include <optional>

// Lets a table column carry the three-way verdict: addColumn() and QFETCH need a metatype for it.
// The macro must stand at global scope and before the first use of the type in a column.
Q_DECLARE_METATYPE(std::optional<bool>)

using checks::LabError;

namespace {

// QString(count, u'9') repeats the character, so nines(15) is the longest whole number that still
// fits 15 significant digits.
QString nines(int count)
{
    return QString(count, u'9');
}

// The message an answer check throws for this pair, or an empty text.
QString checkError(const QString &current, const QString &voltage)
{
    // The quotient itself is dropped, as the message alone matters here. A pair that raises
    // nothing gives an empty text, so a row expecting a message fails instead of passing
    // unnoticed. An exception of another type is not caught and ends the test.
    try {
        checks::quotientText(current, voltage);
        return {};
    } catch (const LabError &e) {
        return e.message();
    }
}

} // namespace

// The tables and their tests are paired by name alone: renaming one of a pair without the other
// cuts the test off from its rows. The two slots without a table run once.
class TestAnswers : public QObject {
    Q_OBJECT

private slots:
    void workedExamples_data();
    void workedExamples();
    void onlyTheWrittenFormIsRight();

    void extendedQuotient_data();
    void extendedQuotient();

    void exactOverTheRange_data();
    void exactOverTheRange();

    void errors_data();
    void errors();

    void quiz_data();
    void quiz();

    void resistance_data();
    void resistance();
    void blankCurrentIsReadNotSkipped();

    void locale_data();
    void locale();

};

// The columns follow the order of the arguments, current first, but the quotient is voltage over
// current: "0,5" and "10" give 10 / 0,5 = 20.
void TestAnswers::workedExamples_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("voltage");
    QTest::addColumn<QString>("quotient");

    QTest::newRow("0,5 10") << "0,5" << "10" << "20";
    // The exact quotient of the two doubles is 19,999999999999998889…
    QTest::newRow("0,4 8") << "0,4" << "8" << "20";
    QTest::newRow("0,3 6") << "0,3" << "6" << "20";
    QTest::newRow("0,2 4") << "0,2" << "4" << "20";
    QTest::newRow("0,1 2") << "0,1" << "2" << "20";
    // Quotients are written with at most 15 significant digits, and trailing zeros are dropped.
    QTest::newRow("3 1") << "3" << "1" << "0,333333333333333";
    QTest::newRow("3 2") << "3" << "2" << "0,666666666666667";
    QTest::newRow("3 10") << "3" << "10" << "3,33333333333333";
    QTest::newRow("0,3 5") << "0,3" << "5" << "16,6666666666667";
    // Leading zeros do not count towards the 15 digits: 0,1 / 7 keeps 142857142857143 after "0,0".
    QTest::newRow("7 0,1") << "7" << "0,1" << "0,0142857142857143";
    QTest::newRow("1 0,0001") << "1" << "0,0001" << "0,0001";
    // Small values change to an exponent between these two rows: 0,0001 is still written plainly,
    // a tenth of it is 1E-5.
    QTest::newRow("1 0,00001") << "1" << "0,00001" << "1E-5";
    QTest::newRow("1 0,000012345") << "1" << "0,000012345" << "1,2345E-5";
    // At the large end the change comes with the sixteenth digit: fifteen nines stay plain, while
    // one more, 10^15, is written 1E15.
    QTest::newRow("1 fifteen nines") << "1" << nines(15) << nines(15);
    QTest::newRow("1 1E15 in digits") << "1" << ("1" + QString(15, u'0')) << "1E15";
    // 18 digits are rounded to 15, so the tail 345678 becomes 346, and the exponent 17 keeps the
    // size.
    QTest::newRow("1 eighteen digits") << "1" << "123456789012345678" << "1,23456789012346E17";
    QTest::newRow("1,1 2,2") << "1,1" << "2,2" << "2";
    // Further pairs the lesson can meet.
    QTest::newRow("2 10") << "2" << "10" << "5";
    QTest::newRow("minus current") << "-0,5" << "10" << "-20";
    // Blanks around a number are skipped in reading; blanks between its characters are not, as
    // errors_data() shows with " 1 2 ".
    QTest::newRow("blanks around current") << " 0,5 " << "10" << "20";
    // A separator without digits reads as zero, so the quotient is 0 / 1. As the current it would
    // be a division by zero.
    QTest::newRow("lone separator voltage") << "1" << "," << "0";
}

void TestAnswers::workedExamples()
{
    QFETCH(QString, current);
    QFETCH(QString, voltage);
    QFETCH(QString, quotient);
    QCOMPARE(checks::quotientText(current, voltage), quotient);
}

// 20,0 and 020 equal 20 in value and are still refused, because the typed text is compared with
// the written one and is not itself read as a number.
void TestAnswers::onlyTheWrittenFormIsRight()
{
    const QString current = QStringLiteral("0,3");
    const QString voltage = QStringLiteral("6");
    QCOMPARE(checks::resistanceRight(current, voltage, QStringLiteral("20")), std::optional(true));
    QCOMPARE(checks::resistanceRight(current, voltage, QStringLiteral("20,0")), std::optional(false));
    QCOMPARE(checks::resistanceRight(current, voltage, QStringLiteral("020")), std::optional(false));
}

// Pairs a pupil could type whose quotient, rounded to double before it is
// written, gives another text: only the quotient kept in extended is right.
// Both texts were worked out in exact rational arithmetic.
void TestAnswers::extendedQuotient_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("voltage");
    QTest::addColumn<QString>("quotient");
    QTest::addColumn<QString>("inDouble");

    // 3 / 0,34 is 8,82352941176470588…, barely above the halfway point between two 15-digit texts,
    // so it goes up to …471. Rounded to double first, it falls below that point and gives …470,
    // written without its last zero.
    QTest::newRow("0,34 3") << "0,34" << "3" << "8,82352941176471" << "8,8235294117647";
    QTest::newRow("0,41 2") << "0,41" << "2" << "4,87804878048781" << "4,8780487804878";
    QTest::newRow("0,35 0,2") << "0,35" << "0,2" << "0,571428571428571" << "0,571428571428572";
    QTest::newRow("0,13 0,6") << "0,13" << "0,6" << "4,61538461538462" << "4,61538461538461";
    QTest::newRow("0,44 4,2") << "0,44" << "4,2" << "9,54545454545455" << "9,54545454545454";
    // Here the right text is the shorter one: 40,95238095238095… rounds up to 40,9523809523810,
    // and its trailing zero is dropped.
    QTest::newRow("0,21 8,6") << "0,21" << "8,6" << "40,952380952381" << "40,9523809523809";
}

void TestAnswers::extendedQuotient()
{
    QFETCH(QString, current);
    QFETCH(QString, voltage);
    QFETCH(QString, quotient);
    QFETCH(QString, inDouble);

    QCOMPARE(checks::quotientText(current, voltage), quotient);
    // The right text must be accepted and its neighbour refused. Checking the written quotient
    // alone would not show that the verdict uses the same extended value.
    QCOMPARE(checks::resistanceRight(current, voltage, quotient), std::optional(true));
    QCOMPARE(checks::resistanceRight(current, voltage, inDouble), std::optional(false));
}

// Quotients whose text depends on every step being a single correct rounding:
// the digits accumulated one rounding per digit, the nearest extended power of
// ten applied once in reading and again in writing. Worked out in exact
// rational arithmetic.
void TestAnswers::exactOverTheRange_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("voltage");
    QTest::addColumn<QString>("quotient");

    // Over a current of 1 the quotient is the voltage as read. Its sixteenth digit is a 5, so the
    // fifteenth depends on which side of the tie the value read falls: a slip in the last bits
    // would write …976E277.
    QTest::newRow("near tie, E277") << "1" << "5,723012318909755E277" << "5,72301231890975E277";
    QTest::newRow("near tie, E-235") << "1" << "9,1263852524884051E-235" << "9,12638525248841E-235";
    // The exponent letter may be small. The two operands fit a double, but their quotient, near
    // 1E-398, does not: it would become zero if it were narrowed before writing.
    QTest::newRow("near tie, E-398") << "-2,51e253" << "6970581668409423632E-163"
                                     << "-2,77712417068105E-398";
    // 1E300 / 1E-300 is 1E600, far beyond the largest double of about 1,8E308. The operands are
    // limited to the range of a double, the quotient is not.
    QTest::newRow("huge over tiny") << "1E-300" << "1E300" << "1E600";
    QTest::newRow("tiny over huge") << "1E300" << "1E-300" << "1E-600";
    // Rounding product and sum apart, digit by digit, would write …051E28.
    QTest::newRow("one rounding per digit") << "17" << "938740662770587609810173323306"
                                            << "5,52200389865052E28";
}

void TestAnswers::exactOverTheRange()
{
    QFETCH(QString, current);
    QFETCH(QString, voltage);
    QFETCH(QString, quotient);
    QCOMPARE(checks::quotientText(current, voltage), quotient);
}

void TestAnswers::errors_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("voltage");
    QTest::addColumn<QString>("message");

    // The quoted text stands between a first strong isolate (U+2068) and its closing pop (U+2069),
    // both invisible in the message. This helper wraps the whole text in one pair, so rows with
    // line breaks or unbalanced direction marks spell out their message themselves.
    const auto invalid = [](const QString &t) {
        return QStringLiteral("'\u2068%1\u2069' is not a valid floating point value").arg(t);
    };
    const QString byZero = QStringLiteral("Floating point division by zero");
    const QString overflow = QStringLiteral("Floating point overflow");
    // A 1 and 309 zeros make 1E309, just past the range of a double, although the text is well
    // formed.
    const QString huge = "1" + QString(309, u'0');

    QTest::newRow("letters current") << "abc" << "10" << invalid("abc");
    QTest::newRow("letters voltage") << "0,5" << "abc" << invalid("abc");
    // The current is read first, so with two bad texts the message quotes the current.
    QTest::newRow("both bad: current quoted") << "0,5x" << "1y" << invalid("0,5x");
    QTest::newRow("whole text unaltered") << " 1 2 " << "10" << invalid(" 1 2 ");
    QTest::newRow("blank current") << " " << "10" << invalid(" ");
    // The full stop is no separator here, so "0.5" is refused rather than read as a half.
    QTest::newRow("full stop") << "0.5" << "10" << invalid("0.5");
    QTest::newRow("Cyrillic") << QStringLiteral("пять") << "10" << invalid(QStringLiteral("пять"));
    // A right-to-left override turns the quote alone, not the message round it.
    QTest::newRow("right-to-left override") << QStringLiteral("\u202E0,5") << "10"
                                            << QStringLiteral("'\u2068\u202E0,5\u2069' is not a valid floating point value");
    // A pop of its own closes an isolate of its own, and an isolate it leaves
    // open is closed before the quote ends.
    QTest::newRow("a stray pop before an override")
        << QStringLiteral("\u2069\u202E0,5") << "10"
        << QStringLiteral("'\u2068\u2068\u2069\u202E0,5\u2069' is not a valid floating point value");
    QTest::newRow("an isolate left open") << QStringLiteral("\u2067\u202E0,5") << "10"
                                          << QStringLiteral("'\u2068\u2067\u202E0,5\u2069\u2069' is not a valid floating point value");
    QTest::newRow("an isolate closed") << QStringLiteral("\u2066x\u2069") << "10"
                                       << QStringLiteral("'\u2068\u2066x\u2069\u2069' is not a valid floating point value");
    // Each paragraph is isolated apart: a line break ends every isolate.
    QTest::newRow("an override after a line break")
        << QStringLiteral("1\n\u202E5") << "10"
        << QStringLiteral("'\u20681\u2069\n\u2068\u202E5\u2069' is not a valid floating point value");
    // Control characters are part of the text like any other: the message
    // carries them and all that follows.
    const QChar nul(u'\0');
    QTest::newRow("NUL inside") << QStringLiteral("0,5") + nul + QStringLiteral("zzz") << "10"
                                << QStringLiteral("'\u20680,5") + nul + QStringLiteral("zzz\u2069' is not a valid floating point value");
    QTest::newRow("NUL first") << QString(nul) << "10"
                               << QStringLiteral("'\u2068") + nul + QStringLiteral("\u2069' is not a valid floating point value");
    QTest::newRow("NUL in the voltage") << "0,5" << QStringLiteral("1") + nul + nul
                                        << QStringLiteral("'\u20681") + nul + nul + QStringLiteral("\u2069' is not a valid floating point value");
    QTest::newRow("escape, bell and DEL") << QStringLiteral("\x1b[31m\a\x7f") << "10"
                                          << QStringLiteral("'\u2068\x1b[31m\a\x7f\u2069' is not a valid floating point value");
    // Both \n and \r end a paragraph, so 1, 2 and 3 each get a pair of marks with the breaks left
    // outside. The tab is no break and stays inside with the 3.
    QTest::newRow("line breaks") << QStringLiteral("1\n2\r3\t") << "10"
                                 << QStringLiteral("'\u20681\u2069\n\u20682\u2069\r\u20683\t\u2069' is not a valid floating point value");
    QTest::newRow("zero current") << "0" << "10" << byZero;
    QTest::newRow("0,0 current") << "0,0" << "10" << byZero;
    QTest::newRow("lone separator current") << "," << "10" << byZero;
    QTest::newRow("minus zero current") << "-0" << "10" << byZero;
    // 1E-400 can be read as an extended value, but the smallest double is about 4,9E-324, so as a
    // double the current is zero.
    QTest::newRow("current too small for double") << "1E-400" << "10" << byZero;
    // Zero over zero has a message of its own, so both operands must be looked at before a zero
    // current is reported as a division by zero.
    QTest::newRow("both zero") << "0" << "0" << QStringLiteral("Invalid floating point operation");
    QTest::newRow("both zero, other forms") << "," << "-0,0"
                                            << QStringLiteral("Invalid floating point operation");
    QTest::newRow("310-digit current") << huge << "10" << overflow;
    QTest::newRow("310-digit voltage") << "1" << huge << overflow;
    // The current is read and fitted into a double before the voltage is looked at, so its
    // overflow comes before the voltage's bad text.
    QTest::newRow("overflow current before bad voltage") << huge << "abc" << overflow;
    QTest::newRow("bad current before overflow voltage") << "abc" << huge << invalid("abc");
    // Both texts are read before the division, so a bad voltage is reported even where the current
    // is zero.
    QTest::newRow("bad voltage before zero current") << "0" << "abc" << invalid("abc");
    // 10^4999 overflows the extended range as it is applied, zero or not.
    QTest::newRow("zero over zero with a power beyond the range") << "0" << "0E4999" << invalid("0E4999");
    // A negative exponent divides by the power of ten, and 10^4999 itself cannot be held. The text
    // is therefore refused as invalid, not taken for zero as 1E-400 is.
    QTest::newRow("current divided by a power beyond the range") << "1E-4999" << "10" << invalid("1E-4999");
    // The largest double is about 1,7976931348623157E308, and this voltage lies about halfway from
    // there to 2^1024. It must count as an overflow and not be rounded down to the largest double.
    QTest::newRow("voltage at the overflow threshold")
        << "1" << "1,79769313486231580793728971405302E308" << overflow;
    // The extended range ends near 1,19E4932, so the reading succeeds and the overflow comes from
    // fitting the value into a double.
    QTest::newRow("current fits extended, not double") << "1E4932" << "1" << overflow;
}

void TestAnswers::errors()
{
    QFETCH(QString, current);
    QFETCH(QString, voltage);
    QFETCH(QString, message);
    QCOMPARE(checkError(current, voltage), message);
}

void TestAnswers::quiz_data()
{
    QTest::addColumn<QString>("divisionA");
    QTest::addColumn<QString>("rangeA");
    QTest::addColumn<QString>("divisionV");
    QTest::addColumn<QString>("rangeV");
    QTest::addColumn<bool>("right");

    // The right set agrees with scales of 25 divisions: 25 times 0,02 is 0,5, and 25 times 0,4 is
    // 10. Nearly all the rows below spoil one field of it, so that each field is seen to count.
    QTest::newRow("all right") << "0,02" << "0,5" << "0,4" << "10" << true;
    // Unlike the resistance check, the quiz has no third verdict: fields left empty are simply
    // wrong.
    QTest::newRow("all empty") << "" << "" << "" << "" << false;
    QTest::newRow("0,020") << "0,020" << "0,5" << "0,4" << "10" << false;
    QTest::newRow(",02") << ",02" << "0,5" << "0,4" << "10" << false;
    QTest::newRow("0.02") << "0.02" << "0,5" << "0,4" << "10" << false;
    QTest::newRow("range A ,5") << "0,02" << ",5" << "0,4" << "10" << false;
    QTest::newRow("range A empty") << "0,02" << "" << "0,4" << "10" << false;
    QTest::newRow("division V 0,40") << "0,02" << "0,5" << "0,40" << "10" << false;
    QTest::newRow("10,0") << "0,02" << "0,5" << "0,4" << "10,0" << false;
    QTest::newRow("010") << "0,02" << "0,5" << "0,4" << "010" << false;
    QTest::newRow("range V empty") << "0,02" << "0,5" << "0,4" << "" << false;
    QTest::newRow("trailing blank") << "0,02" << "0,5" << "0,4" << "10 " << false;
    QTest::newRow("leading blank") << " 0,02" << "0,5" << "0,4" << "10" << false;
    // All four texts are right ones in the wrong places, so a check that ignored which instrument
    // a field belongs to would let them pass.
    QTest::newRow("answers swapped") << "0,4" << "10" << "0,02" << "0,5" << false;
}

void TestAnswers::quiz()
{
    QFETCH(QString, divisionA);
    QFETCH(QString, rangeA);
    QFETCH(QString, divisionV);
    QFETCH(QString, rangeV);
    QFETCH(bool, right);
    QCOMPARE(checks::quizRight(divisionA, rangeA, divisionV, rangeV), right);
}

void TestAnswers::resistance_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("voltage");
    QTest::addColumn<QString>("resistance");
    QTest::addColumn<std::optional<bool>>("verdict");

    // An optional built without a value means that there is no verdict yet, which is different
    // from wrong.
    const std::optional<bool> nothing;
    const std::optional<bool> right(true);
    const std::optional<bool> wrong(false);

    QTest::newRow("current empty") << "" << "10" << "20" << nothing;
    QTest::newRow("voltage empty") << "0,5" << "" << "20" << nothing;
    QTest::newRow("all empty") << "" << "" << "" << nothing;
    // Nothing is read when a field is empty, so a bad partner raises nothing.
    QTest::newRow("current empty, voltage bad") << "" << "abc" << "" << nothing;
    QTest::newRow("right") << "0,5" << "10" << "20" << right;
    QTest::newRow("20,0") << "0,5" << "10" << "20,0" << wrong;
    // An empty resistance is wrong, not undecided: the verdict is withheld for an empty current or
    // voltage alone.
    QTest::newRow("resistance empty") << "0,5" << "10" << "" << wrong;
    QTest::newRow("leading blank") << "0,5" << "10" << " 20" << wrong;
    QTest::newRow("trailing blank") << "0,5" << "10" << "20 " << wrong;
    QTest::newRow("not compared with the bench") << "2" << "10" << "5" << right;
    QTest::newRow("third, all digits") << "3" << "1" << "0,333333333333333" << right;
    QTest::newRow("third, 0,33") << "3" << "1" << "0,33" << wrong;
    QTest::newRow("third, 0,3333") << "3" << "1" << "0,3333" << wrong;
    QTest::newRow("negative") << "-0,5" << "10" << "-20" << right;
    QTest::newRow("extended quotient") << "0,34" << "3" << "8,82352941176471" << right;
    QTest::newRow("quotient rounded to double") << "0,34" << "3" << "8,8235294117647" << wrong;
}

void TestAnswers::resistance()
{
    QFETCH(QString, current);
    QFETCH(QString, voltage);
    QFETCH(QString, resistance);
    QFETCH(std::optional<bool>, verdict);
    // Comparing the optionals whole keeps an absent verdict apart from false; testing has_value()
    // or the value alone would lose one of the three cases.
    QCOMPARE(checks::resistanceRight(current, voltage, resistance), verdict);
}

// A single blank is not an empty field: the current must go on to the reader and raise its error,
// where "" would give no verdict.
void TestAnswers::blankCurrentIsReadNotSkipped()
{
    try {
        checks::resistanceRight(QStringLiteral(" "), QStringLiteral("10"), QStringLiteral("20"));
        // Reached only if nothing was thrown; without it the test would pass with no comparison
        // made.
        QFAIL("a blank current was not read");
    } catch (const LabError &e) {
        QCOMPARE(e.message(), QStringLiteral("'\u2068 \u2069' is not a valid floating point value"));
    }
}

void TestAnswers::locale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia);
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
}

// The separator is "," whatever the locale: under a "." locale no typed answer
// could otherwise ever match.
void TestAnswers::locale()
{
    QFETCH(QLocale, locale);
    // A default-built QLocale copies the current default, so it has to be taken before
    // setDefault() replaces it.
    const QLocale saved;
    // Puts the C library on "." as its decimal separator, so that the comma expected below cannot
    // come from there.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(locale);

    QCOMPARE(checks::quotientText(QStringLiteral("0,5"), QStringLiteral("10")), QStringLiteral("20"));
    QCOMPARE(checks::quotientText(QStringLiteral("3"), QStringLiteral("1")),
             QStringLiteral("0,333333333333333"));
    // Under the English locale too the full stop stays refused; the separator is not merely added
    // to the one of the locale.
    QCOMPARE(checkError(QStringLiteral("0.5"), QStringLiteral("10")),
             QStringLiteral("'\u20680.5\u2069' is not a valid floating point value"));

    QLocale::setDefault(saved);
}

// The tests handle texts alone, so a main without a GUI application is enough and no display is
// needed to run them.
QTEST_GUILESS_MAIN(TestAnswers)
#include "test_answers.moc"
