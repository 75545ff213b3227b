// One whole lesson as the program runs it: the window built and shown as at
// start-up, the real pause and event loop, the quiz and the measurement
// answered, a click inside a running slide, and "Закрыть" pressed while the
// needles move. Small on purpose: the valgrind check runs it.
#include "window/widgets/entry_edit.h"
#include "window/widgets/picture_box.h"
#include "tests/support/lab_fixture.h"
#include "tests/support/rest_state.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

using testing_support::Lab;

namespace {

void type(QWidget *field, const char *text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QLatin1String(text));
}

// Clicks a target inside the first pause of a slide in which `when` holds:
// synchronised on where the needles stand, not on the clock. The pause itself
// stays the program's own, real clock and real waiting.
struct ClickInPause {
    explicit ClickInPause(TForm1 &f) : form(f)
    {
        form.setPauseClock({}, [this](int ms) {
            if (target && when(form.state)) {
                QWidget *const t = std::exchange(target, nullptr);
                clickedAt = form.state;
                QTest::mouseClick(t, Qt::LeftButton);
            }
            TForm1::waitForEvents(ms);
        });
    }
    void arm(QWidget *t, std::function<bool(const bench::BenchState &)> condition)
    {
        target = t;
        when = std::move(condition);
    }
    TForm1 &form;
    QWidget *target = nullptr;
    std::function<bool(const bench::BenchState &)> when;
    bench::BenchState clickedAt;
};

} // namespace

class TestLessonOnce : public QObject {
    Q_OBJECT

private slots:
    void lessonToTheEnd()
    {
        Lab lab;
        TForm1 &f = *lab.form;
        QApplication::setQuitOnLastWindowClosed(false); // as the program: closing Form1 ends the loop
        f.showCentred();

        ClickInPause later(f);
        QString quizVerdict, resistanceVerdict;
        bench::BenchState afterReading, afterNested, nestedAt, closedAt;
        QTimer::singleShot(0, &f, [&] {
            QTest::mouseClick(f.Button2, Qt::LeftButton);
            type(f.Ed_c_a, "0,02");
            type(f.Ed_pred_a, "0.5");
            type(f.Ed_c_v, "0,4");
            type(f.Ed_pred_v, "10");
            QTest::mouseClick(f.Button6, Qt::LeftButton);
            quizVerdict = f.Lbl_prav->text();

            QTest::mouseClick(f.Img_kl2, Qt::LeftButton);
            QTest::mouseClick(f.Img_vkl, Qt::LeftButton);
            afterReading = f.state;
            type(f.Edit1, "0,3");
            type(f.Edit2, "6");
            type(f.Edit3, "20");
            QTest::mouseClick(f.Button8, Qt::LeftButton);
            resistanceVerdict = f.Lbl_prav_r->text();

            // Position 4 while the needles go back down from 90.
            later.arm(f.Img_kl4, [](const bench::BenchState &s) {
                return s.target_a == 0 && s.needle_a > 0 && s.needle_a < 90;
            });
            QTest::mouseClick(f.Img_vkl, Qt::LeftButton);
            afterNested = f.state;
            nestedAt = later.clickedAt;

            // "Закрыть" while they climb to 30.
            later.arm(f.Button5, [](const bench::BenchState &s) {
                return s.switch_on == 1 && s.target_a == 30 && s.needle_a > 0 && s.needle_a < 30;
            });
            QTest::mouseClick(f.Img_vkl, Qt::LeftButton);
            closedAt = later.clickedAt;
        });
        QCOMPARE(QApplication::exec(), 0);

        QCOMPARE(quizVerdict, QStringLiteral("Правильно"));
        QCOMPARE(resistanceVerdict, QStringLiteral("Правильно"));
        QCOMPARE(afterReading.switch_on, 1);
        QCOMPARE(afterReading.needle_a, 90);
        QCOMPARE(afterReading.needle_v, 90);
        QVERIFY(nestedAt.needle_a > 0 && nestedAt.needle_a < 90);
        QCOMPARE(afterNested.switch_on, 0);
        QCOMPARE(afterNested.reo_pos, 4);
        QVERIFY(testing_support::isRestState(afterNested));
        // Closed while the needles climbed: the slide still ran to its end.
        QCOMPARE(closedAt.needle_a, 10);
        QVERIFY(app::LabApplication::terminating());
        QVERIFY(!f.isVisible());
        QCOMPARE(f.state.switch_on, 1);
        QVERIFY(testing_support::isRestState(f.state));
        QCOMPARE(f.Img_str1->x(), f.state.zero_v + f.state.needle_v);
        QVERIFY(lab.reporter.texts.isEmpty());

        const display::ScreenSize start{1280, 1024};
        lab.form.reset();
        QCOMPARE(lab.display.requests.size(), 2);
        QCOMPARE(lab.display.requests.back(), start);
    }
};

int main(int argc, char **argv)
{
    app::LabApplication application(argc, argv);
    TestLessonOnce test;
    return QTest::qExec(&test, argc, argv);
}

#include "lesson_once.moc"
