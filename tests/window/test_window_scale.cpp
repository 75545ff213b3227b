// The window's scale chosen at start, from what the display reports. Expected
// values are worked out by hand from the layout's 992 x 657 client and its
// 1008 x 695 outer size (a frame of 16 x 38 at 96 dpi).

#include "window/window_scale.h"

#include <QTest>

using app::ScreenFacts;
using app::WindowScale;

class TestWindowScale : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void asLargeAsFits_data();
    void asLargeAsFits();
    void choiceFitsTheRunningScreen_data();
    void choiceFitsTheRunningScreen();
    void centring_data();
    void centring();
    void frameCentring_data();
    void frameCentring();
    void placeInFrame_data();
    void placeInFrame();
    void deviceCentring_data();
    void deviceCentring();
};

void TestWindowScale::choice_data()
{
    QTest::addColumn<QSize>("screenNow");
    QTest::addColumn<bool>("labMode");
    QTest::addColumn<QMargins>("insets");
    QTest::addColumn<double>("desktop");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("outer");

    const QMargins none;
    // 1024 x 768 holds 1008 x 695, so 100 % fits; 125 % would need 1260 x 869.
    QTest::newRow("1280x1024 at 100 %, 1024x768 set") << QSize(1280, 1024) << true << none << 1.0
                                                      << 1.0 << QSize(992, 657) << QSize(1008, 695);
    QTest::newRow("1280x1024 at 125 %, 1024x768 set") << QSize(1280, 1024) << true << none << 1.25
                                                      << 1.0 << QSize(992, 657) << QSize(1012, 705);
    QTest::newRow("1280x1024 at 150 %, 1024x768 set") << QSize(1280, 1024) << true << none << 1.5
                                                      << 1.0 << QSize(992, 657) << QSize(1016, 714);
    QTest::newRow("1024x768 already, 125 %") << QSize(1024, 768) << true << none << 1.25
                                             << 1.0 << QSize(992, 657) << QSize(1012, 705);
    // 800 x 600: room for (800-16)/992 = 0.790 and (600-38)/657 = 0.855: 0.75.
    QTest::newRow("800x600 only, 100 %") << QSize(800, 600) << false << none << 1.0
                                         << 0.75 << QSize(744, 493) << QSize(760, 531);
    // 1024 x 600: (1024-16)/992 = 1.016, (600-38)/657 = 0.855: 0.85.
    QTest::newRow("1024x600 only, 100 %") << QSize(1024, 600) << false << none << 1.0
                                          << 0.85 << QSize(843, 558) << QSize(859, 596);
    // 1984 x 1314 and a frame of 32 x 76 fit 2048 x 1536.
    QTest::newRow("2048x1536 only, 200 %") << QSize(2048, 1536) << false << none << 2.0
                                           << 2.0 << QSize(1984, 1314) << QSize(2016, 1390);
    QTest::newRow("2048x1536 at 200 %, 1024x768 set") << QSize(2048, 1536) << true << none << 2.0
                                                      << 1.0 << QSize(992, 657) << QSize(1024, 733);
    // 150 % needs 1512 px of width; (1280-24)/992 = 1.266: 1.25.
    QTest::newRow("1280x1024 only, 150 %") << QSize(1280, 1024) << false << none << 1.5
                                           << 1.25 << QSize(1240, 821) << QSize(1264, 878);
    QTest::newRow("1280x1024 only, 125 % fits") << QSize(1280, 1024) << false << none << 1.25
                                                << 1.25 << QSize(1240, 821) << QSize(1260, 869);
    // A fractional desktop ratio that fits is kept as it is: 110 dpi.
    QTest::newRow("1920x1080 only, 110 dpi") << QSize(1920, 1080) << false << none << 110.0 / 96
                                             << 110.0 / 96 << QSize(1137, 753) << QSize(1156, 797);
    QTest::newRow("1366x768 only, 100 %") << QSize(1366, 768) << false << none << 1.0
                                          << 1.0 << QSize(992, 657) << QSize(1008, 695);
    // A 48 px panel leaves 720 rows, enough for 695.
    QTest::newRow("1024x768 with a 48 px panel") << QSize(1280, 1024) << true << QMargins(0, 0, 0, 48) << 1.0
                                                 << 1.0 << QSize(992, 657) << QSize(1008, 695);
    // A 100 px panel leaves 668 rows: (668-38)/657 = 0.959: 0.95.
    QTest::newRow("1024x768 with a 100 px panel") << QSize(1280, 1024) << true << QMargins(0, 100, 0, 0)
                                                  << 1.0 << 0.95 << QSize(942, 624) << QSize(958, 662);
    // A desktop set below 96 dpi keeps its ratio.
    QTest::newRow("1024x768 at 72 dpi") << QSize(1280, 1024) << true << none << 0.75
                                        << 0.75 << QSize(744, 493) << QSize(760, 531);
    // Nor for a desktop that asks for less: Xft.dpi 10 would give 103 x 68.
    QTest::newRow("1024x768 at 10 dpi") << QSize(1280, 1024) << true << none << 10.0 / 96
                                        << 0.5 << QSize(496, 329) << QSize(512, 367);
    QTest::newRow("1024x768 at 0,4") << QSize(1024, 768) << true << none << 0.4
                                     << 0.5 << QSize(496, 329) << QSize(512, 367);
    // Nothing fits 320 x 240; the window is not made smaller than half.
    QTest::newRow("320x240 only") << QSize(320, 240) << false << none << 1.0
                                  << 0.5 << QSize(496, 329) << QSize(512, 367);
}

