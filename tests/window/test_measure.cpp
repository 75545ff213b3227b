// The measurement step: switch and rheostat clicks, the needle slides and
// their pauses, and what happens when clicks arrive inside a pause.
#include "window/widgets/entry_edit.h"
#include "window/widgets/picture_box.h"
#include "tests/support/lab_fixture.h"
#include "tests/support/pause_recorder.h"
#include "tests/support/rest_state.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using testing_support::Lab;

namespace {

struct Placement {
    int ammeter;
    int voltmeter;
    friend bool operator==(const Placement &, const Placement &) = default;
};

using PauseRecorder = testing_support::PauseRecorder<Placement>;
using testing_support::postClick;

Placement needlesOf(TForm1 &f) { return {f.Img_str->x(), f.Img_str1->x()}; }

void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

QList<Placement> ramp(int fromA, int toA, int v, int step)
{
    QList<Placement> out;
    for (int a = fromA; step > 0 ? a <= toA : a >= toA; a += step)
        out.push_back({a, v});
    return out;
}

QList<Placement> rampV(int a, int fromV, int toV, int step)
{
    QList<Placement> out;
    for (int v = fromV; step > 0 ? v <= toV : v >= toV; v += step)
        out.push_back({a, v});
    return out;
}

PictureBox *positionTarget(TForm1 &f, int pos)
{
    PictureBox *targets[] = {f.Img_kl0, f.Img_kl1, f.Img_kl2, f.Img_kl3, f.Img_kl4};
    return targets[pos];
}

// The bench as paint_st draws it for a state, from a window of its own.
QImage referenceBench(int switchOn, int pos)
{
    Lab other;
    other.form->state.switch_on = switchOn;
    other.form->state.reo_pos = pos;
    other.form->paint_st();
    return other.form->Img_osn->canvas().copy();
}

void fillAnswers(TForm1 &f)
{
    for (EntryEdit *e : {f.Ed_c_a, f.Ed_pred_a, f.Ed_c_v, f.Ed_pred_v, f.Edit1, f.Edit2, f.Edit3})
        e->setText(QStringLiteral("1,5"));
    f.Lbl_prav->setText(QStringLiteral("Правильно"));
    f.Lbl_prav_r->setText(QStringLiteral("Неправильно"));
}

bool answersEmpty(const TForm1 &f)
{
    for (const EntryEdit *e : {f.Ed_c_a, f.Ed_pred_a, f.Ed_c_v, f.Ed_pred_v, f.Edit1, f.Edit2, f.Edit3})
        if (!e->text().isEmpty())
            return false;
    return f.Lbl_prav->text().isEmpty() && f.Lbl_prav_r->text().isEmpty();
}

// The bench at rest, the needle controls where the state says, and the
// drawing showing that state.
void verifyConsistent(TForm1 &f, int switchOn, int pos)
{
    const auto &s = f.state;
    QCOMPARE(s.switch_on, switchOn);
    QCOMPARE(s.reo_pos, pos);
    QVERIFY(testing_support::isRestState(s));
    QCOMPARE(f.Img_str->x(), s.zero_a + s.needle_a);
    QCOMPARE(f.Img_str1->x(), s.zero_v + s.needle_v);
    QCOMPARE(f.Img_str->y(), 72);
    QCOMPARE(f.Img_str1->y(), 72);
    QVERIFY2(f.Img_osn->canvas() == referenceBench(switchOn, pos), "bench drawing does not show the state");
}

} // namespace

class TestMeasure : public QObject {
    Q_OBJECT

    std::unique_ptr<Lab> lab;
    std::unique_ptr<PauseRecorder> rec;
    TForm1 &form() { return *lab->form; }

private slots:
    void init()
    {
        lab = std::make_unique<Lab>();
        rec = std::make_unique<PauseRecorder>(form(), needlesOf);
        form().show();
        form().Button2->click();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
    }
    void cleanup()
    {
        rec.reset();
        lab.reset();
    }

