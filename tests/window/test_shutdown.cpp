// Every way the window closes ends the program the same way, and destroying
// the window sets the saved display size back.
#include "tests/support/lab_fixture.h"

#include "platform/termination.h"

#include <QPushButton>
#include <QTest>

#include <csignal>

using testing_support::Lab;
using testing_support::sizes;

class TestShutdown : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void closing_data();
    void closing();
};

// Started as from a terminal, whatever started the test: a signal ignored
// here would stay ignored by the lab (as under nohup) and never close it.
void TestShutdown::initTestCase()
{
#ifndef Q_OS_WIN
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        std::signal(sig, SIG_DFL);
#endif
}

void TestShutdown::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("signal");
    QTest::newRow("Закрыть") << "button" << 0;
    QTest::newRow("window close") << "close" << 0;
#ifndef Q_OS_WIN
    // Windows asks a program to end through its window's messages, not
    // through signals.
    QTest::newRow("SIGTERM") << "signal" << SIGTERM;
    QTest::newRow("SIGINT") << "signal" << SIGINT;
    QTest::newRow("SIGHUP") << "signal" << SIGHUP;
    QTest::newRow("SIGQUIT") << "signal" << SIGQUIT;
#endif
}

void TestShutdown::closing()
{
    QFETCH(QString, how);
    QFETCH(int, signal);

    Lab lab;
    TForm1 *form = lab.form.get();
    form->showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(!app::LabApplication::terminating());
    QCOMPARE(sizes(lab.display.requests), QStringLiteral("1024x768"));

    if (how == u"button") {
        QCOMPARE(form->Button5->text(), QStringLiteral("Закрыть"));
        QTest::mouseClick(form->Button5, Qt::LeftButton);
    } else if (how == u"close") {
        form->close();
    } else {
        app::closeOnTerminationSignals(form);
        QCOMPARE(std::raise(signal), 0);
    }
    QTRY_VERIFY(!form->isVisible());
    QVERIFY(app::LabApplication::terminating());
    // The display stays as it is until the window is destroyed.
    QCOMPARE(sizes(lab.display.requests), QStringLiteral("1024x768"));

    lab.form.reset();
    QCOMPARE(sizes(lab.display.requests), QStringLiteral("1024x768 1280x1024"));
    QVERIFY(lab.reporter.texts.isEmpty());
}

QTEST_MAIN(TestShutdown)
#include "test_shutdown.moc"