void TestWindowScale::choice()
{
    QFETCH(QSize, screenNow);
    QFETCH(bool, labMode);
    QFETCH(QMargins, insets);
    QFETCH(double, desktop);
    QFETCH(double, scale);
    QFETCH(QSize, client);
    QFETCH(QSize, outer);

    const WindowScale chosen = app::chooseWindowScale(ScreenFacts{screenNow, labMode, insets, desktop});
    QCOMPARE(chosen.scale, scale);
    QCOMPARE(chosen.client, client);
    QCOMPARE(chosen.outer, outer);
}

void TestWindowScale::asLargeAsFits_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("desktop");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("outer");
    // 1,5: 1488 x 986 and a frame of 16 x 38; 1,75 would need 1150 + 38 rows.
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 1.0 << 1.5 << QSize(1504, 1024);
    // The frame at 125 % is 20 x 48: 1,5 still fits (1034 rows).
    QTest::newRow("1920x1080 at 125 %") << QSize(1920, 1080) << 1.25 << 1.5 << QSize(1508, 1034);
    // A desktop ratio between the steps that leaves no room for the next one
    // stays: at 160 % 1587 x 1051 and a frame of 26 x 61; 1,75 needs 1211 rows.
    QTest::newRow("1920x1200 at 160 %") << QSize(1920, 1200) << 1.6 << 1.6 << QSize(1613, 1112);
    QTest::newRow("1024x768") << QSize(1024, 768) << 1.0 << 1.0 << QSize(1008, 695);
    // Too small a screen is handled as ever: 0,75 on 800 x 600.
    QTest::newRow("800x600") << QSize(800, 600) << 1.0 << 0.75 << QSize(760, 531);
    // (2160 - 38) / 657 = 3,23: 3, 2976 x 1971.
    QTest::newRow("3840x2160") << QSize(3840, 2160) << 1.0 << 3.0 << QSize(2992, 2009);
}

void TestWindowScale::asLargeAsFits()
{
    QFETCH(QSize, screen);
    QFETCH(double, desktop);
    QFETCH(double, scale);
    QFETCH(QSize, outer);
    const WindowScale chosen = app::chooseWindowScale(ScreenFacts{screen, false, {}, desktop, true});
    QCOMPARE(chosen.scale, scale);
    QCOMPARE(chosen.outer, outer);
}

// Whatever the screen, the framed window fits the area it runs on, and a
// scale one step larger (up to the desktop's) would not.
void TestWindowScale::choiceFitsTheRunningScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("desktop");
    for (const QSize screen : {QSize(800, 600), QSize(1024, 600), QSize(1024, 768), QSize(1280, 720),
                               QSize(1280, 800), QSize(1366, 768), QSize(1600, 900), QSize(2560, 1440),
                               QSize(3840, 2160)})
        for (const double desktop : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0})
            QTest::addRow("%dx%d at %g", screen.width(), screen.height(), desktop) << screen << desktop;
}

