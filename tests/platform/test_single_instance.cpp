// What is settled before the toolkit starts: which platform and display Qt
// will use, the key of a display, and the lock one copy holds.

#include "platform/single_instance.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::vector<char *> arguments(std::vector<std::string> &storage)
{
    std::vector<char *> argv;
    for (std::string &s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    return argv;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void firstPlatform_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("qpa");
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("desktops");
        QTest::newRow("nothing set") << QStringList() << "" << "" << "xcb" << "";
        QTest::newRow("an X session") << QStringList() << "" << "x11" << "xcb" << "";
        QTest::newRow("a Wayland session") << QStringList() << "" << "wayland" << "wayland" << "KDE:plasma";
        QTest::newRow("a Wayland session of GNOME") << QStringList() << "" << "wayland" << "xcb"
                                                    << "ubuntu:GNOME:";
        QTest::newRow("the variable") << QStringList() << "offscreen" << "" << "offscreen" << "";
        QTest::newRow("the variable wins over the session") << QStringList() << "xcb" << "wayland" << "xcb" << "";
        QTest::newRow("a list: the first") << QStringList() << "wayland;xcb" << "" << "wayland" << "";
        QTest::newRow("options cut") << QStringList() << "xcb:nograb" << "" << "xcb" << "";
        QTest::newRow("upper case") << QStringList() << "XCB" << "" << "xcb" << "";
        QTest::newRow("the argument wins") << QStringList{"-platform", "offscreen"} << "xcb" << "" << "offscreen" << "";
        QTest::newRow("two dashes") << QStringList{"--platform", "minimal"} << "" << "" << "minimal" << "";
        QTest::newRow("an argument without a value") << QStringList{"-platform"} << "" << "" << "xcb" << "";
    }

    void firstPlatform()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, qpa);
        QFETCH(QString, session);
        QFETCH(QString, platform);
        QFETCH(QString, desktops);
        std::vector<std::string> storage{"ohmlab"};
        for (const QString &a : args)
            storage.push_back(a.toStdString());
        std::vector<char *> argv = arguments(storage);
        const std::string q = qpa.toStdString();
        const std::string s = session.toStdString();
        QCOMPARE(QString::fromStdString(app::firstPlatform(int(storage.size()), argv.data(), q.c_str(), s.c_str(), desktops.toStdString())),
                 platform);
    }

    void displayName()
    {
        std::vector<std::string> plain{"ohmlab"};
        std::vector<char *> argv = arguments(plain);
        QCOMPARE(app::x11DisplayName(1, argv.data(), ":3"), std::string(":3"));
        QCOMPARE(app::x11DisplayName(1, argv.data(), nullptr), std::string());
        std::vector<std::string> given{"ohmlab", "-display", ":7.0"};
        argv = arguments(given);
        QCOMPARE(app::x11DisplayName(3, argv.data(), ":3"), std::string(":7.0"));
    }

    void displayKey_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("local") << ":0" << "_0";
        QTest::newRow("a screen of it") << ":0.1" << "_0";
        QTest::newRow("the local socket by name") << "unix:0" << "_0";
        QTest::newRow("another number") << ":10" << "_10";
        QTest::newRow("a host") << "school-pc:2.0" << "school-pc_2";
        QTest::newRow("no slash in a file name") << "/tmp/launch-x/org.x:0" << "_tmp_launch-x_org.x_0";
        QTest::newRow("empty") << "" << "_";
    }

    void displayKey()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QCOMPARE(QString::fromStdString(app::displayKey(name.toStdString())), key);
    }

    void oneHolderPerUserAndDisplay()
    {
        QTemporaryDir dir;
        const std::string where = dir.path().toStdString();
        app::SingleInstance first(where, ":5");
        QVERIFY(first.held());
        {
            app::SingleInstance second(where, ":5.0");
            QVERIFY(!second.held());
            QCOMPARE(second.holdersWindow(0), std::nullopt); // not shown yet
            first.publishWindow(0x1400007);
            QCOMPARE(second.holdersWindow(0), std::optional<unsigned long>(0x1400007));
        }
        app::SingleInstance otherDisplay(where, ":6");
        QVERIFY(otherDisplay.held());
        QVERIFY(first.path() != otherDisplay.path());
        QVERIFY(QString::fromStdString(first.path()).contains(QString::number(::getuid())));
    }

    // A copy killed where it stands leaves nothing that keeps the next out,
    // nor the window it published.
    void aKilledHolderLeavesNoLock()
    {
        QTemporaryDir dir;
        const std::string where = dir.path().toStdString();
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t holder = ::fork();
        if (holder == 0) {
            app::SingleInstance held(where, ":5");
            held.publishWindow(42);
            const char byte = held.held() ? 1 : 0;
            [[maybe_unused]] const auto n = ::write(ready[1], &byte, 1);
            for (;;)
                ::pause();
        }
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        QCOMPARE(byte, char(1));
        QVERIFY(!app::SingleInstance(where, ":5").held());

        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        app::SingleInstance next(where, ":5");
        QVERIFY(next.held());
        QCOMPARE(app::SingleInstance(where, ":5").holdersWindow(0), std::nullopt);
        ::close(ready[0]);
        ::close(ready[1]);
    }

    // A copy that died while its guardian still holds the lock (restoring
    // the size): the next start waits for the guardian, then runs.
    void aDeadHoldersGuardianIsWaitedFor()
    {
        QTemporaryDir dir;
        const std::string where = dir.path().toStdString();
        QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0), 0);
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t holder = ::fork();
        if (holder == 0) {
            app::SingleInstance held(where, ":5");
            // The lock's file stays open in the "guardian" after exec-less fork.
            const pid_t guardian = ::fork();
            if (guardian == 0) {
                for (;;)
                    ::pause();
            }
            [[maybe_unused]] const auto n = ::write(ready[1], &guardian, sizeof guardian);
            ::_exit(0);
        }
        pid_t guardian = 0;
        QCOMPARE(::read(ready[0], &guardian, sizeof guardian), ssize_t(sizeof guardian));
        ::waitpid(holder, nullptr, 0);
        QVERIFY(::kill(guardian, 0) == 0);

        std::atomic<bool> killed = false;
        std::thread ender([guardian, &killed] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            killed = true;
            ::kill(guardian, SIGKILL);
        });
        app::SingleInstance next(where, ":5");
        // It got the lock only once the guardian had been told to end.
        const bool waited = killed;
        ender.join();
        QVERIFY(waited);
        QVERIFY(next.held());
        int status = 0;
        QCOMPARE(::waitpid(guardian, &status, 0), guardian);
        QVERIFY(WIFSIGNALED(status));
        ::close(ready[0]);
        ::close(ready[1]);
    }
};

QTEST_APPLESS_MAIN(TestSingleInstance)

#include "test_single_instance.moc"
