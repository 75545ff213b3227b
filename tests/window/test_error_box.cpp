// The error box: its text rule, its caption, and the two nets that bring an
// exception to it (a handler's guard and the application's notify()).
// Built on app::LabApplication, as the program is, so main() is our own.
#include "tests/support/lab_fixture.h"

#include "window/widgets/entry_edit.h"
#include "window/error_text.h"
#include "checks/lab_error.h"

#include <QClipboard>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QAbstractScrollArea>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <stdexcept>

using testing_support::Lab;
using testing_support::RecordingReporter;

namespace {

// A display that cannot be switched.
class BusyDisplay final : public display::DisplayMode {
public:
    // The size can be read although it cannot be set, so the form still has 1280 x 1024 to save
    // before its switch fails; failureInsideFormCreate looks for those numbers.
    display::ScreenSize screenSize() const override { return {1280, 1024}; }
    void setSize(quint16, quint16) override { throw std::runtime_error("Display busy"); }
};

// The exception leaves event() itself, with no handler's guard around it, so only the
// application's notify() stands between it and the caller. Only User events throw; the rest go to
// QObject as usual.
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
    // Keeps only a reference, so the loop must outlive this object; notifyNet declares the loop
    // first for that reason.
    explicit Finisher(QEventLoop &loop) : m_loop(loop) {}
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        // Set before quit(), and read after exec() returns: it tells a loop ended by this event
        // from one that ended in some other way.
        reached = true;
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
    void rows_data();
    void rows();
    void drawnRow_data();
    void drawnRow();

    void handlerErrorIsShownAndTheProgramGoesOn();
    void failureInsideFormCreate();
    void notifyNet();

    void boxFitsTheScreen_data();
    void boxFitsTheScreen();
    void boxBelongsToTheWindow();
    void pasteIsCutAndReported();
    void controlCharactersReachTheBox_data();
    void controlCharactersReachTheBox();
};

// A full stop is added after a letter, a digit, a question mark or a quote, so "Why?" becomes
// "Why?.". Text ending in a full stop, exclamation mark, comma, blank or hyphen stays as it is,
// and empty text stays empty.
void TestErrorBox::fullStopRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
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

using Starts = QList<qsizetype>;

// Each expected list holds the offsets, in UTF-16 units, at which rows begin. The first is 0 even
// for empty text, so there is at least one row.
void TestErrorBox::rows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");
    QTest::addColumn<Starts>("starts");
    QTest::newRow("empty") << QString() << 5 << Starts{0};
    QTest::newRow("fits one row") << QStringLiteral("abcde") << 5 << Starts{0};
    QTest::newRow("one word cut") << QStringLiteral("abcdefghijk") << 5 << Starts{0, 5, 10};
    // The blank at offset 5 is the sixth character, yet it stays at the end of the first row:
    // blanks may hang past the width, and the next row starts at the letter at 6.
    QTest::newRow("after the last blank") << QStringLiteral("ab cd efgh") << 5 << Starts{0, 6};
    QTest::newRow("blanks end rows") << QStringLiteral("0,5 В 0,5 В 0,5") << 6 << Starts{0, 6, 12};
    // A line break belongs to the row it ends. The breaks stand at 1, 3 and 4, so rows start at 2,
    // 4 and 5, and the row at 4 is the empty line, holding nothing but its own break.
    QTest::newRow("line breaks") << QStringLiteral("a\nb\n\nc") << 5 << Starts{0, 2, 4, 5};
    QTest::newRow("closing line break: no empty row") << QStringLiteral("ab\n") << 5 << Starts{0};
    // A width of 0 is taken as 1; a row that took no characters would leave the split without
    // progress.
    QTest::newRow("no row of 0 columns") << QStringLiteral("abc") << 0 << Starts{0, 1, 2};
    // U+1F600 is a surrogate pair: never split between two rows.
    QTest::newRow("surrogate pair kept whole") << QStringLiteral("abcd\U0001F600") << 5 << Starts{0, 4};
    const QChar high(char16_t(0xD83D));
    const QChar low(char16_t(0xDE00));
    // Only the middle two units form a pair, at offsets 1 and 2. The cut at 3 falls between two
    // low halves, so it splits no character and the full width of 3 is used.
    QTest::newRow("unpaired halves may part") << QString(high) + high + low + low << 3 << Starts{0, 3};
}

