// What a screen reader meets through Qt's accessibility interfaces: roles,
// names, states, actions that click the bench as the mouse does, verdicts that
// say their caption, needles that read in divisions, pictures with their words.
#include "window/widgets/entry_edit.h"
#include "window/widgets/picture_box.h"
#include "tests/support/lab_fixture.h"
#include "tests/support/pause_recorder.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>


#ifdef OHM_QPA_ACCESSIBILITY
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#endif

using testing_support::Lab;

namespace {

QAccessibleInterface *accessible(QObject *o)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(o);
    Q_ASSERT(iface);
    return iface;
}

QString nameOf(QObject *o) { return accessible(o)->text(QAccessible::Name); }
QString descriptionOf(QObject *o) { return accessible(o)->text(QAccessible::Description); }
// A needle's reading, the first sentence of its description.
QString readingOf(QObject *o) { return descriptionOf(o).section(QStringLiteral(". "), 0, 0); }
bool checked(QObject *o) { return accessible(o)->state().checked; }

void press(QObject *o)
{
    QAccessibleActionInterface *action = accessible(o)->actionInterface();
    Q_ASSERT(action);
    action->doAction(QAccessibleActionInterface::pressAction());
}

// Every accessibility event the program sends, as (control name, event type).
// Qt sends none while no screen reader listens; the recorder switches its
// platform's accessibility on, which needs Qt's platform header. Without it
// the announcements are left to the AT-SPI test.
struct Announcements {
    Announcements()
    {
        m_previous = QAccessible::installUpdateHandler(&Announcements::record);
        setListening(true);
        seen().clear();
    }
    ~Announcements()
    {
        setListening(false);
        QAccessible::installUpdateHandler(m_previous);
    }
    static void setListening(bool on)
    {
#ifdef OHM_QPA_ACCESSIBILITY
        if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
            platform->setActive(on);
#else
        (void)on;
#endif
    }
    static bool listening() { return QAccessible::isActive(); }
    static void record(QAccessibleEvent *event)
    {
        if (event->object())
            seen().push_back({event->object()->objectName(), event->type()});
        if (event->object() && event->type() == QAccessible::ObjectShow)
            shown().push_back(event->object());
    }
    static QList<const QObject *> &shown()
    {
        static QList<const QObject *> list;
        return list;
    }
    static QList<std::pair<QString, QAccessible::Event>> &seen()
    {
        static QList<std::pair<QString, QAccessible::Event>> list;
        return list;
    }
    static int count(const QString &control, QAccessible::Event type)
    {
        return int(std::count(seen().begin(), seen().end(), std::pair{control, type}));
    }
    static void clear()
    {
        seen().clear();
        shown().clear();
    }
    QAccessible::UpdateHandler m_previous = nullptr;
};

#define COMPARE_TOLD(control, type, times)                                                                   \
    do {                                                                                                     \
        if (Announcements::listening())                                                                      \
            QCOMPARE(Announcements::count(control, type), times);                                            \
    } while (false)

// One pause of a slide: where the needles stood and what the screen reader
// was told of the switch and the needles at that moment.
struct PauseSeen {
    int ammeter;
    int voltmeter;
    bool switchChecked;
    friend bool operator==(const PauseSeen &, const PauseSeen &) = default;
};

// What each pause of a slide sees: the needles and the switch as read out.
using Pauses = testing_support::PauseRecorder<PauseSeen>;
using testing_support::postClick;

PauseSeen seenAtPause(TForm1 &f) { return {f.Img_str->x(), f.Img_str1->x(), checked(f.Img_vkl)}; }

PictureBox *positionTarget(TForm1 &f, int pos)
{
    PictureBox *targets[] = {f.Img_kl0, f.Img_kl1, f.Img_kl2, f.Img_kl3, f.Img_kl4};
    return targets[pos];
}

// What a run of clicks left: every pause on the way, the bench's integers and
// the needle controls' left edges.
struct BenchRun {
    QList<PauseSeen> pauses;
    bench::BenchState state;
    QList<int> needles;
};

enum class By { Mouse, Action };

void clickBy(By by, QWidget *w)
{
    if (by == By::Mouse)
        QTest::mouseClick(w, Qt::LeftButton);
    else
        press(w);
}

// The window's notification: what a screen reader speaks when it is shown.
QWidget *notice(TForm1 &f)
{
    for (QWidget *w : f.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (accessible(w)->role() == QAccessible::Notification)
            return w;
    return nullptr;
}

// Right answers in the quiz, or in the resistance fields.
void fillRight(TForm1 &f, bool quiz)
{
    if (quiz) {
        f.Ed_c_a->setText(QStringLiteral("0,02"));
        f.Ed_pred_a->setText(QStringLiteral("0,5"));
        f.Ed_c_v->setText(QStringLiteral("0,4"));
        f.Ed_pred_v->setText(QStringLiteral("10"));
    } else {
        f.Edit1->setText(QStringLiteral("0,5"));
        f.Edit2->setText(QStringLiteral("10"));
        f.Edit3->setText(QStringLiteral("20"));
    }
}

const QString kRight = QStringLiteral("Правильно");
const QString kWrong = QStringLiteral("Неправильно");

} // namespace

