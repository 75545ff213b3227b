// The error box: its text rule, its caption, and the two nets that bring an
// exception to it (a handler's guard and the application's notify()).
// Built on app::LabApplication, as the program is, so main() is our own.
#include "tests/support/lab_fixture.h"

#include "app/entry_edit.h"
#include "app/error_text.h"

#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

using testing_support::Lab;
using testing_support::RecordingReporter;

namespace {

// A display that cannot be switched.
class BusyDisplay final : public display::DisplayMode {
public:
    // failureInsideFormCreate() expects these numbers in saved_width and saved_height, so the size
    // stays readable although setSize() throws.
    display::ScreenSize screenSize() const override { return {1280, 1024}; }
    void setSize(quint16, quint16) override { throw std::runtime_error("Display busy"); }
};

// Throws from inside event delivery, where no handler's guard stands between the exception and
// notify(). Only QEvent::User throws; other events take QObject's usual path.
class ThrowingObject final : public QObject {
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("Event failed");
        return QObject::event(e);
    }
};

// Quits `loop` when its event arrives, proving the loop got that far.
class Finisher final : public QObject {
public:
    // Only a reference is kept, so the loop has to outlive this object; notifyNet() declares the
    // loop first for that reason.
    explicit Finisher(QEventLoop &loop) : m_loop(loop) {}
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        reached = true;
        // quit() without an argument makes exec() return 0, the value notifyNet() compares.
        m_loop.quit();
        return true;
    }
    bool reached = false;

private:
    QEventLoop &m_loop;
};

} // namespace

class TestErrorBox : public QObject {
    Q_OBJECT

private slots:
    void fullStopRule_data();
    void fullStopRule();

    void handlerErrorIsShownAndTheProgramGoesOn();
    void failureInsideFormCreate();
    void notifyNet();
};

void TestErrorBox::fullStopRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // The rows lie on both sides of the full stop in character order. A message ending in a digit,
    // a question mark or a letter, which come after it, gains a full stop; one ending in a blank,
    // an exclamation mark, a comma, a hyphen or the full stop itself stays as it is. An empty
    // message has no last character and stays empty.
    QTest::newRow("letter") << "Floating point overflow" << "Floating point overflow.";
    QTest::newRow("digit") << "Error 42" << "Error 42.";
    QTest::newRow("question mark") << "Why?" << "Why?.";
    QTest::newRow("Cyrillic letter") << "Ошибка" << "Ошибка.";
    QTest::newRow("quote") << "'abc' is not a valid floating point value"
                           << "'abc' is not a valid floating point value.";
    QTest::newRow("full stop") << "Done." << "Done.";
    QTest::newRow("exclamation mark") << "Stop!" << "Stop!";
    QTest::newRow("comma") << "Wait," << "Wait,";
    QTest::newRow("blank") << "Wait " << "Wait ";
    QTest::newRow("hyphen") << "Wait -" << "Wait -";
    QTest::newRow("empty") << "" << "";
}

void TestErrorBox::fullStopRule()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(app::errorBoxText(message), shown);
}

void TestErrorBox::handlerErrorIsShownAndTheProgramGoesOn()
{
    Lab lab;
    TForm1 *form = lab.form.get();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    // A current of 0 with a voltage of 10 makes the resistance check divide by zero.
    form->Edit1->setText(QStringLiteral("0"));
    form->Edit2->setText(QStringLiteral("10"));
    form->Edit3->setText(QStringLiteral("20"));
    QTest::mouseClick(form->Button8, Qt::LeftButton);

    // Comparing the whole list also proves that the error was reported once and not twice.
    QCOMPARE(lab.reporter.texts, QStringList{QStringLiteral("Floating point division by zero.")});
    QCOMPARE(lab.reporter.captions, QStringList{QCoreApplication::applicationName()});
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Ohmlab"));

    // The next click works as usual.
    form->Edit1->setText(QStringLiteral("0,5"));
    // Now 10 / 0.5 = 20 matches the resistance still standing in Edit3; the comma is read as the
    // decimal separator.
    QTest::mouseClick(form->Button8, Qt::LeftButton);
    QCOMPARE(form->Lbl_prav_r->text(), QStringLiteral("Правильно"));
    QCOMPARE(lab.reporter.texts.size(), 1);
}

void TestErrorBox::failureInsideFormCreate()
{
    RecordingReporter reporter;
    BusyDisplay display;
    app::LabApplication::resetTerminating();
    {
        // The inner scope destroys the form while reporter and display are still alive, because
        // its destruction calls the display once more and the second message is compared after the
        // closing brace.
        TForm1 form(display);
        QCOMPARE(reporter.texts, QStringList{QStringLiteral("Display busy.")});
        QCOMPARE(reporter.captions, QStringList{QCoreApplication::applicationName()});
        QCOMPARE(form.saved_width, quint16(1280));
        QCOMPARE(form.saved_height, quint16(1024));

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        QVERIFY(!form.P1->isVisible());
        QVERIFY(!form.P2->isVisible());
        QVERIFY(form.P3->isVisible());
        QTest::mouseClick(form.Button7, Qt::LeftButton);
        QCOMPARE(form.Ed_c_a->text(), QString());
        QTest::mouseClick(form.Button6, Qt::LeftButton);
        // Empty fields are judged wrong without raising an error, so the count below is still 1.
        QCOMPARE(form.Lbl_prav->text(), QStringLiteral("Неправильно"));
        QCOMPARE(reporter.texts.size(), 1);
    }
    // Setting the size back fails the same way, and is shown the same way.
    QCOMPARE(reporter.texts, QStringList({QStringLiteral("Display busy."), QStringLiteral("Display busy.")}));
}

void TestErrorBox::notifyNet()
{
    RecordingReporter reporter;
    ThrowingObject thrower;

    QEvent direct(QEvent::User);
    // sendEvent() delivers at once through notify() and does not take the event over, so it may
    // live on the stack. The false is what notify() answers after catching the exception.
    QCOMPARE(QCoreApplication::sendEvent(&thrower, &direct), false);
    QCOMPARE(reporter.texts, QStringList{QStringLiteral("Event failed.")});
    QCOMPARE(reporter.captions, QStringList{QCoreApplication::applicationName()});

    // Inside a running loop: the loop carries on to the next event.
    QEventLoop loop;
    Finisher finisher(loop);
    // Posted events of equal priority arrive in the order they were posted, so the throwing one
    // comes first and reaching the finisher proves that the loop survived it. The queue owns and
    // deletes these events, hence the new.
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&finisher, new QEvent(QEvent::User));
    QCOMPARE(loop.exec(), 0);
    QVERIFY(finisher.reached);
    QCOMPARE(reporter.texts.size(), 2);
    QCOMPARE(reporter.texts.last(), QStringLiteral("Event failed."));
}

// QTEST_MAIN would make a plain QApplication, without the notify() that notifyNet() relies on. The
// application name is set before the tests run because they compare it with the captions.
int main(int argc, char **argv)
{
    app::LabApplication application(argc, argv);
    application.setApplicationName(app::applicationTitle());
    TestErrorBox test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_error_box.moc"