void TestErrorBox::rows()
{
    QFETCH(QString, text);
    QFETCH(int, columns);
    QFETCH(Starts, starts);
    // The vector is copied into a QList because QCOMPARE needs both sides to be of one type, and
    // the data column holds a QList.
    const std::vector<qsizetype> found = app::textRows(text, columns);
    QCOMPARE(Starts(found.begin(), found.end()), starts);
}

// Control characters are drawn as Unicode's control pictures, one for one, so a row keeps its
// length except for a closing line break. Codes below 0x20 map to U+2400 plus the code, as 0x1B to
// U+241B; DEL, 0x7F, has its picture apart from that run, at U+2421.
void TestErrorBox::drawnRow_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("drawn");
    QTest::newRow("plain") << QStringLiteral("0,5 В") << QStringLiteral("0,5 В");
    QTest::newRow("NUL") << QStringLiteral("0,5") + QChar(u'\0') + QStringLiteral("zzz") << QStringLiteral("0,5␀zzz");
    QTest::newRow("escape, tab, DEL") << QStringLiteral("\x1b\t\x7f") << QStringLiteral("␛␉␡");
    QTest::newRow("closing line break left out") << QStringLiteral("ab\n") << QStringLiteral("ab");
    QTest::newRow("carriage return shown") << QStringLiteral("a\rb") << QStringLiteral("a␍b");
}

void TestErrorBox::drawnRow()
{
    QFETCH(QString, row);
    QFETCH(QString, drawn);
    QCOMPARE(app::drawnRow(row), drawn);
}

// The reporter in Lab records the message instead of opening a modal box, so the click returns at
// once and the test can go on to the next one.
void TestErrorBox::handlerErrorIsShownAndTheProgramGoesOn()
{
    Lab lab;
    TForm1 *form = lab.form.get();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    // The check divides by this field: 0 raises the error, while the 0,5 typed later gives 10 /
    // 0,5 = 20, which matches the third field and is judged right.
    form->Edit1->setText(QStringLiteral("0"));
    form->Edit2->setText(QStringLiteral("10"));
    form->Edit3->setText(QStringLiteral("20"));
    QTest::mouseClick(form->Button8, Qt::LeftButton);

    QCOMPARE(lab.reporter.texts, QStringList{QStringLiteral("Floating point division by zero.")});
    QCOMPARE(lab.reporter.captions, QStringList{QCoreApplication::applicationName()});
    // Pins the name itself; the comparison above would also hold if both sides were empty.
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Ohmlab"));

    // The next click works as usual.
    form->Edit1->setText(QStringLiteral("0,5"));
    QTest::mouseClick(form->Button8, Qt::LeftButton);
    QCOMPARE(form->Lbl_prav_r->text(), QStringLiteral("Правильно"));
    QCOMPARE(lab.reporter.texts.size(), 1);
}

void TestErrorBox::failureInsideFormCreate()
{
    // Declared before the form and outside its block, so it is still there to record the second
    // error, which comes while the form is being destroyed.
    RecordingReporter reporter;
    BusyDisplay busy;
    const auto display = testing_support::LabDisplay::over(busy);
    app::LabApplication::resetTerminating();
    {
        // The display's exception is caught and reported inside the constructor. If it got out
        // there would be no form at all, and the clicks below could not be tried.
        TForm1 form(*display);
        QCOMPARE(reporter.texts, QStringList{QStringLiteral("Display busy.")});
        QCOMPARE(reporter.captions, QStringList{QCoreApplication::applicationName()});
        // The size was saved before the switch was tried, so it is held even though the switch
        // failed. Checked first because the next lines dereference it.
        QVERIFY(display->saved());
        QCOMPARE(display->saved()->size.width, quint16(1280));
        QCOMPARE(display->saved()->size.height, quint16(1024));

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        QVERIFY(!form.P1->isVisible());
        QVERIFY(!form.P2->isVisible());
        QVERIFY(form.P3->isVisible());
        QTest::mouseClick(form.Button7, Qt::LeftButton);
        // The answer field is empty here, so the next click judges an empty answer: it must come
        // out as wrong, not as one more reported error.
        QCOMPARE(form.Ed_c_a->text(), QString());
        QTest::mouseClick(form.Button6, Qt::LeftButton);
        QCOMPARE(form.Lbl_prav->text(), QStringLiteral("Неправильно"));
        QCOMPARE(reporter.texts.size(), 1);
    }
    // Setting the size back fails the same way, and is shown the same way.
    QCOMPARE(reporter.texts, QStringList({QStringLiteral("Display busy."), QStringLiteral("Display busy.")}));
}

