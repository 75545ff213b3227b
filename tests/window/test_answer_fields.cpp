// The answer fields of the experiment screen, used as a pupil uses them: keys
// typed into the real fields, text pasted, the check and reset buttons clicked.
#include "tests/support/lab_fixture.h"

#include "window/widgets/entry_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <clocale>

using testing_support::Lab;

namespace {

// The captions are compared letter for letter with what the verdict labels show, so a change of
// wording in the window has to be made here too.
const QString kRight = QStringLiteral("Правильно");
const QString kWrong = QStringLiteral("Неправильно");
// Given as 0xRRGGBB: kGreen is red 0, green 128, blue 0. QColor takes such a number as opaque
// whatever its top byte, so it can equal a palette colour.
const QColor kGreen(0x008000);
const QColor kRed(0xFF0000);

// WindowText is the role a QLabel draws its caption in, so this reads the colour a pupil sees
// without grabbing pixels.
QColor colourOf(const QLabel *label) { return label->palette().color(QPalette::WindowText); }

// Types one character as a keyboard does. QTest::keyClicks drops every
// character outside Latin-1 (its events carry no text), so anything else is
// sent with its text and a key code as X11 gives for that letter.
void typeChar(QWidget *w, QChar c)
{
    // The split is at 0x80, so the upper half of Latin-1 also goes the second way, with its text
    // given explicitly. For "а" the key code is that of the capital "А", while the text stays in
    // lower case.
    if (c.unicode() < 0x80)
        QTest::keyClick(w, char(c.unicode()));
    else
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// The event has a commit string and no preedit text, as when an input method hands over a finished
// word. sendEvent delivers it before returning, so the field can be read at once.
void sendInputMethodText(QWidget *w, const QString &commit)
{
    QInputMethodEvent event;
    event.setCommitString(commit);
    QApplication::sendEvent(w, &event);
}

// Plays a typing script: plain characters are typed; {Key} presses a key
// that types nothing or a control key; {set:t}, {ins:t} and {paste:t} bring
// text in the ways a paste does; {im:t} commits input-method text.
void play(QLineEdit *edit, const QString &script)
{
    // One pass from left to right. "1,5{Left}{BS}," types 1,5, steps back over the 5, deletes the
    // comma and types a comma again, which should leave 1,5 in the field.
    for (qsizetype i = 0; i < script.size(); ++i) {
        if (script.at(i) != u'{') {
            typeChar(edit, script.at(i));
            continue;
        }
        // The first closing brace ends the step, so an argument cannot contain one, and an opening
        // brace can never be typed as a plain character.
        const qsizetype end = script.indexOf(u'}', i);
        // The check macros return from play() alone. The test is marked as failed, but its caller
        // goes on to its next statement.
        QVERIFY2(end > i, qPrintable(script));
        const QString token = script.mid(i + 1, end - i - 1);
        // Leaves i on the closing brace; the loop's own increment then moves past it.
        i = end;
        // Only the first colon divides verb from argument, so pasted text may hold colons of its
        // own. A step with no colon, such as {BS}, gets an empty argument.
        const qsizetype colon = token.indexOf(u':');
        const QString verb = colon < 0 ? token : token.left(colon);
        const QString arg = colon < 0 ? QString() : token.mid(colon + 1);
        if (verb == u"BS") QTest::keyClick(edit, Qt::Key_Backspace);
        else if (verb == u"Del") QTest::keyClick(edit, Qt::Key_Delete);
        else if (verb == u"Home") QTest::keyClick(edit, Qt::Key_Home);
        else if (verb == u"End") QTest::keyClick(edit, Qt::Key_End);
        else if (verb == u"Left") QTest::keyClick(edit, Qt::Key_Left);
        else if (verb == u"Right") QTest::keyClick(edit, Qt::Key_Right);
        else if (verb == u"S-Left") QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
        else if (verb == u"S-Home") QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
        else if (verb == u"Ret") QTest::keyClick(edit, Qt::Key_Return);
        else if (verb == u"Esc") QTest::keyClick(edit, Qt::Key_Escape);
        else if (verb == u"C-a") QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        else if (verb == u"C-b") // the control character Ctrl+B types
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_B, QString(QChar(0x02)), Qt::ControlModifier);
        else if (verb == u"set") edit->setText(arg);
        else if (verb == u"ins") edit->insert(arg);
        else if (verb == u"paste") {
            // This goes through the field's real paste key, whereas {set:} and {ins:} call the
            // line edit directly. The clipboard keeps the text afterwards.
            QApplication::clipboard()->setText(arg);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else if (verb == u"im") sendInputMethodText(edit, arg);
        else QFAIL(qPrintable(QLatin1String("unknown step ") + token));
    }
}

// The window on the experiment screen, shown and active.
bool showExperiment(TForm1 *form)
{
    // Activation is waited for before the click because the tests that type need a field to hold
    // keyboard focus, which only an active window gives.
    form->show();
    if (!QTest::qWaitForWindowActive(form))
        return false;
    // Whether this click led to the experiment screen is judged by P3 being visible, and
    // isVisible() is true only if its parents are shown as well.
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    return form->P3->isVisible();
}

// The order is division then range for the ammeter, then the same for the voltmeter. setText sends
// no key events, so text such as "0.02" or " 10" reaches the check exactly as given.
void setQuiz(TForm1 *f, const QString &ca, const QString &pa, const QString &cv, const QString &pv)
{
    f->Ed_c_a->setText(ca);
    f->Ed_pred_a->setText(pa);
    f->Ed_c_v->setText(cv);
    f->Ed_pred_v->setText(pv);
}

// Current, voltage, resistance, in that order. With 0,5 and 10 the right answer is 10 / 0,5 = 20,
// the set the tests below use for a green verdict; 21 gives the red one.
void setResistance(TForm1 *f, const QString &i, const QString &u, const QString &r)
{
    f->Edit1->setText(i);
    f->Edit2->setText(u);
    f->Edit3->setText(r);
}

// Records, for every palette change of a label, the colour it then has and
// the caption it still shows.
class PaletteSpy : public QObject {
public:
    // The label is watched, not owned. Build the spy after the window is up, or palette changes
    // made while showing it would be counted too.
    explicit PaletteSpy(QLabel *label) : m_label(label) { label->installEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Qt sends PaletteChange once the new palette is in place, so the colour read here is the
        // new one. The caption beside it tells whether the text was written before or after the
        // colour.
        if (o == m_label && e->type() == QEvent::PaletteChange)
            seen << qMakePair(colourOf(m_label), m_label->text());
        // Returning false lets the label handle the event as usual; the spy must not alter what it
        // observes.
        return false;
    }
    QList<QPair<QColor, QString>> seen;

private:
    QLabel *m_label;
};

// Restores both locales whatever a test does to them.
class LocaleGuard {
public:
    // setlocale with a null name only asks for the current setting. The string it returns may be
    // overwritten by a later setlocale call, so it has to be copied, which the QByteArray member
    // does.
    LocaleGuard() : m_qt(QLocale()), m_c(std::setlocale(LC_ALL, nullptr)) {}
    ~LocaleGuard()
    {
        QLocale::setDefault(m_qt);
        std::setlocale(LC_ALL, m_c.constData());
    }

private:
    QLocale m_qt;
    QByteArray m_c;
};

} // namespace

class TestAnswerFields : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests in the order declared. A slot whose name ends in
    // _data is not a test itself: it fills the table whose rows the slot of the same name is run
    // on, once per row.
    void quiz_data();
    void quiz();
    void quizRightAfterStartIsWrong();
    void colourBeforeCaption_data();
    void colourBeforeCaption();
    void quizReset();
    void resistanceReset();

