// When a window manager counts as running: the root's
// _NET_SUPPORTING_WM_CHECK names a live window whose own property names it.

#include "platform/window_manager.h"

#include <QTest>

#include <optional>

using Window = std::optional<std::uint32_t>;
Q_DECLARE_METATYPE(Window)

class TestWindowManager : public QObject {
    Q_OBJECT
private slots:
    void check_data()
    {
        QTest::addColumn<Window>("onRoot");
        QTest::addColumn<Window>("onNamed");
        QTest::addColumn<bool>("runs");
        QTest::newRow("names itself") << Window(0x400001) << Window(0x400001) << true;
        QTest::newRow("nothing on the root") << Window() << Window() << false;
        // A window manager that died: the window it named is gone.
        QTest::newRow("the named window gone") << Window(0x400001) << Window() << false;
        // Written by another client on a window of its own, or on the root.
        QTest::newRow("names another") << Window(0x400001) << Window(0x600002) << false;
        QTest::newRow("window 0") << Window(0) << Window(0) << false;
    }

    void check()
    {
        QFETCH(Window, onRoot);
        QFETCH(Window, onNamed);
        QFETCH(bool, runs);
        QCOMPARE(display::supportingCheckHolds(onRoot, onNamed), runs);
    }
};

QTEST_APPLESS_MAIN(TestWindowManager)
#include "test_window_manager.moc"