// The same failure is sent by both routes through notify(): directly with sendEvent, then from the
// queue of a running loop.
void TestErrorBox::notifyNet()
{
    RecordingReporter reporter;
    ThrowingObject thrower;

    // sendEvent does not take the event over, so it may live on the stack; the ones given to
    // postEvent below must come from the heap, as the queue deletes them.
    QEvent direct(QEvent::User);
    // False stands for an event not handled: notify() swallowed the exception and still had to
    // return something to the sender.
    QCOMPARE(QCoreApplication::sendEvent(&thrower, &direct), false);
    QCOMPARE(reporter.texts, QStringList{QStringLiteral("Event failed.")});
    QCOMPARE(reporter.captions, QStringList{QCoreApplication::applicationName()});

    // Inside a running loop: the loop carries on to the next event.
    QEventLoop loop;
    Finisher finisher(loop);
    // Events of equal priority are delivered in the order posted, so the throwing one comes first
    // and the finisher is reached only if the loop survived it.
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&finisher, new QEvent(QEvent::User));
    QCOMPARE(loop.exec(), 0);
    QVERIFY(finisher.reached);
    // One message from the direct send and one from the loop.
    QCOMPARE(reporter.texts.size(), 2);
    QCOMPARE(reporter.texts.last(), QStringLiteral("Event failed."));
}

namespace {

// What the real message box showed, seen from a timer while it waits.
struct SeenBox {
    bool seen = false;
    QRect frame;
    QRect okButton;
    QRect screen;
    QString caption;
    QString text;
    bool textShown = false;
    bool scrolls = false;
    Qt::WindowFlags flags;
    // This pointer and the next are only compared with the form and its window handle; the box
    // they were read from is gone by then.
    QWidget *owner = nullptr;
    QWindow *transientParent = nullptr;
    bool modal = false;
    bool cameBack = false; // shown again after a window manager minimised it
};

// Reports a LabError with the given message through the real message box and returns what was on
// the screen. The report blocks in the box's own event loop, so a timer started beforehand runs
// inside that loop, reads the box and clicks OK, which lets the call return.
SeenBox showThroughTheReporter(const QString &message)
{
    SeenBox seen;
    app::ErrorReporter *const previous = app::setErrorReporter(nullptr); // the real box
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Until the box is up there may be no modal widget, or one not yet visible; the timer then
        // simply tries again 5 ms later.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before events are processed, or the timer could fire again within this very call
        // and read the box twice.
        poll.stop();
        QCoreApplication::processEvents(); // let it take its final size
        seen.seen = true;
        seen.frame = box->frameGeometry();
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        seen.okButton = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        seen.screen = box->screen()->availableGeometry();
        seen.caption = box->windowTitle();
        seen.flags = box->windowFlags();
        // The parent may be a widget inside the window, so its top-level window is what gets
        // compared.
        seen.owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        seen.transientParent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        seen.modal = box->isModal();
        // A text too long for the box's own label scrolls in a view of its own.
        if (const auto *view = box->findChild<QAbstractScrollArea *>(QStringLiteral("ohm_msgbox_text"))) {
            seen.scrolls = true;
            seen.text = view->property("text").toString();
            seen.textShown = view->isVisible() && view->height() > 0;
        } else if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            // This is the object name Qt gives the label of its own message box.
            seen.text = label->text();
            seen.textShown = label->isVisible();
        }
        // As a window manager's menu would: the box minimised, then shown again.
        box->setWindowState(box->windowState() | Qt::WindowMinimized);
        // On a timeout this macro returns from the lambda, so cameBack stays false and OK is not
        // clicked; the 20-second timer then closes the box.
        QTRY_VERIFY_WITH_TIMEOUT(!box->isMinimized() && box->isVisible(), 5000);
        seen.cameBack = !box->isMinimized() && box->isVisible();
        ok->click();
    });
    poll.start();
    // A box that never shows must not hold the test for ever.
    QTimer::singleShot(20000, [] {
        // Captures nothing, because it can still fire after this function has returned and its
        // locals are gone.
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    try {
        // Thrown and caught on the spot, since reportCurrentException needs an exception being
        // handled at the time of the call.
        throw checks::LabError(message);
    } catch (...) {
        app::reportCurrentException();
    }
    app::setErrorReporter(previous);
    return seen;
}

} // namespace