    void switchOnFromStart()
    {
        const QImage openBench = form().Img_osn->canvas().copy();
        QImage benchDuringSlide;
        rec->inject[20] = [&] { benchDuringSlide = form().Img_osn->canvas().copy(); };
        click(form().Img_vkl);

        QList<Placement> expected = ramp(63, 203, 398, 10);     // 15 pauses of the ammeter
        expected += rampV(213, 398, 538, 10);                   // then 15 of the voltmeter
        QCOMPARE(rec->pauses, expected);
        QCOMPARE(form().Img_str->x(), 213);
        QCOMPARE(form().Img_str1->x(), 548);
        // The switch and the lamp change only after the needles have stopped.
        QVERIFY(benchDuringSlide == openBench);
        verifyConsistent(form(), 1, 0);
        QVERIFY(form().Img_osn->canvas() != openBench);
    }

    void switchOffAtPosition4()
    {
        click(form().Img_kl4);
        click(form().Img_vkl);
        verifyConsistent(form(), 1, 4);
        rec->pauses.clear();
        click(form().Img_vkl);
        const QList<Placement> expected{{93, 428}, {83, 428}, {73, 428}, {63, 428}, {63, 418}, {63, 408}};
        QCOMPARE(rec->pauses, expected);
        verifyConsistent(form(), 0, 4);
    }

    void positionWithNeedlesAtZeroThenSwitch()
    {
        click(form().Img_kl3);
        // Each needle is placed at zero, pauses once, and is placed at zero again.
        const QList<Placement> still{{63, 398}, {63, 398}};
        QCOMPARE(rec->pauses, still);
        verifyConsistent(form(), 0, 3);
        QCOMPARE(form().state.target_a, 60);
        QCOMPARE(form().state.target_v, 60);

        rec->pauses.clear();
        click(form().Img_vkl);
        QList<Placement> expected = ramp(63, 113, 398, 10);
        expected += rampV(123, 398, 448, 10);
        QCOMPARE(rec->pauses, expected); // 6 pauses each
        verifyConsistent(form(), 1, 3);
        QCOMPARE(form().Img_str->x(), 123);
        QCOMPARE(form().Img_str1->x(), 458);
    }

    void positionWhileClosed()
    {
        click(form().Img_vkl);
        verifyConsistent(form(), 1, 0);
        rec->pauses.clear();
        click(form().Img_kl2);
        QList<Placement> expected = ramp(213, 73, 548, -10);
        expected += rampV(63, 548, 408, -10); // 15 pauses each; the open switch then slides nothing
        QCOMPARE(rec->pauses, expected);
        verifyConsistent(form(), 0, 2);
    }

    void everyBenchClickEmptiesTheAnswers_data()
    {
        QTest::addColumn<int>("target"); // -1 the switch, else a position
        QTest::addColumn<bool>("closedBefore");
        for (bool closed : {false, true}) {
            const char *when = closed ? "closed" : "open";
            QTest::addRow("switch, %s", when) << -1 << closed;
            for (int pos = 0; pos < 5; ++pos)
                QTest::addRow("position %d, %s", pos, when) << pos << closed;
        }
    }
    void everyBenchClickEmptiesTheAnswers()
    {
        QFETCH(int, target);
        QFETCH(bool, closedBefore);
        if (closedBefore)
            click(form().Img_vkl);
        fillAnswers(form());
        click(target < 0 ? static_cast<QWidget *>(form().Img_vkl) : positionTarget(form(), target));
        QVERIFY(answersEmpty(form()));
    }