    void resistance_data();
    void resistance();

    void typedCyrillicReachesAPlainField();
    void entryFilter_data();
    void entryFilter();

    void localeMend_data();
    void localeMend();

    void longTextDrawnAsItsVisiblePart_data();
    void longTextDrawnAsItsVisiblePart();
    void pasteCutToWhatAFieldHolds_data();
    void pasteCutToWhatAFieldHolds();
};

// The answers are matched as text, not as numbers: 0,020 and ,02 have the same value as 0,02, and
// 10,0 and 010 the same as 10, yet each counts as wrong. One answer off is enough to spoil the set
// of four.
void TestAnswerFields::quiz_data()
{
    QTest::addColumn<QString>("divisionA");
    QTest::addColumn<QString>("rangeA");
    QTest::addColumn<QString>("divisionV");
    QTest::addColumn<QString>("rangeV");
    QTest::addColumn<bool>("right");
    QTest::newRow("the four answers") << "0,02" << "0,5" << "0,4" << "10" << true;
    QTest::newRow("0,020") << "0,020" << "0,5" << "0,4" << "10" << false;
    QTest::newRow(",02") << ",02" << "0,5" << "0,4" << "10" << false;
    QTest::newRow("10,0") << "0,02" << "0,5" << "0,4" << "10,0" << false;
    QTest::newRow("010") << "0,02" << "0,5" << "0,4" << "010" << false;
    QTest::newRow("range of the ammeter empty") << "0,02" << "" << "0,4" << "10" << false;
    QTest::newRow("division of the voltmeter empty") << "0,02" << "0,5" << "" << "10" << false;
    QTest::newRow("full stop pasted") << "0.02" << "0,5" << "0,4" << "10" << false;
    QTest::newRow("blank pasted before") << "0,02" << "0,5" << "0,4" << " 10" << false;
    QTest::newRow("answers swapped") << "0,5" << "0,02" << "0,4" << "10" << false;
}