void TestErrorBox::boxFitsTheScreen_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("scrolls");
    const QString pasted(100 * 1000, u'7');
    QTest::newRow("100 KB quoted in one word")
        << QStringLiteral("'%1' is not a valid floating point value").arg(pasted) << true;
    QString words;
    // Each round adds 6 characters, so the text ends at 100,002, with a blank in every round where
    // a row may break.
    while (words.size() < 100 * 1000)
        words += QStringLiteral("0,5 В ");
    QTest::newRow("100 KB of words") << QStringLiteral("'%1' is not a valid floating point value").arg(words)
                                     << true;
    QTest::newRow("a usual message") << QStringLiteral("Floating point division by zero") << false;
    // Some ten lines of words still read as a usual message; longer ones,
    // which the label would lay out slowly, scroll though the screen holds them.
    const auto quoted = [](qsizetype characters) {
        QString words;
        while (words.size() < characters)
            words += QStringLiteral("0,5 В ");
        // The loop overshoots by up to 5 characters; cutting gives the exact length, which matters
        // for the two rows on either side of the limit: 900 quoted characters stay in the label,
        // 1,060 scroll.
        words.truncate(characters);
        return QStringLiteral("'%1' is not a valid floating point value").arg(words);
    };
    QTest::newRow("941 characters of words") << quoted(900) << false;
    QTest::newRow("1,101 characters of words") << quoted(1060) << true;
    // As a pupil's paste of a whole file would give: the box shows at once.
    QTest::newRow("3 MB quoted in one word")
        << QStringLiteral("'%1' is not a valid floating point value").arg(QString(3 * 1000 * 1000, u'5')) << true;
    QString many;
    // Each line is 8 characters with its break, so this makes 1,250,000 short rows, where the row
    // before has one unbroken word.
    while (many.size() < 10 * 1000 * 1000)
        many += QStringLiteral("0,5 В 6\n");
    QTest::newRow("10 MB of lines") << QStringLiteral("'%1' is not a valid floating point value").arg(many) << true;
    // Control characters stay in the text, and all that follows them.
    const QChar nul(u'\0');
    QTest::newRow("NUL") << QStringLiteral("'0,5") + nul + QStringLiteral("zzz' is not a valid floating point value")
                         << false;
    // The x after the 200,000 NULs shows whether the text was kept to its end.
    QTest::newRow("NUL in a long text")
        << QStringLiteral("'") + QString(200 * 1000, nul) + QStringLiteral("x' is not a valid floating point value")
        << true;
}

