// What the lab reads of the display before the toolkit starts.

#include "platform/start_display.h"

#include <QTest>

// Feeds X resource text to display::xftDpi row by row and compares the number returned: the value
// where a line starts with Xft.dpi:, a tab and a positive whole number, and 0 in the rows that
// offer no such line.
class TestScreenReading : public QObject {
    Q_OBJECT
private slots:
    void xftDpi_data();
    void xftDpi();
};

void TestScreenReading::xftDpi_data()
{
    QTest::addColumn<QByteArray>("resources");
    QTest::addColumn<int>("dpi");
    QTest::newRow("none") << QByteArray() << 0;
    QTest::newRow("as xrdb writes it") << QByteArray("Xft.dpi:\t120\n") << 120;
    QTest::newRow("among others") << QByteArray("*customization:\t-color\nXft.dpi:\t144\nXft.hinting:\t1\n") << 144;
    QTest::newRow("last line without newline") << QByteArray("Xcursor.size:\t24\nXft.dpi:\t192") << 192;
    QTest::newRow("not a whole number") << QByteArray("Xft.dpi:\t120.5\n") << 0;
    QTest::newRow("a space instead of the tab") << QByteArray("Xft.dpi: 120\n") << 0;
    // The name has to match from the start of a line: both lines contain Xft.dpi: further in, so a
    // plain search would return 120 or 130.
    QTest::newRow("another resource's name") << QByteArray("XXft.dpi:\t120\nfoo.Xft.dpi:\t130\n") << 0;
    QTest::newRow("zero") << QByteArray("Xft.dpi:\t0\n") << 0;
    QTest::newRow("negative") << QByteArray("Xft.dpi:\t-96\n") << 0;
}

void TestScreenReading::xftDpi()
{
    QFETCH(QByteArray, resources);
    QFETCH(int, dpi);
    QCOMPARE(display::xftDpi(std::string_view(resources.constData(), std::size_t(resources.size()))), dpi);
}

QTEST_APPLESS_MAIN(TestScreenReading)
#include "test_screen_reading.moc"