void TestWindowScale::choiceFitsTheRunningScreen()
{
    QFETCH(QSize, screen);
    QFETCH(double, desktop);
    const WindowScale chosen = app::chooseWindowScale(ScreenFacts{screen, false, {}, desktop});
    QVERIFY(chosen.scale <= desktop);
    QVERIFY2(chosen.outer.width() <= screen.width() && chosen.outer.height() <= screen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(chosen.outer.width()).arg(chosen.outer.height())));
    if (chosen.scale < desktop) {
        const double larger = std::min(desktop, chosen.scale + 0.05);
        const QSize frame = app::frameAllowance(desktop);
        const QSize wider(qRound(992 * larger) + frame.width(), qRound(657 * larger) + frame.height());
        QVERIFY(wider.width() > screen.width() || wider.height() > screen.height());
    }
}

void TestWindowScale::centring_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QMargins>("insets");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("topLeft");
    // The outer 1008 x 695 centred on 1024 x 768, as the window has always stood.
    QTest::newRow("1024x768 at 1") << QSize(1024, 768) << QMargins() << 1.0 << QPoint(8, 36);
    // 2048 x 1536 device pixels at 2 are 1024 x 768 logical ones.
    QTest::newRow("2048x1536 at 2") << QSize(2048, 1536) << QMargins() << 2.0 << QPoint(8, 36);
    QTest::newRow("1280x1024 at 1.25") << QSize(1280, 1024) << QMargins() << 1.25 << QPoint(8, 62);
    // 800 x 600 at 0.75 is 1066.7 x 800 logical.
    QTest::newRow("800x600 at 0.75") << QSize(800, 600) << QMargins() << 0.75 << QPoint(29, 52);
    // A panel on top moves the area down by its height.
    QTest::newRow("1024x768, 24 px panel on top") << QSize(1024, 768) << QMargins(0, 24, 0, 0) << 1.0
                                                  << QPoint(8, 48);
    // 2560 x 1600 at 2 is 1280 x 800; a 100 px panel on the left leaves 1230 x 800 from x = 50.
    QTest::newRow("2560x1600, panel on the left, at 2")
        << QSize(2560, 1600) << QMargins(100, 0, 0, 0) << 2.0 << QPoint(50 + 111, 52);
    // Where the area is narrower than the window, its left edge is the window's.
    QTest::newRow("2048x1536, panel on the left, at 2")
        << QSize(2048, 1536) << QMargins(100, 0, 0, 0) << 2.0 << QPoint(50, 36);
    // Narrower than the window: its edge stays on the screen.
    QTest::newRow("800x600 at 1") << QSize(800, 600) << QMargins() << 1.0 << QPoint(0, 0);
}

void TestWindowScale::centring()
{
    QFETCH(QSize, screen);
    QFETCH(QMargins, insets);
    QFETCH(double, scale);
    QFETCH(QPoint, topLeft);
    QCOMPARE(app::centredPosition(screen, insets, scale), topLeft);
}

void TestWindowScale::frameCentring_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QMargins>("insets");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("topLeft");
    // openbox's frame round the 992 x 657 client: 1 px borders, an 18 px title.
    QTest::newRow("openbox on 1024x768") << QSize(1024, 768) << QMargins() << 1.0 << QSize(994, 676)
                                         << QPoint(15, 46);
    // The layout's own frame gives the place it has always had.
    QTest::newRow("the layout's frame") << QSize(1024, 768) << QMargins() << 1.0 << QSize(1008, 695)
                                        << QPoint(8, 36);
    // A frame at scale 2 (logical sizes): 2048 x 1536 is 1024 x 768 logical.
    QTest::newRow("openbox at 2") << QSize(2048, 1536) << QMargins() << 2.0 << QSize(994, 676) << QPoint(15, 46);
    // A 30 px panel at the bottom: the area is 1024 x 738.
    QTest::newRow("panel at the bottom") << QSize(1024, 768) << QMargins(0, 0, 0, 30) << 1.0 << QSize(994, 676)
                                         << QPoint(15, 31);
    // A frame wider than the screen keeps its left edge on it.
    QTest::newRow("wider than the screen") << QSize(800, 600) << QMargins() << 1.0 << QSize(994, 676)
                                           << QPoint(0, 0);
}

