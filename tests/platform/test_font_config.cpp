// The font configuration read ahead: on a thread of its own, and over once
// wait() returns or the reading is destroyed, so that the environment may
// change then.

#include "platform/font_config.h"

#include <QTest>

#include <atomic>
#include <clocale>
#include <future>
#include <memory>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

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

    // Where the process may run on more than one processor, the reading may
    // run on all of them but one: the one its starter was on.
    void keptOffTheStartersProcessor()
    {
#ifndef __linux__
        QSKIP("only the Linux reading is placed by processor");
#else
        cpu_set_t process;
        CPU_ZERO(&process);
        QCOMPARE(sched_getaffinity(0, sizeof process, &process), 0);
        if (CPU_COUNT(&process) < 2)
            QSKIP("this process may run on one processor only");
        std::promise<void> go;
        std::shared_future<void> released = go.get_future().share();
        cpu_set_t reader;
        CPU_ZERO(&reader);
        app::FontConfigReading reading([released, &reader] {
            released.wait(); // until its place is settled
            sched_getaffinity(0, sizeof reader, &reader);
        });
        go.set_value();
        reading.wait();
        QCOMPARE(CPU_COUNT(&reader), CPU_COUNT(&process) - 1);
        cpu_set_t both;
        CPU_AND(&both, &reader, &process);
        QVERIFY(CPU_EQUAL(&both, &reader)); // none the process may not use
#endif
    }

    void waitReturnsOnceTheReadingHasEnded()
    {
        std::promise<void> go;
        std::atomic<bool> ended = false;
        const auto reading = heldReading(go.get_future().share(), ended);
        QVERIFY(!ended); // held until released
        go.set_value();
        reading->wait();
        QVERIFY(ended);
        reading->wait(); // a second wait has nothing left to wait for
    }

    void destroyingWaits()
    {
        std::promise<void> go;
        std::atomic<bool> ended = false;
        {
            const auto reading = heldReading(go.get_future().share(), ended);
            go.set_value();
        }
        QVERIFY(ended);
    }

    // The toolkit sets the locale from the environment when it starts,
    // which may be while the configuration is read: the reading sets it
    // first, before its thread starts, so that the toolkit changes nothing.
    void localeSetBeforeTheReadingStarts()
    {
#ifndef __linux__
        QSKIP("only the Linux reading reads a configuration");
#else
        const QByteArray before = std::setlocale(LC_ALL, nullptr);
        const QByteArray variable = qgetenv("LC_ALL");
        const bool wasSet = qEnvironmentVariableIsSet("LC_ALL");
        std::setlocale(LC_ALL, "C");
        qputenv("LC_ALL", "C.UTF-8"); // in every glibc
        {
            app::FontConfigReading reading;
            QCOMPARE(QByteArray(std::setlocale(LC_ALL, nullptr)), QByteArray("C.UTF-8"));
        }
        if (wasSet)
            qputenv("LC_ALL", variable);
        else
            qunsetenv("LC_ALL");
        std::setlocale(LC_ALL, before.constData());
#endif
    }

private:
    // A reading held until `released` is, which sets `ended` as it ends.
    static std::unique_ptr<app::FontConfigReading> heldReading(std::shared_future<void> released,
                                                               std::atomic<bool> &ended)
    {
        return std::make_unique<app::FontConfigReading>([released, &ended] {
            released.wait();
            ended = true;
        });
    }
};

QTEST_GUILESS_MAIN(TestFontConfig)
#include "test_font_config.moc"