    // Clicks that arrive inside a pause run at once, nested in the slide. The
    // newest bench click decides where the bench comes to rest.
    void reentry_data()
    {
        QTest::addColumn<QString>("setup");   // clicks before: "s" switch, digit a position
        QTest::addColumn<QString>("first");   // the click whose slide is interrupted
        QTest::addColumn<int>("atPause");
        QTest::addColumn<QString>("nested");  // the click inside that pause
        QTest::addColumn<int>("switchOn");
        QTest::addColumn<int>("pos");

        QTest::newRow("switch during a climb") << "" << "s" << 5 << "s" << 0 << 0;
        QTest::newRow("switch during the voltmeter's climb") << "" << "s" << 20 << "s" << 0 << 0;
        QTest::newRow("position during a climb") << "" << "s" << 5 << "3" << 0 << 3;
        QTest::newRow("position during the voltmeter's climb") << "2" << "s" << 12 << "4" << 0 << 4;
        QTest::newRow("position during a switch-off descent") << "s" << "s" << 5 << "2" << 0 << 2;
        QTest::newRow("second switch during a descent") << "1s" << "s" << 3 << "s" << 0 << 1;
        QTest::newRow("switch during a position's descent") << "s" << "2" << 4 << "s" << 0 << 2;
        QTest::newRow("position during a position's descent") << "s" << "2" << 4 << "4" << 0 << 4;
        QTest::newRow("same position during its own descent") << "3s" << "3" << 2 << "3" << 0 << 3;
        QTest::newRow("navigation during a climb") << "" << "s" << 3 << "title" << 1 << 0;
        QTest::newRow("check during a climb") << "1" << "s" << 7 << "check" << 1 << 1;
        QTest::newRow("reset during a descent") << "s" << "s" << 7 << "reset" << 0 << 0;
        QTest::newRow("typing during a climb") << "" << "s" << 4 << "type" << 1 << 0;
    }
    void reentry()
    {
        QFETCH(QString, setup);
        QFETCH(QString, first);
        QFETCH(int, atPause);
        QFETCH(QString, nested);
        QFETCH(int, switchOn);
        QFETCH(int, pos);

        const auto target = [this](const QString &name) -> QWidget * {
            if (name == QLatin1String("s"))
                return form().Img_vkl;
            if (name == QLatin1String("title"))
                return form().Button4;
            if (name == QLatin1String("check"))
                return form().Button8;
            if (name == QLatin1String("reset"))
                return form().Button9;
            return positionTarget(form(), name.toInt());
        };
        for (const QChar c : setup)
            click(target(QString(c)));
        rec->pauses.clear();
        bool nestedRan = false;
        rec->inject[atPause] = [&] {
            nestedRan = true;
            if (nested == QLatin1String("type")) {
                form().Edit1->setFocus();
                QTest::keyClicks(form().Edit1, QStringLiteral("0,5"));
            } else {
                postClick(target(nested));
            }
        };
        click(target(first));
        QVERIFY(nestedRan);
        QCoreApplication::processEvents();
        verifyConsistent(form(), switchOn, pos);
        if (nested == QLatin1String("title")) {
            QVERIFY(form().P1->isVisible());
            QVERIFY(!form().P3->isVisible());
        }
        if (nested == QLatin1String("type"))
            QCOMPARE(form().Edit1->text(), QStringLiteral("0,5"));
    }