void TestAnswerFields::quiz()
{
    QFETCH(QString, divisionA);
    QFETCH(QString, rangeA);
    QFETCH(QString, divisionV);
    QFETCH(QString, rangeV);
    QFETCH(bool, right);

    Lab lab;
    TForm1 *form = lab.form.get();
    QVERIFY(showExperiment(form));
    // Start from the other verdict, so the check has to change both properties.
    if (right)
        setQuiz(form, QString(), QString(), QString(), QString());
    else
        setQuiz(form, QStringLiteral("0,02"), QStringLiteral("0,5"), QStringLiteral("0,4"), QStringLiteral("10"));
    QTest::mouseClick(form->Button6, Qt::LeftButton);
    // Makes sure the opposite verdict really stands before the row's own answers go in; otherwise
    // a second click that did nothing could pass.
    QCOMPARE(form->Lbl_prav->text(), right ? kWrong : kRight);

    setQuiz(form, divisionA, rangeA, divisionV, rangeV);
    QTest::mouseClick(form->Button6, Qt::LeftButton);
    QCOMPARE(form->Lbl_prav->text(), right ? kRight : kWrong);
    QCOMPARE(colourOf(form->Lbl_prav), right ? kGreen : kRed);
    // The check reads the fields and leaves them as typed.
    QCOMPARE(form->Ed_c_a->text(), divisionA);
    QCOMPARE(form->Ed_pred_v->text(), rangeV);
    // A wrong or empty quiz answer is a verdict, not an error, so no error box may have been
    // reported.
    QVERIFY(lab.reporter.texts.isEmpty());
}

// Nothing is filled in, so the check meets the fields as the window starts with them. It still has
// to give a verdict, unlike the resistance check, which says nothing while the current or voltage
// is empty.
void TestAnswerFields::quizRightAfterStartIsWrong()
{
    Lab lab;
    TForm1 *form = lab.form.get();
    QVERIFY(showExperiment(form));
    QTest::mouseClick(form->Button6, Qt::LeftButton);
    QCOMPARE(form->Lbl_prav->text(), kWrong);
    QCOMPARE(colourOf(form->Lbl_prav), kRed);
}

void TestAnswerFields::colourBeforeCaption_data()
{
    QTest::addColumn<bool>("quiz");
    QTest::newRow("instrument quiz") << true;
    QTest::newRow("resistance check") << false;
}

// Both checks must set the colour first and the caption second. The spy sees this order from the
// caption still in place when the palette changes; the final state of the label could not show it.
void TestAnswerFields::colourBeforeCaption()
{
    QFETCH(bool, quiz);
    Lab lab;
    TForm1 *form = lab.form.get();
    QVERIFY(showExperiment(form));
    QLabel *verdict = quiz ? form->Lbl_prav : form->Lbl_prav_r;
    QPushButton *check = quiz ? form->Button6 : form->Button8;
    // The wrong set differs from the right one in a single field: an empty ammeter division for
    // the quiz, 21 in place of 20 for the resistance.
    const auto setAnswers = [&](bool right) {
        if (quiz)
            setQuiz(form, right ? QStringLiteral("0,02") : QString(), QStringLiteral("0,5"),
                    QStringLiteral("0,4"), QStringLiteral("10"));
        else
            setResistance(form, QStringLiteral("0,5"), QStringLiteral("10"),
                          right ? QStringLiteral("20") : QStringLiteral("21"));
    };
    PaletteSpy spy(verdict);

    setAnswers(false);
    QTest::mouseClick(check, Qt::LeftButton);
    // Exactly one change is expected for each click, so a passing step through another colour
    // would fail here.
    QCOMPARE(spy.seen.size(), 1);
    QCOMPARE(spy.seen[0].first, kRed);
    QCOMPARE(spy.seen[0].second, QString()); // the caption had not been written yet
    QCOMPARE(verdict->text(), kWrong);

    // Without this the entry from the first click would still be counted and the size below would
    // be 2.
    spy.seen.clear();
    setAnswers(true);
    QTest::mouseClick(check, Qt::LeftButton);
    QCOMPARE(spy.seen.size(), 1);
    QCOMPARE(spy.seen[0].first, kGreen);
    // At this moment the label is already green but still says the old word, which is the mark of
    // colour before caption.
    QCOMPARE(spy.seen[0].second, kWrong);
    QCOMPARE(verdict->text(), kRight);
}

