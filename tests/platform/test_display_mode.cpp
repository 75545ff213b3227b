// The backend the program gets where it cannot switch the display: on the
// offscreen platform, and before there is any application object.

#include "platform/display_mode.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using display::ScreenSize;

namespace display {
// Found by QCOMPARE to print a size that differs.
char *toString(const ScreenSize &size)
{
    return QTest::toString(QStringLiteral("%1x%2").arg(size.width).arg(size.height));
}
} // namespace display

namespace {
// What a backend made before the application object reported, and whether
// setting a size then went through; filled in by main().
ScreenSize sizeWithoutApplication{1, 1};
bool createdWithoutApplication = false;
} // namespace

class TestDisplayMode : public QObject {
    Q_OBJECT

private slots:
    void withoutApplicationNothingIsKnown()
    {
        QVERIFY(createdWithoutApplication);
        QCOMPARE(sizeWithoutApplication, (ScreenSize{0, 0}));
    }

    void reportsThePrimaryScreen()
    {
        const auto mode = display::createPlatformDisplayMode();
        QVERIFY(mode);
        const QSize screen = QGuiApplication::primaryScreen()->size();
        QCOMPARE(mode->screenSize(), (ScreenSize{quint16(screen.width()), quint16(screen.height())}));
    }

    void setSizeChangesNothing_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("the lab's size") << 1024 << 768;
        QTest::newRow("a larger one") << 1280 << 1024;
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("largest") << 65535 << 65535;
    }

    void setSizeChangesNothing()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        const auto mode = display::createPlatformDisplayMode();
        const ScreenSize before = mode->screenSize();
        const QSize screenBefore = QGuiApplication::primaryScreen()->size();

        mode->setSize(quint16(width), quint16(height));
        QCoreApplication::processEvents();

        QCOMPARE(mode->screenSize(), before);
        QCOMPARE(QGuiApplication::primaryScreen()->size(), screenBefore);
    }
};

int main(int argc, char **argv)
{
    {
        const auto mode = display::createPlatformDisplayMode();
        if (mode) {
            sizeWithoutApplication = mode->screenSize();
            mode->setSize(1024, 768);
            createdWithoutApplication = true;
        }
    }
    QGuiApplication app(argc, argv);
    TestDisplayMode test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_display_mode.moc"
