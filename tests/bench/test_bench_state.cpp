/*
 * Checks the bench's numbers without showing anything: start values, needle offsets and edges,
 * when a state counts as resting, the display's digits and the lit button's place. The offset from
 * targetFor links much of it: it is first held against both meter scales, then fed into the needle
 * edges and the display readings. Tests build their own state or use constants, so they can run in
 * any order.
 */
#include "bench/bench_state.h"
#include "bench/bench_drawing.h"
#include "bench/picture_set.h"
#include "tests/support/rest_state.h"

#include <QTest>

using namespace bench;
using testing_support::isRestState;

class TestBenchState : public QObject {
    Q_OBJECT
private slots:
    void startState()
    {
        const BenchState s;
        QCOMPARE(s.switch_on, 0);
        QCOMPARE(s.reo_pos, 0);
        QCOMPARE(s.needle_a, 0);
        QCOMPARE(s.needle_v, 0);
        QCOMPARE(s.target_a, 0);
        QCOMPARE(s.target_v, 0);
        QCOMPARE(s.zero_a, 63);
        QCOMPARE(s.zero_v, 398);
        QVERIFY(isRestState(s));
    }

    void targets_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("mA");
        QTest::addColumn<int>("mV");
        QTest::newRow("0") << 0 << 150 << 500 << 10000;
        QTest::newRow("1") << 1 << 120 << 400 << 8000;
        QTest::newRow("2") << 2 << 90 << 300 << 6000;
        QTest::newRow("3") << 3 << 60 << 200 << 4000;
        QTest::newRow("4") << 4 << 30 << 100 << 2000;
        QTest::newRow("switched off") << 5 << 0 << 0 << 0;
    }
    void targets()
    {
        QFETCH(int, position);
        QFETCH(int, offset);
        QFETCH(int, mA);
        QFETCH(int, mV);
        // Multiplying before dividing keeps the whole-number result exact: offset 90 gives 90000 /
        // 300 = 300 mA and 90000 / 15 = 6000 mV, hence 20 ohm.
        QCOMPARE(targetFor(position), offset);
        // Read on the scales: n/300 A and n/15 V.
        QCOMPARE(offset * 1000 / 300, mA);
        QCOMPARE(offset * 1000 / 15, mV);
        // The lamp's resistance is 20 ohm at every position.
        if (offset > 0)
            QCOMPARE(mV / mA, 20);
    }

    void needleGeometry()
    {
        // Closed at position 2: both needles at 90, left edges 153 and 488.
        QCOMPARE(needleLeft(63, targetFor(2)), 153);
        QCOMPARE(needleLeft(398, targetFor(2)), 488);
        // Full scale is 150 to the right of each zero mark: 63 + 150 = 213.
        QCOMPARE(needleLeft(63, kFullScale), 213);
        QCOMPARE(needleLeft(398, kFullScale), 548);
    }

    void restStates_data()
    {
        QTest::addColumn<int>("switchOn");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("v");
        QTest::addColumn<bool>("rest");
        QTest::newRow("open at zero") << 0 << 3 << 0 << 0 << true;
        QTest::newRow("open, needles up") << 0 << 3 << 60 << 60 << false;
        QTest::newRow("closed at offset") << 1 << 2 << 90 << 90 << true;
        QTest::newRow("closed, voltmeter behind") << 1 << 2 << 90 << 40 << false;
        // Position 0 aims at 150, so needles at 0 still have to move.
        QTest::newRow("closed at zero") << 1 << 0 << 0 << 0 << false;
        // Position 5 is never a resting place, even with the switch open and both needles at 0.
        QTest::newRow("pseudo-position") << 0 << 5 << 0 << 0 << false;
    }
    void restStates()
    {
        QFETCH(int, switchOn);
        QFETCH(int, pos);
        QFETCH(int, a);
        QFETCH(int, v);
        QFETCH(bool, rest);
        BenchState s;
        s.switch_on = switchOn;
        s.reo_pos = pos;
        s.needle_a = a;
        s.needle_v = v;
        QCOMPARE(isRestState(s), rest);
    }

    void displayTableReadsTheBoxNumbers()
    {
        // Each reading is 100 / I - 20 ohm for the position's current.
        const int expected[5] = {180, 230, 313, 480, 980};
        for (int pos = 0; pos < 5; ++pos) {
            const auto &d = kDisplayTable[size_t(pos)];
            // The four digits run from thousands to ones, so 313 is held as 0, 3, 1, 3.
            QCOMPARE(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3], expected[pos]);
            // Works in thousandths and drops the remainder: at position 2, 100000 / 300 = 333,
            // less 20 gives 313.
            QCOMPARE(100000 / (targetFor(pos) * 1000 / 300) - 20, expected[pos]);
            for (int digit : d)
                QVERIFY(kDigitPictures[size_t(digit)] != nullptr);
        }
    }

    void litButtonPlaces_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("0") << 0 << QPoint(220, 398);
        QTest::newRow("1") << 1 << QPoint(246, 398);
        QTest::newRow("2") << 2 << QPoint(272, 398);
        QTest::newRow("3") << 3 << QPoint(298, 398);
        QTest::newRow("4") << 4 << QPoint(324, 398);
    }
    void litButtonPlaces()
    {
        QFETCH(int, position);
        QFETCH(QPoint, at);
        // Buttons stand 26 pixels apart: 220 + 26 x 2 = 272 for position 2.
        QCOMPARE(litButtonAt(position), at);
    }
};

QTEST_APPLESS_MAIN(TestBenchState)
#include "test_bench_state.moc"