void TestAnswerFields::quizReset()
{
    Lab lab;
    TForm1 *form = lab.form.get();
    QVERIFY(showExperiment(form));
    setQuiz(form, QStringLiteral("0,02"), QStringLiteral("0,5"), QStringLiteral("0,4"), QStringLiteral("10"));
    // Belongs to the resistance group and is filled only to show that the quiz reset does not
    // reach it.
    form->Edit1->setText(QStringLiteral("0,5"));
    QTest::mouseClick(form->Button6, Qt::LeftButton);
    QCOMPARE(form->Lbl_prav->text(), kRight);

    // The caption is checked before the click, so that a failure further down is known to come
    // from the button labelled as the reset.
    QCOMPARE(form->Button7->text(), QStringLiteral("Сброс"));
    QTest::mouseClick(form->Button7, Qt::LeftButton);
    for (const QLineEdit *e : {form->Ed_c_a, form->Ed_pred_a, form->Ed_c_v, form->Ed_pred_v})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QCOMPARE(form->Lbl_prav->text(), QString());
    QCOMPARE(colourOf(form->Lbl_prav), kGreen);
    QCOMPARE(form->Edit1->text(), QStringLiteral("0,5")); // the other group is left alone

    // The next verdict comes in its own colour.
    QTest::mouseClick(form->Button6, Qt::LeftButton);
    // The emptied fields are checked as an ordinary wrong set, so the verdict must turn from green
    // to red and not stay blank.
    QCOMPARE(form->Lbl_prav->text(), kWrong);
    QCOMPARE(colourOf(form->Lbl_prav), kRed);
}

// The mirror of quizReset: Button9 has to clear its own three fields and its own verdict, while a
// quiz answer stays where it was.
void TestAnswerFields::resistanceReset()
{
    Lab lab;
    TForm1 *form = lab.form.get();
    QVERIFY(showExperiment(form));
    setResistance(form, QStringLiteral("0,5"), QStringLiteral("10"), QStringLiteral("20"));
    form->Ed_c_a->setText(QStringLiteral("0,02"));
    QTest::mouseClick(form->Button8, Qt::LeftButton);
    QCOMPARE(form->Lbl_prav_r->text(), kRight);

    QCOMPARE(form->Button9->text(), QStringLiteral("Сброс"));
    QTest::mouseClick(form->Button9, Qt::LeftButton);
    for (const QLineEdit *e : {form->Edit1, form->Edit2, form->Edit3})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QCOMPARE(form->Lbl_prav_r->text(), QString());
    QCOMPARE(colourOf(form->Lbl_prav_r), kGreen);
    QCOMPARE(form->Ed_c_a->text(), QStringLiteral("0,02"));
}

