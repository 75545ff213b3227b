// The navigation row: which screen each button shows, from each screen, and
// that a switch leaves everything else as it was.
#include "tests/support/lab_fixture.h"

#include "window/widgets/entry_edit.h"
#include "window/widgets/picture_box.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using testing_support::Lab;

namespace {

// What the screens show besides their own visibility.
struct Scene {
    // Texts of the answer fields, in the fixed order in which of() lists them, so two scenes
    // compare index by index.
    QStringList texts;
    QString quizVerdict, resistanceVerdict;
    QColor quizColour, resistanceColour;
    QPoint needleA, needleV;
    bench::BenchState state;
    QImage bench, diagram;

    static Scene of(TForm1 *f)
    {
        Scene s;
        for (EntryEdit *e : {f->Ed_c_a, f->Ed_pred_a, f->Ed_c_v, f->Ed_pred_v, f->Edit1, f->Edit2, f->Edit3})
            s.texts << e->text();
        s.quizVerdict = f->Lbl_prav->text();
        s.resistanceVerdict = f->Lbl_prav_r->text();
        s.quizColour = f->Lbl_prav->palette().color(QPalette::WindowText);
        s.resistanceColour = f->Lbl_prav_r->palette().color(QPalette::WindowText);
        s.needleA = f->Img_str->pos();
        s.needleV = f->Img_str1->pos();
        s.state = f->state;
        // copy() gives the scene pixels of its own, so anything drawn on the canvas later cannot
        // change a snapshot already taken.
        s.bench = f->Img_osn->canvas().copy();
        s.diagram = f->Img_shema->canvas().copy();
        return s;
    }
};

// Compares field by field. A field added to BenchState has to be added here too, or a switch that
// changes it would go unnoticed.
bool sameState(const bench::BenchState &a, const bench::BenchState &b)
{
    return a.switch_on == b.switch_on && a.reo_pos == b.reo_pos && a.needle_a == b.needle_a
        && a.needle_v == b.needle_v && a.target_a == b.target_a && a.target_v == b.target_v
        && a.zero_a == b.zero_a && a.zero_v == b.zero_v;
}

} // namespace

class TestScreens : public QObject {
    Q_OBJECT

private slots:
    void switching_data();
    void switching();
};

void TestScreens::switching_data()
{
    QTest::addColumn<QString>("from"); // the button that shows the start screen
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("p1");
    QTest::addColumn<bool>("p2");
    QTest::addColumn<bool>("p3");

    const struct {
        const char *button, *screen;
        bool p1, p2, p3;
    } screens[] = {
        {"Button4", "title", true, false, false},
        {"Button1", "procedure", false, true, false},
        {"Button2", "experiment", false, false, true},
    };
    // Pairs each start screen with each button, itself included: 3 x 3 = 9 rows. Pressing the
    // button of the screen already shown must change nothing either.
    for (const auto &from : screens)
        for (const auto &to : screens)
            QTest::addRow("%s -> %s%s", from.screen, to.button, from.button == to.button ? " (shown already)" : "")
                << from.button << to.button << to.p1 << to.p2 << to.p3;
}

void TestScreens::switching()
{
    QFETCH(QString, from);
    QFETCH(QString, press);
    QFETCH(bool, p1);
    QFETCH(bool, p2);
    QFETCH(bool, p3);

    Lab lab;
    TForm1 *form = lab.form.get();
    testing_support::skipPauses(*form);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));

    // A bench that has measured, answers typed, both verdicts given.
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QTest::mouseClick(form->Img_kl2, Qt::LeftButton);
    QTest::mouseClick(form->Img_vkl, Qt::LeftButton);
    // 63 is where the layout puts the needle at rest. If it had not moved, a switch that reset the
    // bench would look the same as one that kept it.
    QVERIFY(form->Img_str->x() != 63);
    form->Ed_c_a->setText(QStringLiteral("0,02"));
    form->Ed_pred_a->setText(QStringLiteral("0,5"));
    form->Ed_c_v->setText(QStringLiteral("0,4"));
    form->Ed_pred_v->setText(QStringLiteral("10"));
    QTest::mouseClick(form->Button6, Qt::LeftButton);
    form->Edit1->setText(QStringLiteral("0,3"));
    form->Edit2->setText(QStringLiteral("6"));
    form->Edit3->setText(QStringLiteral("21"));
    QTest::mouseClick(form->Button8, Qt::LeftButton);
    // One right and one wrong verdict: two different texts, neither of them the empty start text,
    // so a cleared or swapped label shows up in the comparison below.
    QCOMPARE(form->Lbl_prav->text(), QStringLiteral("Правильно"));
    QCOMPARE(form->Lbl_prav_r->text(), QStringLiteral("Неправильно"));
    // A mark that any redrawing of the bench would wipe out.
    form->Img_osn->canvas().setPixel(0, 0, qRgb(1, 2, 3));

    // The start screen is chosen only now, because the preparation above needs the experiment
    // screen. The snapshot follows this click, so the two scenes differ by the second press alone.
    QTest::mouseClick(form->findChild<QPushButton *>(from), Qt::LeftButton);
    const Scene before = Scene::of(form);

    QTest::mouseClick(form->findChild<QPushButton *>(press), Qt::LeftButton);
    // isVisibleTo(form) asks for each panel's state within the window, whatever the window's own
    // state on the desktop.
    QCOMPARE(form->P1->isVisibleTo(form), p1);
    QCOMPARE(form->P2->isVisibleTo(form), p2);
    QCOMPARE(form->P3->isVisibleTo(form), p3);

    const Scene after = Scene::of(form);
    QCOMPARE(after.texts, before.texts);
    QCOMPARE(after.quizVerdict, before.quizVerdict);
    QCOMPARE(after.resistanceVerdict, before.resistanceVerdict);
    QCOMPARE(after.quizColour, before.quizColour);
    QCOMPARE(after.resistanceColour, before.resistanceColour);
    QCOMPARE(after.needleA, before.needleA);
    QCOMPARE(after.needleV, before.needleV);
    QVERIFY(sameState(after.state, before.state));
    // Checked against the fixed colour as well as the earlier scene: the mark was set before the
    // first of the two clicks, so a redraw by that click, which both scenes would share, is caught
    // here.
    QCOMPARE(after.bench.pixel(0, 0), qRgb(1, 2, 3));
    QVERIFY(after.bench == before.bench);
    QVERIFY(after.diagram == before.diagram);
    QVERIFY(lab.reporter.texts.isEmpty());
}

QTEST_MAIN(TestScreens)
#include "test_screens.moc"
