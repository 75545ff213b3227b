// The bench in words: its state as drawn, and what a click on it did.
#include "bench/bench_words.h"

#include <QTest>

using bench::BenchView;

// Qt Test calls each private slot through the meta-object: a slot with the suffix _data fills a
// table, and its partner then runs once per row. The expected Russian sentences are spelled out
// whole, so a changed space or full stop fails a row too.
class TestBenchWords : public QObject {
    Q_OBJECT
private slots:
    // The rheostat box's display for each position, as the box prints it.
    void displayDigits_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("digits");
        QTest::newRow("1") << 0 << "0180";
        QTest::newRow("2") << 1 << "0230";
        QTest::newRow("3") << 2 << "0313";
        QTest::newRow("4") << 3 << "0480";
        QTest::newRow("5") << 4 << "0980";
        // The row names count from 1 and the positions from 0, so the five settings are 0 to 4.
        // Position 5 is one past them and stands for a box switched off: its text is empty, not
        // 0000.
        QTest::newRow("switched off") << 5 << "";
    }
    void displayDigits()
    {
        QFETCH(int, position);
        QFETCH(QString, digits);
        QCOMPARE(bench::displayDigits(position), digits);
    }

    void stateText_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("divisions");
        // The enum travels through the table as an int and stateText() casts it back, so the
        // column needs no metatype for bench::Omit.
        QTest::addColumn<int>("omit");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << false << 0 << 0 << int(bench::Omit::Nothing)
                               << "Ключ разомкнут. Выбрано положение реостата 1. Табло реостата: 0180. "
                                  "Лампа не горит. Амперметр: 0 делений. Вольтметр: 0 делений.";
        QTest::newRow("3 closed") << true << 2 << 15 << int(bench::Omit::Nothing)
                                  << "Ключ замкнут. Выбрано положение реостата 3. Табло реостата: 0313. "
                                     "Лампа горит. Амперметр: 15 делений. Вольтметр: 15 делений.";
        // Leaving out the switch drops the opening sentence alone; the lamp and both readings
        // stay.
        QTest::newRow("for the switch") << true << 4 << 5 << int(bench::Omit::Switch)
                                        << "Выбрано положение реостата 5. Табло реостата: 0980. "
                                           "Лампа горит. Амперметр: 5 делений. Вольтметр: 5 делений.";
        // Here the chosen position goes, but the display that follows from it stays: position 1
        // still gives 0230.
        QTest::newRow("for the chosen position") << true << 1 << 20 << int(bench::Omit::Position)
                                                 << "Ключ замкнут. Табло реостата: 0230. "
                                                    "Лампа горит. Амперметр: 20 делений. Вольтметр: 20 делений.";
    }
    void stateText()
    {
        QFETCH(bool, on);
        QFETCH(int, position);
        QFETCH(int, divisions);
        QFETCH(int, omit);
        QFETCH(QString, text);
        QCOMPARE(bench::stateText(BenchView{on, position, {divisions, divisions}}, bench::Omit(omit)), text);
    }

    // The switch's answer leaves out position and display. A choice takes the view before and the
    // view after, since the text must also tell of the opening when the switch was closed before.
    void clicksAnswered()
    {
        QCOMPARE(bench::switchClickedText(BenchView{true, 0, {25, 25}}),
                 QStringLiteral("Ключ замкнут. Лампа горит. Амперметр: 25 делений. Вольтметр: 25 делений."));
        QCOMPARE(bench::switchClickedText(BenchView{false, 0, {0, 0}}),
                 QStringLiteral("Ключ разомкнут. Лампа не горит. Амперметр: 0 делений. Вольтметр: 0 делений."));
        // A choice on an open switch: the position and its display.
        QCOMPARE(bench::positionChosenText(BenchView{false, 0, {0, 0}}, BenchView{false, 3, {0, 0}}),
                 QStringLiteral("Выбрано положение реостата 4. Табло реостата: 0480."));
        // On a closed one: its opening too, which the pupil did not choose.
        QCOMPARE(bench::positionChosenText(BenchView{true, 0, {25, 25}}, BenchView{false, 0, {0, 0}}),
                 QStringLiteral("Выбрано положение реостата 1. Табло реостата: 0180. "
                                "Ключ разомкнут, лампа погасла, стрелки вернулись к нулю."));
    }
};

QTEST_MAIN(TestBenchWords)
#include "test_bench_words.moc"