// The result is voltage divided by current, and the third field must match it as text: 20 is right
// for 10 / 0,5, but 20,0 and " 20" are not. Current and voltage are read as numbers, so blanks
// around 0,5 do no harm.
void TestAnswerFields::resistance_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("voltage");
    QTest::addColumn<QString>("resistance");
    QTest::addColumn<bool>("priorRight"); // the verdict shown before this check
    QTest::addColumn<QString>("verdict"); // empty: the verdict stays as it was
    QTest::addColumn<QString>("error");   // what the error box shows, or empty

    const QString none;
    QTest::newRow("0,5 10 20") << "0,5" << "10" << "20" << false << kRight << none;
    QTest::newRow("20,0") << "0,5" << "10" << "20,0" << true << kWrong << none;
    QTest::newRow("020") << "0,3" << "6" << "020" << true << kWrong << none;
    QTest::newRow("0,3 6 20") << "0,3" << "6" << "20" << false << kRight << none;
    QTest::newRow("0,4 8 20") << "0,4" << "8" << "20" << false << kRight << none;
    // 1 / 3 has no finite decimal form, so the right answer is the text with fifteen threes; a
    // shorter rounding, as in the next row, is wrong.
    QTest::newRow("3 1 fifteen threes") << "3" << "1" << "0,333333333333333" << false << kRight << none;
    QTest::newRow("3 1 0,33") << "3" << "1" << "0,33" << true << kWrong << none;
    QTest::newRow("2 10 5, no bench reading") << "2" << "10" << "5" << false << kRight << none;
    // An empty resistance is a wrong answer, but an empty current or voltage stops the check
    // before any verdict. The rows after this one try that with both earlier verdicts, to show
    // that neither is touched.
    QTest::newRow("resistance empty") << "0,5" << "10" << "" << true << kWrong << none;
    QTest::newRow("current empty keeps green") << "" << "10" << "20" << true << none << none;
    QTest::newRow("voltage empty keeps green") << "0,5" << "" << "20" << true << none << none;
    QTest::newRow("current empty keeps red") << "" << "10" << "20" << false << none << none;
    // A nonzero voltage over zero and zero over zero give different messages. A lone comma is read
    // as zero and so ends like the first case.
    QTest::newRow("zero current")
        << "0" << "10" << "20" << true << none << "Floating point division by zero.";
    QTest::newRow("lone comma current")
        << "," << "10" << "20" << false << none << "Floating point division by zero.";
    QTest::newRow("both zero") << "0" << "0" << "20" << true << none << "Invalid floating point operation.";
    // The quoted input stands between U+2068 and U+2069, the invisible Unicode marks that isolate
    // text of unknown direction. They are part of the message and have to match too.
    QTest::newRow("abc pasted into the current")
        << "abc" << "10" << "20" << true << none << "'\u2068abc\u2069' is not a valid floating point value.";
    // Only a truly empty field is skipped. One blank counts as input, goes on to be read as a
    // number and fails there.
    QTest::newRow("a blank current is read, not skipped")
        << " " << "10" << "20" << true << none << "'\u2068 \u2069' is not a valid floating point value.";
    QTest::newRow("voltage unreadable")
        << "0,5" << "1,,0" << "20" << false << none << "'\u20681,,0\u2069' is not a valid floating point value.";
    // The current is read first, so its text is the one quoted and the voltage is never reported:
    // one click, one error box.
    QTest::newRow("both unreadable: the current is quoted")
        << "x" << "y" << "20" << true << none << "'\u2068x\u2069' is not a valid floating point value.";
    QTest::newRow("full stop is not the separator")
        << "0.5" << "10" << "20" << true << none << "'\u20680.5\u2069' is not a valid floating point value.";
    // A 1 followed by 310 zeros is 1e310, while the largest double is about 1.8e308.
    QTest::newRow("voltage beyond double")
        << "1" << QString(u'1') + QString(310, u'0') << "20" << true << none << "Floating point overflow.";
    QTest::newRow("-0,5 10 -20") << "-0,5" << "10" << "-20" << false << kRight << none;
    QTest::newRow("blanks around 0,5") << " 0,5 " << "10" << "20" << false << kRight << none;
    QTest::newRow("resistance with a leading blank") << "0,5" << "10" << " 20" << true << kWrong << none;
}

void TestAnswerFields::resistance()
{
    QFETCH(QString, current);
    QFETCH(QString, voltage);
    QFETCH(QString, resistance);
    QFETCH(bool, priorRight);
    QFETCH(QString, verdict);
    QFETCH(QString, error);

    Lab lab;
    TForm1 *form = lab.form.get();
    QVERIFY(showExperiment(form));
    // Brings the label to the verdict the row asks for, so that "stays as it was" can be told from
    // "was set again".
    setResistance(form, QStringLiteral("0,5"), QStringLiteral("10"),
                  priorRight ? QStringLiteral("20") : QStringLiteral("21"));
    QTest::mouseClick(form->Button8, Qt::LeftButton);
    QCOMPARE(form->Lbl_prav_r->text(), priorRight ? kRight : kWrong);

    // Pasted text arrives as setText does it.
    setResistance(form, current, voltage, resistance);
    QTest::mouseClick(form->Button8, Qt::LeftButton);

    if (error.isEmpty()) {
        QCOMPARE(lab.reporter.texts, QStringList());
    } else {
        // Comparing whole lists also proves that the box came up exactly once.
        QCOMPARE(lab.reporter.texts, QStringList{error});
        QCOMPARE(lab.reporter.captions, QStringList{QCoreApplication::applicationName()});
    }
    // An empty verdict in the table means no change. For "zero current", priorRight is true, so
    // the expected caption is still kRight and the colour below must be green.
    const QString shown = verdict.isEmpty() ? (priorRight ? kRight : kWrong) : verdict;
    QCOMPARE(form->Lbl_prav_r->text(), shown);
    QCOMPARE(colourOf(form->Lbl_prav_r), shown == kRight ? kGreen : kRed);
    QCOMPARE(form->Edit1->text(), current);
    QCOMPARE(form->Edit2->text(), voltage);
    QCOMPARE(form->Edit3->text(), resistance);
}

