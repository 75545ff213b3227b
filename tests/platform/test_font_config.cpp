// The font configuration read ahead: on a thread of its own, and over once
// wait() returns or the reading is destroyed, so that the environment may
// change then.

#include "platform/font_config.h"

#include <QTest>

#include <atomic>
#include <future>
#include <thread>

class TestFontConfig : public QObject {
    Q_OBJECT

private slots:
    void readsOnAThreadOfItsOwn()
    {
        std::thread::id reader;
        app::FontConfigReading reading([&reader] { reader = std::this_thread::get_id(); });
        reading.wait();
        QVERIFY(reader != std::thread::id());
        QVERIFY(reader != std::this_thread::get_id());
    }

    void waitReturnsOnceTheReadingHasEnded()
    {
        std::promise<void> go;
        std::shared_future<void> released = go.get_future().share();
        std::atomic<bool> ended = false;
        app::FontConfigReading reading([released, &ended] {
            released.wait();
            ended = true;
        });
        QVERIFY(!ended); // held until released
        go.set_value();
        reading.wait();
        QVERIFY(ended);
        reading.wait(); // a second wait has nothing left to wait for
    }

    void destroyingWaits()
    {
        std::promise<void> go;
        std::shared_future<void> released = go.get_future().share();
        std::atomic<bool> ended = false;
        {
            app::FontConfigReading reading([released, &ended] {
                released.wait();
                ended = true;
            });
            go.set_value();
        }
        QVERIFY(ended);
    }
};

QTEST_GUILESS_MAIN(TestFontConfig)
#include "test_font_config.moc"