    // What a click is: the left button pressed and released on the target.
    // Events are posted, as the window system delivers them, so that the
    // later ones of a sequence arrive while the first click's slide runs.
    void whatIsAClick_data()
    {
        QTest::addColumn<QString>("events"); // p press, r release, d double click; L M R button; i in, o out
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("switchOn");
        QTest::newRow("press and release inside") << "pLi rLi" << 1 << 1;
        QTest::newRow("released outside") << "pLi rLo" << 0 << 0;
        QTest::newRow("out and back in before the release") << "pLi mLo mLi rLi" << 1 << 1;
        QTest::newRow("right button") << "pRi rRi" << 0 << 0;
        QTest::newRow("middle button") << "pMi rMi" << 0 << 0;
        QTest::newRow("right released while the left is held") << "pLi pRi rRi rLo" << 0 << 0;
        QTest::newRow("double click") << "pLi rLi pLi dLi rLi" << 2 << 0;
        QTest::newRow("double click without a second press") << "pLi rLi dLi rLi" << 2 << 0;
        QTest::newRow("double click, second release outside") << "pLi rLi pLi dLi rLo" << 1 << 1;
        QTest::newRow("right double click") << "pRi rRi pRi dRi rRi" << 0 << 0;
    }
    void whatIsAClick()
    {
        QFETCH(QString, events);
        QFETCH(int, clicks);
        QFETCH(int, switchOn);
        PictureBox *target = form().Img_vkl;
        QSignalSpy clicked(target, &PictureBox::clicked);
        Qt::MouseButtons held;
        for (const QString &e : events.split(u' ')) {
            const Qt::MouseButton button = e[1] == u'L' ? Qt::LeftButton : e[1] == u'M' ? Qt::MiddleButton : Qt::RightButton;
            const QPointF local = e[2] == u'i' ? QPointF(10, 10) : QPointF(target->width() + 20, -15);
            QEvent::Type type = QEvent::MouseMove;
            Qt::MouseButton changed = Qt::NoButton;
            if (e[0] == u'p' || e[0] == u'd') {
                type = e[0] == u'p' ? QEvent::MouseButtonPress : QEvent::MouseButtonDblClick;
                held |= button;
                changed = button;
            } else if (e[0] == u'r') {
                type = QEvent::MouseButtonRelease;
                held &= ~button;
                changed = button;
            }
            QCoreApplication::postEvent(target, new QMouseEvent(type, local, target->mapToGlobal(local), changed,
                                                                held, Qt::NoModifier));
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(clicked.count(), clicks);
        // A double click is two clicks: the switch closes and, inside the
        // first slide's pause, opens again.
        verifyConsistent(form(), switchOn, 0);
    }

    void closingDuringASlide()
    {
        rec->inject[4] = [this] { form().Button5->click(); };
        click(form().Img_vkl);
        // After the close no pause waits: the remaining steps ran at once.
        QCOMPARE(rec->pauses.size(), 4);
        QVERIFY(app::LabApplication::terminating());
        QCOMPARE(form().state.needle_a, 150);
        QCOMPARE(form().state.needle_v, 150);
        QCOMPARE(form().Img_str1->x(), 548);
        QVERIFY(!form().isVisible());
        const display::ScreenSize saved = lab->guarded->saved().value().size;
        lab->form.reset();
        QCOMPARE(lab->display.requests.size(), 2);
        QCOMPARE(lab->display.requests.back(), saved);
    }

    // The pace, in the pause's own clock: each pause lasts one 13 ms period,
    // like the 10 to 16 ms tick the lab was paced by, so that a needle's full
    // sweep of 15 pauses takes 0.15 to 0.25 s.
    void paceInClockTime_data()
    {
        QTest::addColumn<bool>("asked"); // a wait lasts what it asks; else 1 ms of polling
        QTest::newRow("waits as asked") << true;
        QTest::newRow("polling") << false;
    }
    void paceInClockTime()
    {
        QFETCH(bool, asked);
        quint32 time = 5000;
        const auto now = [&] { return time; };
        form().setPauseClock(now, [&](int ms) { time += asked ? quint32(std::max(ms, 1)) : 1u; });

        // Every step of a needle is a move of its control; the clock's
        // reading at each move tells how long the pause before it lasted.
        struct MoveClock : QObject {
            std::function<quint32()> read;
            QList<quint32> at;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Move)
                    at.push_back(read());
                return false;
            }
        } moves;
        moves.read = now;
        form().Img_str->installEventFilter(&moves);
        form().Img_str1->installEventFilter(&moves);

        const quint32 start = now();
        click(form().Img_vkl); // from zero to full scale, the ammeter then the voltmeter
        QCOMPARE(moves.at.size(), 30);
        const int period = 13;
        quint32 before = start;
        for (qsizetype i = 0; i < moves.at.size(); ++i) {
            QVERIFY2(int(moves.at[i] - before) == period,
                     qPrintable(QStringLiteral("pause %1 lasted %2 ms").arg(i + 1).arg(moves.at[i] - before)));
            before = moves.at[i];
        }
        for (const quint32 sweep : {moves.at[14] - start, moves.at[29] - moves.at[14]})
            QVERIFY2(sweep >= 150 && sweep <= 250, qPrintable(QStringLiteral("a sweep of 15 pauses took %1 ms").arg(sweep)));
    }

    void pauseAcrossTheWrapAround_data()
    {
        QTest::addColumn<quint32>("start");
        QTest::newRow("ordinary") << quint32(1000);
        QTest::newRow("just before the wrap") << quint32(0xFFFFFFFFu - 5);
        QTest::newRow("at the last tick") << quint32(0xFFFFFFFFu);
    }
    void pauseAcrossTheWrapAround()
    {
        // A clock that advances 1 ms at each wait: the number of waits is how
        // long the pause lasts.
        QFETCH(quint32, start);
        quint32 now = start;
        int waits = 0;
        form().setPauseClock([&] { return now; },
                             [&](int) {
                                 ++waits;
                                 ++now;
                             });
        form().pause_step();
        QCOMPARE(waits, 13);
        QCOMPARE(now - start, 13u);
    }

    void realPause()
    {
        // The pause as the program runs it: real clock, real waiting.
        form().setPauseClock({}, {});
        click(form().Img_kl2);
        click(form().Img_vkl);
        verifyConsistent(form(), 1, 2);
        QCOMPARE(form().Img_str->x(), 153);
        QCOMPARE(form().Img_str1->x(), 488);
    }
};

QTEST_MAIN(TestMeasure)
#include "test_measure.moc"