void TestAnswerFields::typedCyrillicReachesAPlainField()
{
    // The filter's table below would prove nothing if the Cyrillic keys
    // carried no text.
    QLineEdit plain;
    plain.show();
    QVERIFY(QTest::qWaitForWindowActive(&plain));
    play(&plain, QStringLiteral("а1."));
    // The full stop stays a full stop in a plain QLineEdit; turning it into a comma is therefore
    // the work of the answer fields and not of the typing helper.
    QCOMPARE(plain.text(), QStringLiteral("а1."));
}

void TestAnswerFields::entryFilter_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text");

    // Typed keys and input-method text are filtered down to digits and one comma, a full stop
    // counting as a comma; set, inserted and pasted text goes in as it is. A comma is refused if
    // the field already has one, even inside the selection: in "0,5{S-Home}," the refused key
    // leaves the selected 0,5 standing, whereas 7 replaces it.
    const struct {
        const char *name, *script, *text;
    } rows[] = {
        {"full stop becomes a comma", "1.5", "1,5"},
        {"second comma discarded", "1,,5", "1,5"},
        {"full stop into 1,5", "1,5.", "1,5"},
        {"comma first", ",5", ",5"},
        {"comma last", "5,", "5,"},
        {"leading zeros", "007", "007"},
        {"no length limit", "12345678901234567890123456789", "12345678901234567890123456789"},
        {"Latin letters and E", "abcE", ""},
        {"e between digits", "1e5", "15"},
        {"Cyrillic letters", "абв", ""},
        {"signs", "+-", ""},
        {"blank", " ", ""},
        {"Enter and Escape", "1{Ret}{Esc}2", "12"},
        {"Ctrl+B", "1{C-b}2", "12"},
        {"backspace removes the comma, a comma again", "1,{BS},5", "1,5"},
        {"backspace inside, a comma again", "1,5{Left}{BS},", "1,5"},
        {"Delete removes the comma, a comma again", ",5{Home}{Del},", ",5"},
        {"Delete inside, a comma again", "1,5{Home}{Right}{Del},", "1,5"},
        {"Left", "12{Left}3", "132"},
        {"Home", "12{Home}3", "312"},
        {"End", "12{Home}{End}3", "123"},
        {"Right", "12{Home}{Right}3", "132"},
        {"Shift+Left selection", "123{S-Left}{S-Left}4", "14"},
        {"0,5 selected, comma", "0,5{S-Home},", "0,5"},
        {"0,5 selected, full stop", "0,5{S-Home}.", "0,5"},
        {"0,5 selected, 7", "0,5{S-Home}7", "7"},
        {"Ctrl+A then comma", "0,5{C-a},", "0,5"},
        {"Ctrl+A then 7", "0,5{C-a}7", "7"},
        {"comma set by paste, then typed", "{set:1,2},", "1,2"},
        {"comma inserted, then typed", "{ins:1,2}{End},", "1,2"},
        {"second comma by paste", "1,{ins:,}5", "1,,5"},
        {"second comma by setText", "{set:1,2}{set:1,,2}", "1,,2"},
        {"clipboard paste is not filtered", "1,{paste:,a }", "1,,a "},
        {"input method 1.5", "{im:1.5}", "1,5"},
        {"input method а1", "{im:а1}", "1"},
        {"input method comma after a typed one", "1,{im:,5}", "1,5"},
    };
    // One field from each group, as both must filter alike. The row name is built from both parts,
    // for example "Edit3: Left".
    for (const char *field : {"Ed_c_a", "Edit3"})
        for (const auto &r : rows)
            QTest::addRow("%s: %s", field, r.name)
                << QString::fromLatin1(field) << QString::fromUtf8(r.script) << QString::fromUtf8(r.text);
}