// The box is a dialog of the lab's window, shown or active, that cannot be
// minimised or maximised apart from it; its title and close button stay.
void TestErrorBox::boxBelongsToTheWindow()
{
    Lab lab;
    TForm1 *form = lab.form.get();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // With no active window the box cannot take its owner from the focus, and must still find the
    // form.
    for (const bool active : {true, false}) {
        if (active) {
            QApplication::setActiveWindow(form);
            QTRY_COMPARE(QApplication::activeWindow(), form);
        } else {
            QApplication::setActiveWindow(nullptr);
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(nullptr));
        }
        const SeenBox box = showThroughTheReporter(QStringLiteral("Floating point division by zero"));
        QVERIFY(box.seen);
        QCOMPARE(box.owner, static_cast<QWidget *>(form));
        // Checked by itself, because two null handles would pass the comparison that follows.
        QVERIFY(box.transientParent);
        QCOMPARE(box.transientParent, form->windowHandle());
        QVERIFY(box.modal);
        QCOMPARE(box.flags & Qt::WindowType_Mask, Qt::Dialog);
        // With this hint Qt adds no title bar buttons of its own accord, so the title and the
        // close button have to be asked for, as the next two lines check.
        QVERIFY(box.flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(box.flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(box.flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!box.flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!box.flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(box.caption, QStringLiteral("Ohmlab"));
        QVERIFY(box.cameBack);
    }
}

// Headless screens are 800 x 600: smaller than any classroom's.
void TestErrorBox::boxFitsTheScreen()
{
    QFETCH(QString, message);
    QFETCH(bool, scrolls);
    const SeenBox box = showThroughTheReporter(message);
    QVERIFY(box.seen);
    QVERIFY2(box.screen.contains(box.frame),
             qPrintable(QStringLiteral("box %1x%2 at %3,%4 on a %5x%6 screen")
                            .arg(box.frame.width()).arg(box.frame.height())
                            .arg(box.frame.x()).arg(box.frame.y())
                            .arg(box.screen.width()).arg(box.screen.height())));
    QVERIFY(box.screen.contains(box.okButton));
    QCOMPARE(box.caption, QStringLiteral("Ohmlab"));
    // The text is all there, the full stop added as for any message.
    QCOMPARE(box.text.size(), message.size() + 1);
    QVERIFY(box.text == message + u'.'); // QCOMPARE would print megabytes
    QVERIFY(box.textShown);
    QCOMPARE(box.scrolls, scrolls);
}

// Pasted into the current's field, a 100 KB text is kept as far as the field
// holds (64 KB), and the check's message quotes all that is kept.
void TestErrorBox::pasteIsCutAndReported()
{
    Lab lab;
    TForm1 *form = lab.form.get();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QString pasted;
    // Running digits rather than one repeated digit, so a piece missing from the middle or the
    // start would show in the comparison with the kept text.
    for (int i = 0; pasted.size() < 100 * 1000; ++i)
        pasted += QString::number(i % 10);
    QGuiApplication::clipboard()->setText(pasted);
    form->Edit1->setFocus();
    // Sent as the paste key, so the text goes in by the way a user's paste does, and not through
    // setText.
    QTest::keySequence(form->Edit1, QKeySequence::Paste);
    const QString kept = pasted.left(65536);
    QCOMPARE(form->Edit1->text().size(), 65536);
    QVERIFY(form->Edit1->text() == kept);

    // The other two fields hold plain numbers, so the one error expected can only come from the
    // pasted text.
    form->Edit2->setText(QStringLiteral("6"));
    form->Edit3->setText(QStringLiteral("20"));
    QTest::mouseClick(form->Button8, Qt::LeftButton);
    QCOMPARE(lab.reporter.texts.size(), 1);
    // The quoted text stands between U+2068 and U+2069, Unicode's directional isolates, which keep
    // right-to-left characters in it from reordering the rest of the sentence.
    QCOMPARE(lab.reporter.texts.front(),
             QStringLiteral("'\u2068%1\u2069' is not a valid floating point value.").arg(kept));
}

void TestErrorBox::controlCharactersReachTheBox_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("shown");
    const QChar nul(u'\0');
    QTest::newRow("NUL") << QStringLiteral("0,5") + nul + QStringLiteral("zzz")
                         << QStringLiteral("'\u20680,5") + nul + QStringLiteral("zzz\u2069' is not a valid floating point value.");
    QTest::newRow("escape and bell") << QStringLiteral("1\x1b\a")
                                     << QStringLiteral("'\u20681\x1b\a\u2069' is not a valid floating point value.");
}

// The field's text, whatever it holds, and the rest of the message.
void TestErrorBox::controlCharactersReachTheBox()
{
    QFETCH(QString, current);
    QFETCH(QString, shown);
    Lab lab;
    TForm1 *form = lab.form.get();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    form->Edit1->setText(current);
    // Shows that the field itself kept the control characters, so a loss found further down would
    // lie in the message.
    QCOMPARE(form->Edit1->text(), current);
    // The third field is left as it was: the bad current ends the check by exception, and exactly
    // one message is expected.
    form->Edit2->setText(QStringLiteral("6"));
    QTest::mouseClick(form->Button8, Qt::LeftButton);
    QCOMPARE(lab.reporter.texts, QStringList{shown});
}

int main(int argc, char **argv)
{
    app::LabApplication application(argc, argv);
    // Set before the tests run, since the box's caption is compared both with this name and with
    // the literal "Ohmlab".
    application.setApplicationName(app::applicationTitle());
    TestErrorBox test;
    // The number of failed tests becomes the exit code, so 0 means that all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "test_error_box.moc"
