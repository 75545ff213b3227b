// What the start says when there is no display to draw on, in both of the
// languages --help speaks.

#include "start/display_messages.h"

#include <QTest>

class TestDisplayMessages : public QObject {
    Q_OBJECT

private slots:
    void cannotOpen_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");
        QTest::newRow("Russian, a name") << false << ":979" << "ohmlab: не удаётся открыть дисплей :979\n";
        // An empty name brings a different sentence, one that blames the DISPLAY variable, not the
        // same sentence with a gap in it.
        QTest::newRow("Russian, none named")
            << false << "" << "ohmlab: не удаётся открыть дисплей: переменная DISPLAY не задана\n";
        QTest::newRow("English, a name") << true << "school-pc:2.0" << "ohmlab: cannot open display school-pc:2.0\n";
        QTest::newRow("English, none named") << true << "" << "ohmlab: cannot open a display: DISPLAY is not set\n";
    }

    void cannotOpen()
    {
        QFETCH(bool, english);
        QFETCH(QString, name);
        QFETCH(QString, line);
        // The whole text is compared, so the "ohmlab: " in front and the newline at the end belong
        // to what must not change.
        QCOMPARE(QString::fromStdString(app::cannotOpenDisplayText(english, name.toStdString())), line);
    }
};

// No application object is made here: the text has to come out without one, as there is no display
// to start on.
QTEST_APPLESS_MAIN(TestDisplayMessages)

#include "test_display_messages.moc"