void TestAnswerFields::entryFilter()
{
    QFETCH(QString, field);
    QFETCH(QString, script);
    QFETCH(QString, text);

    Lab lab;
    TForm1 *form = lab.form.get();
    QVERIFY(showExperiment(form));
    // Null if no child has both this name and this type, so the next line also proves that the
    // field is an EntryEdit and not a plain line edit.
    auto *edit = form->findChild<EntryEdit *>(field);
    QVERIFY(edit);
    edit->setFocus();
    // Focus may arrive only after events have been handled, so it is polled for and not read once.
    QTRY_VERIFY(edit->hasFocus());

    play(edit, script);
    QCOMPARE(edit->text(), text);
    // Refused keys are dropped silently; none of them may bring up an error box.
    QVERIFY(lab.reporter.texts.isEmpty());
}

void TestAnswerFields::localeMend_data()
{
    QTest::addColumn<QString>("qtLocale");
    QTest::addColumn<QByteArray>("cLocale");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("voltage");
    QTest::addColumn<QString>("resistance");
    // Qt's default locale and that of the C library are set apart from each other, since number
    // code may follow either one. The answers use a comma in all three pairs, also where the
    // locale's own separator is a full stop.
    const struct {
        const char *qt, *c;
    } locales[] = {{"en_US", "C"}, {"de_DE", "C"}, {"de_DE", "de_DE.UTF-8"}};
    for (const auto &l : locales) {
        QTest::addRow("%s, C library %s: 0,5 10 20", l.qt, l.c)
            << l.qt << QByteArray(l.c) << "0,5" << "10" << "20";
        QTest::addRow("%s, C library %s: 3 1 fifteen threes", l.qt, l.c)
            << l.qt << QByteArray(l.c) << "3" << "1" << "0,333333333333333";
    }
}

void TestAnswerFields::localeMend()
{
    QFETCH(QString, qtLocale);
    QFETCH(QByteArray, cLocale);
    QFETCH(QString, current);
    QFETCH(QString, voltage);
    QFETCH(QString, resistance);

    // Must come before the first setlocale call to save the old state, and before the Lab so that
    // it is destroyed after it: the window lives its whole life under the test's locales.
    const LocaleGuard guard;
    // setlocale returns null and changes nothing if the system lacks the locale. Only this row is
    // skipped then, as the machine and not the program is at fault.
    if (!std::setlocale(LC_ALL, cLocale.constData()))
        QSKIP(qPrintable(QLatin1String("locale not installed: ") + QLatin1String(cLocale)));
    // Set before the window is built, so that whatever it takes from the default locale at start
    // is taken from this one.
    QLocale::setDefault(QLocale(qtLocale));
    // Confirms that the row has the separator it is meant to try; a locale name Qt does not know
    // would fall back to another one.
    QCOMPARE(QLocale().decimalPoint(), qtLocale == u"en_US" ? QStringLiteral(".") : QStringLiteral(","));

    Lab lab;
    TForm1 *form = lab.form.get();
    QVERIFY(showExperiment(form));
    // Here the numbers are typed key by key, not set, so the filter's choice of separator is tried
    // under each locale as well as the calculation.
    for (auto [edit, typed] : {std::pair{form->Edit1, current}, {form->Edit2, voltage}, {form->Edit3, resistance}}) {
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        play(edit, typed);
        QCOMPARE(edit->text(), typed);
    }
    QTest::mouseClick(form->Button8, Qt::LeftButton);
    QCOMPARE(lab.reporter.texts, QStringList());
    QCOMPARE(form->Lbl_prav_r->text(), kRight);
    QCOMPARE(colourOf(form->Lbl_prav_r), kGreen);
}

void TestAnswerFields::longTextDrawnAsItsVisiblePart_data()
{
    QTest::addColumn<qsizetype>("cursor"); // counted from the end, -1: at the start
    QTest::addColumn<qsizetype>("length");
    // The longest text a field holds: 64 KB.
    QTest::newRow("cursor at the end of a paste") << qsizetype(0) << qsizetype(65536);
    QTest::newRow("cursor at the start") << qsizetype(-1) << qsizetype(65536);
    QTest::newRow("cursor inside") << qsizetype(12345) << qsizetype(65536);
    // The shortest text tried is kLongText itself, to pin the limit exactly; the other rows are
    // far beyond it.
    QTest::newRow("just long enough") << qsizetype(0) << EntryEdit::kLongText;
}