class TestAccessible : public QObject {
    Q_OBJECT
private slots:
    // A screen is a pane of the window, not a window of its own: a reader
    // that took one for the window would review only that screen.
    void screensArePanes()
    {
        Lab lab;
        TForm1 &f = *lab.form;
        for (QWidget *screen : {static_cast<QWidget *>(f.P1), static_cast<QWidget *>(f.P2), static_cast<QWidget *>(f.P3)})
            QCOMPARE(accessible(screen)->role(), QAccessible::Pane);
        QCOMPARE(accessible(&f)->role(), QAccessible::Window);
    }

    // Each answer field is named by the caption beside it, without its colon
    // and line break, and, in the quiz, by the unit after it: what the
    // screen shows around the field.
    void fieldNames_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("captionLabel");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("unitLabel");
        QTest::addColumn<QString>("unit");
        QTest::newRow("Ed_c_a") << "Ed_c_a" << "Label13" << "Цена деления амперметра:" << "Label5" << "А/дел";
        QTest::newRow("Ed_pred_a") << "Ed_pred_a" << "Label4" << "Предел измерения амперметра:" << "Label6" << "А";
        QTest::newRow("Ed_c_v") << "Ed_c_v" << "Label12" << "Цена деления вольтметра:" << "Label2" << "В/дел";
        QTest::newRow("Ed_pred_v") << "Ed_pred_v" << "Label14" << "Предел измерения вольтметра:" << "Label15" << "В";
        QTest::newRow("Edit1") << "Edit1" << "Label8" << "Сила тока, протекающего через лампу (А) :" << "" << "";
        QTest::newRow("Edit2") << "Edit2" << "Label7" << "Напряжение на лампе (В) :" << "" << "";
        QTest::newRow("Edit3") << "Edit3" << "Label11" << "Сопротивление \nлампы (Ом) :" << "" << "";
    }
    void fieldNames()
    {
        QFETCH(QString, field);
        QFETCH(QString, captionLabel);
        QFETCH(QString, caption);
        QFETCH(QString, unitLabel);
        QFETCH(QString, unit);
        Lab lab;
        QCOMPARE(lab.form->findChild<QLabel *>(captionLabel)->text(), caption);
        if (!unitLabel.isEmpty())
            QCOMPARE(lab.form->findChild<QLabel *>(unitLabel)->text(), unit);

        QString name = caption.simplified();
        name.chop(1); // the colon
        name = name.trimmed();
        if (!unit.isEmpty())
            name += QStringLiteral(", ") + unit;
        auto *edit = lab.form->findChild<EntryEdit *>(field);
        QCOMPARE(accessible(edit)->role(), QAccessible::EditableText);
        QCOMPARE(nameOf(edit), name);
    }

    void roles_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        // Their states are their own, not in the names.
        QTest::newRow("switch") << "Img_vkl" << QAccessible::CheckBox << "Ключ";
        for (int k = 0; k < 5; ++k)
            QTest::addRow("position %d", k) << QStringLiteral("Img_kl%1").arg(k) << QAccessible::RadioButton
                                            << QStringLiteral("Положение реостата %1").arg(k + 1);
        QTest::newRow("ammeter needle") << "Img_str" << QAccessible::Graphic << "Стрелка амперметра";
        QTest::newRow("voltmeter needle") << "Img_str1" << QAccessible::Graphic << "Стрелка вольтметра";
        QTest::newRow("quiz verdict") << "Lbl_prav" << QAccessible::StaticText << "";
        QTest::newRow("resistance verdict") << "Lbl_prav_r" << QAccessible::StaticText << "";
        QTest::newRow("title lettering") << "Image1" << QAccessible::Graphic
                                         << "Измерение сопротивления с помощью амперметра и вольтметра";
        QTest::newRow("procedure sheet") << "Image3" << QAccessible::Document << "Ход работы";
        QTest::newRow("circuit diagram") << "Img_shema" << QAccessible::Graphic << "Схема цепи";
        QTest::newRow("quiz check") << "Button6" << QAccessible::Button << "Проверить";
        QTest::newRow("quiz reset") << "Button7" << QAccessible::Button << "Сброс";
        QTest::newRow("resistance check") << "Button8" << QAccessible::Button << "Проверить";
        QTest::newRow("resistance reset") << "Button9" << QAccessible::Button << "Сброс";
    }
    void roles()
    {
        QFETCH(QString, control);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        Lab lab;
        auto *w = lab.form->findChild<QWidget *>(control);
        QVERIFY(w);
        QCOMPARE(accessible(w)->role(), role);
        QCOMPARE(nameOf(w), name);
    }

    void windowIsAFrameNamedByItsCaption()
    {
        Lab lab;
        QAccessibleInterface *window = accessible(lab.form.get());
        QCOMPARE(window->role(), QAccessible::Window);
        const QString name = window->text(QAccessible::Name);
        QVERIFY2(name.startsWith(QStringLiteral("Измерение сопротивления с помощью амперметра и вольтметра")),
                 qPrintable(name));
        QCOMPARE(name, lab.form->windowTitle().trimmed());
        // The bench's controls are reached from the window, as a screen reader walks it.
        QAccessibleInterface *sw = accessible(lab.form->Img_vkl);
        QAccessibleInterface *up = sw;
        while (up && up->object() != lab.form.get())
            up = up->parent();
        QVERIFY(up);
    }

    // The two "Проверить" and the two "Сброс" say which answers they act on.
    void checkAndResetButtonsTellTheirGroup()
    {
        Lab lab;
        const QString quizCheck = descriptionOf(lab.form->Button6);
        const QString quizReset = descriptionOf(lab.form->Button7);
        const QString resCheck = descriptionOf(lab.form->Button8);
        const QString resReset = descriptionOf(lab.form->Button9);
        for (const QString &quiz : {quizCheck, quizReset}) {
            QVERIFY2(quiz.contains(QStringLiteral("цен")) && quiz.contains(QStringLiteral("предел")), qPrintable(quiz));
            QVERIFY2(!quiz.contains(QStringLiteral("сопротивлени")), qPrintable(quiz));
        }
        for (const QString &res : {resCheck, resReset}) {
            QVERIFY2(res.contains(QStringLiteral("сопротивлени")), qPrintable(res));
            QVERIFY2(!res.contains(QStringLiteral("предел")), qPrintable(res));
        }
        QVERIFY(quizCheck.startsWith(QStringLiteral("Провер")) && resCheck.startsWith(QStringLiteral("Провер")));
        QVERIFY(quizReset.startsWith(QStringLiteral("Сброс")) && resReset.startsWith(QStringLiteral("Сброс")));
    }

    void switchActionClosesAndOpens()
    {
        Lab lab;
        TForm1 &f = *lab.form;
        Pauses pauses(f, seenAtPause);
        QAccessibleInterface *sw = accessible(f.Img_vkl);
        QVERIFY(sw->state().checkable);
        QVERIFY(!sw->state().checked);
        QVERIFY(sw->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        QVERIFY(sw->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

        Announcements told;
        Announcements::clear();
        sw->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        // Closed at position 0: both needles at full scale, left edges 63 + 150 and 398 + 150.
        QCOMPARE(f.state.switch_on, 1);
        QCOMPARE(f.Img_str->x(), 213);
        QCOMPARE(f.Img_str1->x(), 548);
        QCOMPARE(pauses.pauses.size(), 30);
        QVERIFY(sw->state().checked);
        COMPARE_TOLD("Img_vkl", QAccessible::StateChanged, 1);

        pauses.pauses.clear();
        press(f.Img_vkl);
        QCOMPARE(f.state.switch_on, 0);
        QCOMPARE(f.Img_str->x(), 63);
        QCOMPARE(f.Img_str1->x(), 398);
        QCOMPARE(pauses.pauses.size(), 30);
        QVERIFY(!sw->state().checked);
        COMPARE_TOLD("Img_vkl", QAccessible::StateChanged, 2);
    }

    // The checked state is what the bench shows: it changes only once the
    // needles have stopped, when the switch picture changes.
    void switchCheckedFollowsTheDrawing()
    {
        Lab lab;
        TForm1 &f = *lab.form;
        Pauses pauses(f, seenAtPause);
        press(f.Img_vkl);
        QCOMPARE(pauses.pauses.size(), 30);
        for (const PauseSeen &p : pauses.pauses)
            QVERIFY(!p.switchChecked); // closing: still drawn open while the needles climb
        QVERIFY(checked(f.Img_vkl));

        pauses.pauses.clear();
        press(f.Img_vkl);
        QCOMPARE(pauses.pauses.size(), 30);
        for (const PauseSeen &p : pauses.pauses)
            QVERIFY(p.switchChecked); // opening: still drawn closed while the needles fall
        QVERIFY(!checked(f.Img_vkl));
    }

    // The five positions: the chosen one is checked; its action is the click.
    void positionActions_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("reading");
        QTest::newRow("0") << 0 << 150 << "25 делений";
        QTest::newRow("1") << 1 << 120 << "20 делений";
        QTest::newRow("2") << 2 << 90 << "15 делений";
        QTest::newRow("3") << 3 << 60 << "10 делений";
        QTest::newRow("4") << 4 << 30 << "5 делений";
    }
    void positionActions()
    {
        QFETCH(int, position);
        QFETCH(int, offset);
        QFETCH(QString, reading);
        Lab lab;
        TForm1 &f = *lab.form;
        Pauses pauses(f, seenAtPause);
        QCOMPARE(readingOf(f.Img_str), QStringLiteral("0 делений"));
        // Start from the other end, closed, so that choosing opens the switch.
        press(positionTarget(f, 4 - position));
        press(f.Img_vkl);
        QVERIFY(checked(f.Img_vkl));

        Announcements told;
        Announcements::clear();
        press(positionTarget(f, position));
        QCOMPARE(f.state.reo_pos, position);
        QCOMPARE(f.state.switch_on, 0);
        QVERIFY(!checked(f.Img_vkl));
        for (int k = 0; k < 5; ++k) {
            QVERIFY(accessible(positionTarget(f, k))->state().checkable);
            QCOMPARE(checked(positionTarget(f, k)), k == position);
        }
        if (position != 2) {
            COMPARE_TOLD(QStringLiteral("Img_kl%1").arg(position), QAccessible::StateChanged, 1);
            COMPARE_TOLD(QStringLiteral("Img_kl%1").arg(4 - position), QAccessible::StateChanged, 1);
        }
        QCOMPARE(readingOf(f.Img_str), QStringLiteral("0 делений"));
        QCOMPARE(readingOf(f.Img_str1), QStringLiteral("0 делений"));

        Announcements::clear();
        press(f.Img_vkl);
        QCOMPARE(f.Img_str->x(), 63 + offset);
        QCOMPARE(f.Img_str1->x(), 398 + offset);
        QCOMPARE(readingOf(f.Img_str), reading);
        QCOMPARE(readingOf(f.Img_str1), reading);
        QCOMPARE(accessible(f.Img_str)->valueInterface()->currentValue().toInt(), offset / 6);
        QCOMPARE(accessible(f.Img_str1)->valueInterface()->maximumValue().toInt(), 25);
        // Told once, when the needles have stopped, not at every step.
        COMPARE_TOLD("Img_str", QAccessible::DescriptionChanged, 1);
        COMPARE_TOLD("Img_str1", QAccessible::DescriptionChanged, 1);
    }

    // The action is the mouse's click, also where a click lands inside a
    // running slide: the same pauses, needles and state either way.
    void actionIsTheMouseClick_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("atPause");
        QTest::addColumn<QString>("second");
        QTest::newRow("switch alone") << "Img_vkl" << 0 << "";
        QTest::newRow("position alone") << "Img_kl3" << 0 << "";
        QTest::newRow("switch during the climb") << "Img_vkl" << 4 << "Img_vkl";
        QTest::newRow("position during the climb") << "Img_vkl" << 20 << "Img_kl1";
        QTest::newRow("position during the voltmeter") << "Img_vkl" << 18 << "Img_kl4";
    }
    void actionIsTheMouseClick()
    {
        QFETCH(QString, first);
        QFETCH(int, atPause);
        QFETCH(QString, second);
        const auto run = [&](By by) {
            Lab lab;
            TForm1 &f = *lab.form;
            Pauses pauses(f, seenAtPause);
            if (atPause > 0) {
                auto *target = f.findChild<PictureBox *>(second);
                pauses.inject[atPause] = [by, target] {
                    if (by == By::Mouse)
                        postClick(target);
                    else
                        press(target);
                };
            }
            clickBy(by, f.findChild<PictureBox *>(first));
            return BenchRun{pauses.pauses, f.state, {f.Img_str->x(), f.Img_str1->x()}};
        };
        const BenchRun mouse = run(By::Mouse);
        const BenchRun action = run(By::Action);
        QVERIFY(!mouse.pauses.isEmpty());
        QCOMPARE(action.pauses, mouse.pauses);
        QCOMPARE(action.needles, mouse.needles);
        QCOMPARE(action.state.switch_on, mouse.state.switch_on);
        QCOMPARE(action.state.reo_pos, mouse.state.reo_pos);
        QCOMPARE(action.state.needle_a, mouse.state.needle_a);
        QCOMPARE(action.state.needle_v, mouse.state.needle_v);
    }

    void verdictsSayTheirCaption_data()
    {
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("description");
        QTest::newRow("quiz") << "Lbl_prav" << "Результат проверки приборов";
        QTest::newRow("resistance") << "Lbl_prav_r" << "Результат проверки сопротивления";
    }
    void verdictsSayTheirCaption()
    {
        QFETCH(QString, verdict);
        QFETCH(QString, description);
        Lab lab;
        TForm1 &f = *lab.form;
        const bool quiz = verdict == u"Lbl_prav";
        QLabel *label = quiz ? f.Lbl_prav : f.Lbl_prav_r;
        QPushButton *check = quiz ? f.Button6 : f.Button8;
        QPushButton *reset = quiz ? f.Button7 : f.Button9;
        const auto spoil = [&] { (quiz ? f.Ed_pred_v : f.Edit3)->setText(QStringLiteral("10,0")); };

        QCOMPARE(descriptionOf(label), description);
        QCOMPARE(nameOf(label), QString());

        Announcements told;
        Announcements::clear();
        fillRight(f, quiz);
        check->click();
        QCOMPARE(nameOf(label), kRight);
        COMPARE_TOLD(verdict, QAccessible::NameChanged, 1);

        spoil();
        check->click();
        QCOMPARE(nameOf(label), kWrong);
        COMPARE_TOLD(verdict, QAccessible::NameChanged, 2);

        reset->click();
        QCOMPARE(nameOf(label), QString());
        COMPARE_TOLD(verdict, QAccessible::NameChanged, 3);

        // The check button's own accessible action checks too.
        fillRight(f, quiz);
        press(check);
        QTRY_COMPARE(nameOf(label), kRight);
        QCOMPARE(descriptionOf(label), description);
    }

    // Each verdict is spoken when a check sets it, the same one twice too:
    // the notice is shown again with it.
    void verdictsAreSpoken_data()
    {
        QTest::addColumn<bool>("quiz");
        QTest::newRow("quiz") << true;
        QTest::newRow("resistance") << false;
    }
    void verdictsAreSpoken()
    {
        QFETCH(bool, quiz);
        Lab lab;
        TForm1 &f = *lab.form;
        f.show(); // a notice is shown only in a window that is
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QWidget *n = notice(f);
        QVERIFY(n);
        QVERIFY(n->testAttribute(Qt::WA_TransparentForMouseEvents));
        Announcements told;
        Announcements::clear();
        QPushButton *check = quiz ? f.Button6 : f.Button8;
        fillRight(f, quiz);
        const QStringList expected{kRight, kRight, kWrong};
        for (qsizetype i = 0; i < expected.size(); ++i) {
            if (i == 2)
                (quiz ? f.Ed_c_a : f.Edit3)->setText(QStringLiteral("2"));
            check->click();
            QCOMPARE(nameOf(n), expected[i]);
            if (Announcements::listening())
                QCOMPARE(Announcements::shown().count(n), i + 1);
        }
        // A check that ends in an error says nothing new.
        if (!quiz) {
            f.Edit1->setText(QStringLiteral("0"));
            check->click();
            QCOMPARE(lab.reporter.texts.size(), 1);
            if (Announcements::listening())
                QCOMPARE(Announcements::shown().count(n), 3);
        }
    }

    // The navigation row says which screen it shows; the bench says what the
    // needles read once they have stopped.
    void screensAndReadingsAreSpoken()
    {
        Lab lab;
        TForm1 &f = *lab.form;
        testing_support::skipPauses(f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QWidget *n = notice(f);
        Announcements told;
        Announcements::clear();
        f.Button2->click();
        QCOMPARE(nameOf(n), QStringLiteral("Эксперимент"));
        f.Button1->click();
        QCOMPARE(nameOf(n), QStringLiteral("Ход работы"));
        f.Button4->click();
        QCOMPARE(nameOf(n), QStringLiteral("Заставка"));
        f.Button2->click();
        QCOMPARE(nameOf(n), QStringLiteral("Эксперимент"));
        if (Announcements::listening())
            QCOMPARE(Announcements::shown().count(n), 4);

        // Position 3: its display reads 0313, its needles stand at offset 90, 15 divisions.
        press(f.Img_kl2);
        QCOMPARE(nameOf(n), QStringLiteral("Выбрано положение реостата 3. Табло реостата: 0313."));
        press(f.Img_vkl);
        QCOMPARE(nameOf(n), QStringLiteral("Ключ замкнут. Лампа горит. Амперметр: 15 делений. Вольтметр: 15 делений."));
        press(f.Img_vkl);
        QCOMPARE(nameOf(n), QStringLiteral("Ключ разомкнут. Лампа не горит. Амперметр: 0 делений. Вольтметр: 0 делений."));
        // Choosing a position on a closed switch opens it: that is said too.
        press(f.Img_vkl);
        press(f.Img_kl4);
        QCOMPARE(nameOf(n), QStringLiteral("Выбрано положение реостата 5. Табло реостата: 0980. "
                                           "Ключ разомкнут, лампа погасла, стрелки вернулись к нулю."));
        // The same choice again changes nothing and is answered all the same.
        const qsizetype before = Announcements::shown().count(n);
        press(f.Img_kl4);
        QCOMPARE(nameOf(n), QStringLiteral("Выбрано положение реостата 5. Табло реостата: 0980."));
        if (Announcements::listening())
            QCOMPARE(Announcements::shown().count(n), before + 1);
    }

    // The pupil's "Сброс" is answered; the resets a bench click performs are
    // not (the click says what it did).
    void resetsAreAnswered()
    {
        Lab lab;
        TForm1 &f = *lab.form;
        testing_support::skipPauses(f);
        f.show();
        QWidget *n = notice(f);
        f.Ed_c_a->setText(QStringLiteral("0,02"));
        QTest::mouseClick(f.Button7, Qt::LeftButton);
        QCOMPARE(f.Ed_c_a->text(), QString());
        QCOMPARE(nameOf(n), QStringLiteral("Ответы о приборах стёрты."));
        f.Edit1->setText(QStringLiteral("0,3"));
        f.Button9->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.Button9, Qt::Key_Space);
        QCOMPARE(f.Edit1->text(), QString());
        QCOMPARE(nameOf(n), QStringLiteral("Ответы о сопротивлении лампы стёрты."));
        Announcements told;
        const qsizetype before = Announcements::shown().count(n);
        press(f.Img_kl1);
        QCOMPARE(nameOf(n), QStringLiteral("Выбрано положение реостата 2. Табло реостата: 0230."));
        if (Announcements::listening())
            QCOMPARE(Announcements::shown().count(n), before + 1); // the click's notice alone
    }

    // "Проверить" with the current or the voltage not given judges nothing
    // and shows nothing, but a screen reader says why.
    void checkWithoutReadingsIsAnswered_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("voltage");
        QTest::newRow("both empty") << "" << "";
        QTest::newRow("no voltage") << "0,3" << "";
        QTest::newRow("no current") << "" << "6";
    }
    void checkWithoutReadingsIsAnswered()
    {
        QFETCH(QString, current);
        QFETCH(QString, voltage);
        Lab lab;
        TForm1 &f = *lab.form;
        f.show();
        f.Edit1->setText(current);
        f.Edit2->setText(voltage);
        f.Edit3->setText(QStringLiteral("20"));
        f.Button8->click();
        QCOMPARE(f.Lbl_prav_r->text(), QString());
        QVERIFY(lab.reporter.texts.isEmpty());
        QCOMPARE(nameOf(notice(f)), QStringLiteral("Проверять нечего: не введены сила тока или напряжение."));
    }

    // The sheet's words as a text walked by line and by sentence.
    void procedureSheetReadsByLineAndSentence()
    {
        Lab lab;
        QAccessibleTextInterface *text = accessible(lab.form->Image3)->textInterface();
        QVERIFY(text);
        QStringList lines;
        int start = 0, end = 0;
        for (int offset = 0; offset < text->characterCount(); offset = end) {
            lines << text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
            QCOMPARE(start, offset);
            QVERIFY(end > start);
        }
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines.first().trimmed(),
                 QStringLiteral("Цель работы: научиться измерять сопротивление проводника при помощи амперметра и "
                                "вольтметра. Убедиться на опыте, что сопротивление проводника не зависит от силы тока "
                                "в нем и напряжения на его концах."));
        QCOMPARE(lines[4].trimmed(), QStringLiteral("Проверим это на опыте."));
        QCOMPARE(lines[7].trimmed(), QStringLiteral("1; 0,1; 2; 20"));
        QCOMPARE(text->textAtOffset(0, QAccessible::SentenceBoundary, &start, &end).trimmed(),
                 QStringLiteral("Цель работы: научиться измерять сопротивление проводника при помощи амперметра и "
                                "вольтметра."));
        // A review of the screen finds the lines top to bottom over the sheet.
        lab.form->show();
        lab.form->Button1->click();
        QVERIFY(QTest::qWaitForWindowExposed(lab.form.get()));
        const QRect sheet(lab.form->Image3->mapToGlobal(QPoint(0, 0)), lab.form->Image3->size());
        int lineStart = 0, lastTop = -1;
        for (const QString &line : lines) {
            const QRect first = text->characterRect(lineStart);
            const QRect last = text->characterRect(lineStart + int(line.size()) - 1);
            QVERIFY(sheet.contains(first) && sheet.contains(last));
            QVERIFY(first.top() > lastTop);
            QCOMPARE(last.top(), first.top());
            QVERIFY(last.left() >= first.left());
            QCOMPARE(text->offsetAtPoint(first.center()), lineStart);
            lastTop = first.top();
            lineStart += int(line.size());
        }
        QCOMPARE(text->textAfterOffset(0, QAccessible::SentenceBoundary, &start, &end).trimmed(),
                 QStringLiteral("Убедиться на опыте, что сопротивление проводника не зависит от силы тока в нем и "
                                "напряжения на его концах."));
    }

    void titleLetteringCarriesItsLines()
    {
        Lab lab;
        QCOMPARE(descriptionOf(lab.form->Image1),
                 QStringLiteral("Измерение сопротивления\nс помощью амперметра и\nвольтметра"));
    }

    // The sheet's words in reading order: the aim, the column beside the
    // diagram, the formula's line, the table by rows, the conclusion.
    void procedureSheetCarriesItsText()
    {
        Lab lab;
        const QString expected = QStringLiteral(
            "Цель работы: научиться измерять сопротивление проводника при помощи амперметра и вольтметра. "
            "Убедиться на опыте, что сопротивление проводника не зависит от силы тока в нем и напряжения на его "
            "концах.\n"
            "Рассмотрим проводник с сопротивлением R, по которому течет ток I, а напряжение на его концах U. "
            "В нашей лабораторной работе это реализовано на следующей схеме:\n"
            "%1\n"
            "Реостат на схеме позволяет изменять силу тока в цепи. Из закона Ома известно, что R = U/I, причем "
            "R = const не зависит от силы тока и напряжения.\n"
            "Проверим это на опыте.\n"
            "Пример выполнения работы.\n"
            "N; I, А; U, В; R, Ом\n"
            "1; 0,1; 2; 20\n"
            "2; 0,15; 3; 20\n"
            "Итак, мы действительно убедились, что сопротивление проводника постоянно и не зависит от силы "
            "текущего по нему тока и напряжения на его концах.");
        QAccessibleTextInterface *text = accessible(lab.form->Image3)->textInterface();
        const QStringList lines = text->text(0, text->characterCount()).split(u'\n');
        QCOMPARE(lines.size(), 10);
        // The diagram beside the words that introduce it, in words: the
        // circuit's pieces and the R printed beside the lamp.
        const QString diagram = lines[2];
        for (const char *part : {"Схема", "источник тока", "ключ", "амперметр", "лампа", "реостат", "вольтметр",
                                 "параллельно лампе", "буква R"})
            QVERIFY2(diagram.contains(QString::fromUtf8(part), Qt::CaseInsensitive), part);
        QCOMPARE(text->text(0, text->characterCount()), expected.arg(diagram));
        // Focused, it is read as a text, not as a description besides.
        QCOMPARE(descriptionOf(lab.form->Image3), QString());
    }

    // A pupil who cannot see the scales hears what they print: the numbers
    // over the long ticks, 0 to 0,5 A and 0 to 10 V, five divisions between
    // two of them, 25 in all; and the bench as it stands.
    void benchCarriesItsScales()
    {
        Lab lab;
        TForm1 &f = *lab.form;
        const QString ammeter = QStringLiteral(
            "Шкала амперметра в амперах: 0; 0,1; 0,2; 0,3; 0,4; 0,5; между соседними числами 5 делений, всего 25 делений.");
        const QString voltmeter = QStringLiteral(
            "Шкала вольтметра в вольтах: 0; 2; 4; 6; 8; 10; между соседними числами 5 делений, всего 25 делений.");
        const QString state = QStringLiteral("Ключ разомкнут. Выбрано положение реостата 1. Табло реостата: 0180. "
                                             "Лампа не горит. Амперметр: 0 делений. Вольтметр: 0 делений.");
        QCOMPARE(accessible(f.Img_osn)->role(), QAccessible::Graphic);
        QCOMPARE(nameOf(f.Img_osn), QStringLiteral("Стенд"));
        QCOMPARE(descriptionOf(f.Img_osn), state + u' ' + ammeter + u' ' + voltmeter);
        // A review reads it line by line.
        QAccessibleTextInterface *text = accessible(f.Img_osn)->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), QStringList({state, ammeter, voltmeter}).join(u'\n'));
        // Each needle carries its own scale after its reading.
        QCOMPARE(descriptionOf(f.Img_str), QStringLiteral("0 делений. ") + ammeter);
        QCOMPARE(descriptionOf(f.Img_str1), QStringLiteral("0 делений. ") + voltmeter);
        // The switch, where the pupil's focus first meets the bench, has the scales too.
        QVERIFY(descriptionOf(f.Img_vkl).endsWith(ammeter + u' ' + voltmeter));
    }

    // Each bench target says the rest of the bench as drawn, leaving out what
    // its own state says: the switch its state, the chosen position that it is chosen.
    void descriptionsFollowTheBench_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("display");
        QTest::addColumn<int>("divisions");
        // The display's readings for the five positions, as the rheostat box
        // prints them, and the needles' divisions there (offsets 150 to 30 px, 6 px a division).
        QTest::newRow("1 open") << 0 << false << "0180" << 0;
        QTest::newRow("2 closed") << 1 << true << "0230" << 20;
        QTest::newRow("3 closed") << 2 << true << "0313" << 15;
        QTest::newRow("4 open") << 3 << false << "0480" << 0;
        QTest::newRow("5 closed") << 4 << true << "0980" << 5;
    }
    void descriptionsFollowTheBench()
    {
        QFETCH(int, position);
        QFETCH(bool, closed);
        QFETCH(QString, display);
        QFETCH(int, divisions);
        Lab lab;
        TForm1 &f = *lab.form;
        testing_support::skipPauses(f);
        Announcements told;
        press(positionTarget(f, position));
        if (closed)
            press(f.Img_vkl);
        const QString switchState = closed ? QStringLiteral("Ключ замкнут.") : QStringLiteral("Ключ разомкнут.");
        const QString chosen = QStringLiteral("Выбрано положение реостата %1.").arg(position + 1);
        const QString rest = QStringLiteral("Табло реостата: %1. %2 Амперметр: %3 делений. Вольтметр: %3 делений.")
                                 .arg(display, closed ? QStringLiteral("Лампа горит.") : QStringLiteral("Лампа не горит."))
                                 .arg(divisions);
        QCOMPARE(nameOf(f.Img_vkl), QStringLiteral("Ключ"));
        QVERIFY2(descriptionOf(f.Img_vkl).startsWith(chosen + u' ' + rest + u' '), qPrintable(descriptionOf(f.Img_vkl)));
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(nameOf(positionTarget(f, k)), QStringLiteral("Положение реостата %1").arg(k + 1));
            QCOMPARE(descriptionOf(positionTarget(f, k)),
                     k == position ? switchState + u' ' + rest : switchState + u' ' + chosen + u' ' + rest);
        }
        QVERIFY(descriptionOf(f.Img_osn).startsWith(switchState + u' ' + chosen + u' ' + rest));
        if (position != 0 || closed)
            QVERIFY(Announcements::count("Img_osn", QAccessible::DescriptionChanged) >= 1 || !Announcements::listening());
    }

    // A field's text is one run, to its end: a reader that joins runs says it whole.
    void fieldTextIsOneRun()
    {
        Lab lab;
        TForm1 &f = *lab.form;
        f.Ed_c_a->setText(QStringLiteral("0,5"));
        QAccessibleTextInterface *text = accessible(f.Ed_c_a)->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("0,5"));
        for (int offset = 0; offset < 3; ++offset) {
            int start = -1, end = -1;
            text->attributes(offset, &start, &end);
            QCOMPARE(start, 0);
            QCOMPARE(end, 3);
        }
        QCOMPARE(accessible(f.Ed_c_a)->text(QAccessible::Value), QStringLiteral("0,5"));
        QVERIFY(accessible(f.Ed_c_a)->state().editable);
        QVERIFY(accessible(f.Ed_c_a)->editableTextInterface());
    }

    // The sheet's caret goes by line with the arrows, and a reader is told.
    void sheetCaretMovesByLine()
    {
        Lab lab;
        TForm1 &f = *lab.form;
        f.show();
        f.Button1->click();
        f.Image3->setFocus(Qt::TabFocusReason);
        QAccessibleTextInterface *text = accessible(f.Image3)->textInterface();
        const QString all = text->text(0, text->characterCount());
        const int second = int(all.indexOf(u'\n')) + 1;
        Announcements told;
        Announcements::clear();
        QCOMPARE(text->cursorPosition(), 0);
        QTest::keyClick(f.Image3, Qt::Key_Down);
        QCOMPARE(text->cursorPosition(), second);
        QTest::keyClick(f.Image3, Qt::Key_Down);
        QCOMPARE(text->cursorPosition(), int(all.indexOf(u'\n', second)) + 1);
        QTest::keyClick(f.Image3, Qt::Key_Up);
        QCOMPARE(text->cursorPosition(), second);
        QTest::keyClick(f.Image3, Qt::Key_End);
        QCOMPARE(text->cursorPosition(), int(all.indexOf(u'\n', second)));
        QTest::keyClick(f.Image3, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(text->cursorPosition(), 0);
        QTest::keyClick(f.Image3, Qt::Key_Up); // at the top it stays
        QCOMPARE(text->cursorPosition(), 0);
        if (Announcements::listening())
            QCOMPARE(Announcements::count("Image3", QAccessible::TextCaretMoved), 6);
    }

    // Orca clicks a target with the mouse and then runs its action as well;
    // the second click, this soon after the first, would open the switch again.
    void actionRightAfterAMouseClickIsTheSameClick()
    {
        Lab lab;
        TForm1 &f = *lab.form;
        Pauses pauses(f, seenAtPause);
        QTest::mouseClick(f.Img_vkl, Qt::LeftButton);
        QCOMPARE(f.state.switch_on, 1);
        pauses.now += 100; // 30 pauses of 13 ms and these: 0.49 s after the click
        press(f.Img_vkl);
        QCOMPARE(f.state.switch_on, 1);
        QCOMPARE(f.Img_str->x(), 213);
        pauses.now += 10; // half a second on: the action is a click of its own
        press(f.Img_vkl);
        QCOMPARE(f.state.switch_on, 0);
        QCOMPARE(f.Img_str->x(), 63);
        // Without a mouse click before it, an action acts at once.
        press(f.Img_vkl);
        QCOMPARE(f.state.switch_on, 1);
    }

    void circuitDiagramIsDescribed()
    {
        Lab lab;
        for (QWidget *diagram : {static_cast<QWidget *>(lab.form->Img_shema), static_cast<QWidget *>(lab.form->Img_sh1)}) {
            QCOMPARE(nameOf(diagram), QStringLiteral("Схема цепи"));
            const QString d = descriptionOf(diagram);
            for (const char *part : {"ключ", "амперметр", "лампа", "реостат", "вольтметр"})
                QVERIFY2(d.contains(QString::fromUtf8(part), Qt::CaseInsensitive), part);
        }
    }

    // The recorder above really hears what Qt sends, or says why not.
    void announcementsAreHeard()
    {
#ifdef OHM_QPA_ACCESSIBILITY
        Lab lab;
        Announcements told;
        QVERIFY(Announcements::listening());
        lab.form->Lbl_prav->setText(kWrong);
        QCOMPARE(Announcements::count("Lbl_prav", QAccessible::NameChanged), 1);
#else
        QSKIP("built without Qt's platform header (qt6-base-private-dev): announcements are not heard");
#endif
    }

    void noHoverHints()
    {
        Lab lab;
        for (const QWidget *w : lab.form->findChildren<QWidget *>())
            QVERIFY2(w->toolTip().isEmpty() && w->statusTip().isEmpty() && w->whatsThis().isEmpty(),
                     qPrintable(w->objectName()));
    }
};

QTEST_MAIN(TestAccessible)
#include "test_accessible.moc"