void TestWindowScale::frameCentring()
{
    QFETCH(QSize, screen);
    QFETCH(QMargins, insets);
    QFETCH(double, scale);
    QFETCH(QSize, outer);
    QFETCH(QPoint, topLeft);
    QCOMPARE(app::centredPosition(screen, insets, scale, outer), topLeft);
}

void TestWindowScale::placeInFrame_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QMargins>("insets");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<bool>("framed");
    QTest::addColumn<QPoint>("topLeft");
    const QSize lab(1024, 768);
    // openbox: 1 px borders and an 18 px title make 994 x 676: its frame at 15,46.
    QTest::newRow("openbox") << lab << QMargins() << 1.0 << QMargins(1, 18, 1, 1) << true << QPoint(15, 46);
    QTest::newRow("openbox at 2") << QSize(2048, 1536) << QMargins() << 2.0 << QMargins(1, 18, 1, 1) << true
                                  << QPoint(15, 46);
    // No frame: the 992 x 657 client itself centred, at (1024-992)/2, (768-657)/2.
    QTest::newRow("no frame") << lab << QMargins() << 1.0 << QMargins() << false << QPoint(16, 55);
    QTest::newRow("no frame, a panel on top") << lab << QMargins(0, 40, 0, 0) << 1.0 << QMargins() << false
                                              << QPoint(16, 40 + 35);
    // Extents another client wrote: no frame any screen holds, so the client
    // is centred as if there were none, never off the screen.
    QTest::newRow("2147483647 four times") << lab << QMargins() << 1.0
                                           << QMargins(2147483647, 2147483647, 2147483647, 2147483647) << false
                                           << QPoint(16, 55);
    QTest::newRow("65535 four times") << lab << QMargins() << 1.0 << QMargins(65535, 65535, 65535, 65535) << false
                                      << QPoint(16, 55);
    QTest::newRow("3000 on the left") << lab << QMargins() << 1.0 << QMargins(3000, 0, 0, 0) << false
                                      << QPoint(16, 55);
    // As a CARDINAL of 2^32 - 1 reads in an int.
    QTest::newRow("-1 four times") << lab << QMargins() << 1.0 << QMargins(-1, -1, -1, -1) << false << QPoint(16, 55);
    QTest::newRow("one side too large") << lab << QMargins() << 1.0 << QMargins(1, 18, 1, 112) << false
                                        << QPoint(16, 55);
    // Just fits: 992 + 32 = 1024, 657 + 111 = 768.
    QTest::newRow("a frame that just fits") << lab << QMargins() << 1.0 << QMargins(16, 100, 16, 11) << true
                                            << QPoint(0, 0);
}

void TestWindowScale::placeInFrame()
{
    QFETCH(QSize, screen);
    QFETCH(QMargins, insets);
    QFETCH(double, scale);
    QFETCH(QMargins, frame);
    QFETCH(bool, framed);
    QFETCH(QPoint, topLeft);
    const app::FramedPlace place = app::placeInFrame(screen, insets, scale, QSize(992, 657), frame);
    QCOMPARE(place.framed, framed);
    QCOMPARE(place.topLeft, topLeft);
}

void TestWindowScale::deviceCentring_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QMargins>("insets");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("topLeft");
    // The window at 0.75 on 800 x 600 with a 16 x 38 frame: 760 x 531.
    QTest::newRow("800x600") << QSize(800, 600) << QMargins() << QSize(760, 531) << QPoint(20, 34);
    // At 0.85 on 1024 x 600: 859 x 596.
    QTest::newRow("1024x600") << QSize(1024, 600) << QMargins() << QSize(859, 596) << QPoint(82, 2);
    QTest::newRow("1024x600, 24 px panel at the bottom")
        << QSize(1024, 600) << QMargins(0, 0, 0, 24) << QSize(843 + 16, 541 + 38) << QPoint(82, 0);
    QTest::newRow("too large") << QSize(800, 600) << QMargins(10, 20, 0, 0) << QSize(900, 700) << QPoint(10, 20);
}

void TestWindowScale::deviceCentring()
{
    QFETCH(QSize, screen);
    QFETCH(QMargins, insets);
    QFETCH(QSize, outer);
    QFETCH(QPoint, topLeft);
    QCOMPARE(app::centredDevicePosition(screen, insets, outer), topLeft);
}

QTEST_APPLESS_MAIN(TestWindowScale)
#include "test_window_scale.moc"