// A long paste is drawn from the text round the cursor alone: the
// field looks exactly as a plain line edit holding only that part of it, and
// still holds the whole text.
void TestAnswerFields::longTextDrawnAsItsVisiblePart()
{
    QFETCH(qsizetype, cursor);
    QFETCH(qsizetype, length);
    // The running number makes the stretches differ ("0,5 В 0 0,5 В 1 ..."), so a field that drew
    // the wrong part of the text would not match by chance.
    QString text;
    for (int i = 0; text.size() < length; ++i)
        text += QStringLiteral("0,5 В %1 ").arg(i);
    text.truncate(length);
    // Turns the distance from the end into a position: 12345 gives 65536 - 12345 = 53191, and -1
    // gives 0.
    const qsizetype at = cursor < 0 ? 0 : length - cursor;

    QWidget window;
    EntryEdit field(&window);
    QLineEdit plain(&window);
    // Font and size have to be the same on both, since the pictures are compared pixel by pixel.
    for (QLineEdit *e : {static_cast<QLineEdit *>(&field), &plain}) {
        e->setFont(QFont(QStringLiteral("Liberation Sans"), 10));
        e->resize(100, 21);
    }
    field.setText(text);
    field.setCursorPosition(int(at));
    QCOMPARE(field.text().size(), length);
    // Far more than the field can show on either side of the cursor.
    const qsizetype from = std::max<qsizetype>(0, at - 256);
    // With the cursor at 53191 the part runs from 52935 to 53447. At either end of the text it is
    // cut to what exists, for example 0 to 256 when the cursor is at the start.
    const qsizetype to = std::min<qsizetype>(length, at + 256);
    plain.setText(text.mid(from, to - from));
    // The same place in the text, counted from the start of the part: 53191 - 52935 = 256.
    plain.setCursorPosition(int(at - from));
    QCOMPARE(field.grab().toImage(), plain.grab().toImage());
}

void TestAnswerFields::pasteCutToWhatAFieldHolds_data()
{
    QTest::addColumn<QString>("before");
    // -1 stands for the whole text being selected; other values are cursor positions.
    QTest::addColumn<int>("cursor");
    QTest::addColumn<qsizetype>("pasted");
    QTest::addColumn<QString>("after"); // what the field then holds, with x for each pasted character kept

    // 64 KB is 65536 characters.
    QTest::newRow("just fits") << QString() << 0 << qsizetype(65536) << QString(65536, u'x');
    QTest::newRow("one too many") << QString() << 0 << qsizetype(65537) << QString(65536, u'x');
    QTest::newRow("10 MB") << QString() << 0 << qsizetype(10 * 1000 * 1000) << QString(65536, u'x');
    // The three characters already there leave room for 65536 - 3 = 65533. They go in at the
    // cursor after the 0, and the ",5" behind it must survive.
    QTest::newRow("inside an answer") << QStringLiteral("0,5") << 1 << qsizetype(100 * 1000)
                                      << QStringLiteral("0") + QString(65533, u'x') + QStringLiteral(",5");
    // The selected text is replaced, so its room counts as free: 65536 characters fit here, not
    // 65533.
    QTest::newRow("over a selection of all") << QStringLiteral("0,5") << -1 << qsizetype(70000)
                                             << QString(65536, u'x');
    // No room is left, so the paste must change nothing, neither at the cursor nor at the end.
    QTest::newRow("into a full field") << QString(65536, u'7') << 100 << qsizetype(5) << QString(65536, u'7');
}

// What is pasted beyond what a field holds is left out, wherever it goes in;
// the field then takes no more typing either.
void TestAnswerFields::pasteCutToWhatAFieldHolds()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(qsizetype, pasted);
    QFETCH(QString, after);

    Lab lab;
    TForm1 *form = lab.form.get();
    QVERIFY(showExperiment(form));
    form->Edit1->setFocus();
    QTRY_VERIFY(form->Edit1->hasFocus());
    form->Edit1->setText(before);
    if (cursor < 0)
        form->Edit1->selectAll();
    else
        form->Edit1->setCursorPosition(cursor);
    QGuiApplication::clipboard()->setText(QString(pasted, u'x'));
    // Sends whichever keys the platform uses for paste, so the text takes the path of a pupil's
    // paste and not that of setText.
    QTest::keySequence(form->Edit1, QKeySequence::Paste);
    QVERIFY(form->Edit1->text() == after); // QCOMPARE would print 64 KB
    // A digit the filter lets through, so only the length limit can keep it out.
    QTest::keyClick(form->Edit1, Qt::Key_5);
    QCOMPARE(form->Edit1->text().size(), after.size() == 65536 ? 65536 : after.size() + 1);
}

QTEST_MAIN(TestAnswerFields)
#include "test_answer_fields.moc"
