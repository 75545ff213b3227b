// The instruments' scales as their pictures print them, a needle's place read
// in divisions of its scale, and the Russian words for them.
#include "bench/scale_reading.h"

#include <QTest>

// The printed scales and the readings rest on the same figures: 25 divisions of 6 px make the 150
// px of travel, and the 5 gaps between six printed numbers, at 5 divisions each, make the 25
// again. A change to one of these constants needs the others, and the expected texts below,
// changed with it.
class TestScaleReading : public QObject {
    Q_OBJECT
private slots:
    // 25 divisions of 6 px over the 150 px of travel; between ticks, the nearer.
    void divisionAt_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("division");
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("first tick") << 6 << 1;
        QTest::newRow("position 4") << 30 << 5;
        QTest::newRow("position 3") << 60 << 10;
        QTest::newRow("position 2") << 90 << 15;
        QTest::newRow("position 1") << 120 << 20;
        QTest::newRow("full scale") << 150 << 25;
        // 8 px is 1,33 divisions and goes down to 1; 9 px is exactly 1,5 and goes up to 2. A
        // division that merely cuts off would give 1 for both.
        QTest::newRow("nearer the lower tick") << 8 << 1;
        QTest::newRow("halfway rounds up") << 9 << 2;
        QTest::newRow("a slide's step") << 100 << 17;
        // Offsets outside the travel are held to its ends: -10 px gives 0, and 160 px, which would
        // round to 27, gives 25.
        QTest::newRow("below zero") << -10 << 0;
        QTest::newRow("beyond the scale") << 160 << 25;
    }
    void divisionAt()
    {
        QFETCH(int, offset);
        QFETCH(int, division);
        QCOMPARE(bench::divisionAt(offset), division);
    }

    void divisionsText_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        // The noun follows the number's last digits: 1 takes the singular, 2 to 4 a second form, 0
        // and 5 to 9 a third.
        QTest::newRow("0") << 0 << "0 делений";
        QTest::newRow("1") << 1 << "1 деление";
        QTest::newRow("2") << 2 << "2 деления";
        QTest::newRow("3") << 3 << "3 деления";
        QTest::newRow("4") << 4 << "4 деления";
        QTest::newRow("5") << 5 << "5 делений";
        QTest::newRow("10") << 10 << "10 делений";
        // 11 to 14 take the third form although they end in 1 to 4, so the last two digits must be
        // looked at before the last one.
        QTest::newRow("11") << 11 << "11 делений";
        QTest::newRow("12") << 12 << "12 делений";
        QTest::newRow("14") << 14 << "14 делений";
        QTest::newRow("15") << 15 << "15 делений";
        QTest::newRow("20") << 20 << "20 делений";
        QTest::newRow("21") << 21 << "21 деление";
        QTest::newRow("22") << 22 << "22 деления";
        QTest::newRow("24") << 24 << "24 деления";
        QTest::newRow("25") << 25 << "25 делений";
        // Above 100 the last two digits still decide: 101 ends in 01 and is singular like 1, while
        // 111 and 112 go with 11 and 12.
        QTest::newRow("101") << 101 << "101 деление";
        QTest::newRow("111") << 111 << "111 делений";
        QTest::newRow("112") << 112 << "112 делений";
        QTest::newRow("122") << 122 << "122 деления";
    }
    void divisionsText()
    {
        QFETCH(int, n);
        QFETCH(QString, text);
        QCOMPARE(bench::divisionsText(n), text);
    }

    // The pictures' scales: 26 ticks 6 px apart, a long one every fifth,
    // labelled 0, 0,1 ... 0,5 on the ammeter (unit A) and 0, 2 ... 10 on the
    // voltmeter (unit V).
    void scalesAsPrinted_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("words");
        QTest::newRow("ammeter") << bench::kAmmeter << QStringList{"0", "0,1", "0,2", "0,3", "0,4", "0,5"} << "A"
                                 << "Шкала амперметра в амперах: 0; 0,1; 0,2; 0,3; 0,4; 0,5; "
                                    "между соседними числами 5 делений, всего 25 делений.";
        QTest::newRow("voltmeter") << bench::kVoltmeter << QStringList{"0", "2", "4", "6", "8", "10"} << "V"
                                   << "Шкала вольтметра в вольтах: 0; 2; 4; 6; 8; 10; "
                                      "между соседними числами 5 делений, всего 25 делений.";
    }
    void scalesAsPrinted()
    {
        QFETCH(int, which);
        QFETCH(QStringList, numbers);
        QFETCH(QString, unit);
        QFETCH(QString, words);
        // The instrument constants double as indexes into kScales, so their values and the order
        // of that array must agree.
        const bench::InstrumentScale &scale = bench::kScales[size_t(which)];
        QStringList printed;
        // The scale's numbers are C strings; gathered into a QStringList, they are checked for
        // count, order and text by one QCOMPARE.
        for (const char *n : scale.numbers)
            printed << QString::fromUtf8(n);
        QCOMPARE(printed, numbers);
        QCOMPARE(QString::fromLatin1(scale.unitLetter), unit);
        QCOMPARE(bench::kDivisionsBetweenNumbers, 5);
        QCOMPARE(bench::kScaleDivisions, 25);
        QCOMPARE(bench::kDivisionPx, 6);
        QCOMPARE(bench::scaleText(scale), words);
    }
};

QTEST_MAIN(TestScaleReading)
#include "test_scale_reading.moc"
