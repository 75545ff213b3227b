// What is settled before the toolkit starts: which platform and display Qt
// will use, the key of a display, and the lock one copy holds.

#include "platform/single_instance.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <fstream>
#include <iterator>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Builds an argv like main's out of storage. The entries point into the strings themselves, so
// storage must outlive the result and must not grow or change meanwhile. {"ohmlab", "-display",
// ":7"} gives three pointers and a closing null; callers pass storage.size(), here 3, as the
// count.
std::vector<char *> arguments(std::vector<std::string> &storage)
{
    std::vector<char *> argv;
    for (std::string &s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    return argv;
}

// A child of the test, ended and reaped however the test ends.
class Child {
public:
    // A pid of 0 stands for no child. It is also what fork returns inside the new process, so a
    // Child there owns nothing and can kill nothing.
    explicit Child(pid_t pid = 0) : m_pid(pid) {}
    ~Child() { end(); }
    // With two owners of one pid, the second would signal a number that the system may have given
    // to another process after the first reaped it.
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    // The child held so far is ended first; overwriting its pid would leave it running with nobody
    // to reap it.
    void operator=(pid_t pid)
    {
        end();
        m_pid = pid;
    }
    pid_t pid() const { return m_pid; }
    // Reaped already by the test.
    void reaped() { m_pid = 0; }
    // Blocks until the process is gone, so its open files are closed by the time this returns. The
    // pid is then cleared, which makes a second call, such as the destructor's, do nothing.
    void end()
    {
        // The test for a positive pid matters beyond 0: a failed fork gives -1, and kill(-1, ...)
        // signals every process the caller may signal.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        m_pid = 0;
    }

private:
    pid_t m_pid = 0;
};

} // namespace

// Qt Test runs a slot named X_data first and then X once for each row it added. The first three
// pairs compare plain functions with tables; the other tests take real locks in temporary folders
// of their own, some with forked processes as holders.
class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    // The rows give the inputs, then the expected platform, and last the desktop list, which is an
    // input again. Between them they fix the order of precedence: the argument, then the variable,
    // then the session, then xcb.
    void platformQtWillUse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("qpa");
        QTest::addColumn<QString>("session");
        QTest::addColumn<bool>("compositor");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("desktops");
        QTest::newRow("nothing set") << QStringList() << "" << "" << false << "xcb" << "";
        QTest::newRow("an X session") << QStringList() << "" << "x11" << false << "xcb" << "";
        QTest::newRow("a Wayland session") << QStringList() << "" << "wayland" << true << "wayland" << "KDE:plasma";
        // The session's word is not enough: when the compositor callback answers false, the result
        // falls back to xcb.
        QTest::newRow("a Wayland session without a compositor") << QStringList() << "" << "wayland" << false
                                                                << "xcb" << "KDE:plasma";
        // The desktop list is separated by colons and may end in an empty entry. GNOME in it turns
        // the result to xcb although a compositor answers.
        QTest::newRow("a Wayland session of GNOME") << QStringList() << "" << "wayland" << true << "xcb"
                                                    << "ubuntu:GNOME:";
        QTest::newRow("the variable") << QStringList() << "offscreen" << "" << false << "offscreen" << "";
        QTest::newRow("the variable wins over the session") << QStringList() << "xcb" << "wayland" << true << "xcb" << "";
        // Entries of a list are tried from left to right, and a Wayland one counts only if a
        // compositor answers. The same list gives wayland here and xcb in the next row.
        QTest::newRow("a list, with a compositor") << QStringList() << "wayland;xcb" << "" << true << "wayland" << "";
        QTest::newRow("a list on an X server") << QStringList() << "wayland;xcb" << "x11" << false << "xcb" << "";
        QTest::newRow("a list of two Waylands") << QStringList() << "wayland-egl;wayland;xcb" << "" << false << "xcb" << "";
        QTest::newRow("a list ending elsewhere") << QStringList() << "wayland;offscreen" << "" << false << "offscreen" << "";
        QTest::newRow("an empty entry") << QStringList() << ";xcb" << "" << false << "xcb" << "";
        // The one entry is passed over for want of a compositor, and the end of the list leads to
        // xcb, not to an empty name.
        QTest::newRow("a list that runs out") << QStringList() << "wayland" << "" << false << "xcb" << "";
        // What follows the colon is the plugin's options, so xcb:nograb compares as xcb. In a list
        // the cut is made for each entry on its own.
        QTest::newRow("options cut") << QStringList() << "xcb:nograb" << "" << false << "xcb" << "";
        QTest::newRow("options cut in a list") << QStringList() << "wayland:x;xcb:nograb" << "" << false << "xcb" << "";
        QTest::newRow("upper case") << QStringList() << "XCB" << "" << false << "xcb" << "";
        QTest::newRow("the argument wins") << QStringList{"-platform", "offscreen"} << "xcb" << "" << false << "offscreen" << "";
        // The argument replaces the variable altogether: wayland is passed over without a
        // compositor and the next entry of the same list is taken, not the variable's offscreen.
        QTest::newRow("the argument's list") << QStringList{"-platform", "wayland;xcb"} << "offscreen" << "" << false << "xcb" << "";
        QTest::newRow("two dashes") << QStringList{"--platform", "minimal"} << "" << "" << false << "minimal" << "";
        QTest::newRow("an argument without a value") << QStringList{"-platform"} << "" << "" << false << "xcb" << "";
        QTest::newRow("given twice: the last") << QStringList{"-platform", "xcb", "-platform", "offscreen"} << "" << ""
                                               << false << "offscreen" << "";
        QTest::newRow("given twice, two dashes") << QStringList{"--platform", "offscreen", "-platform", "xcb"}
                                                 << "" << "" << false << "xcb" << "";
        // The title option takes the next word as its value, so -platform is consumed as a title
        // and offscreen is left as a stray word. A plain search for -platform would wrongly find
        // offscreen.
        QTest::newRow("the value of another option") << QStringList{"-qwindowtitle", "-platform", "offscreen"}
                                                     << "" << "" << false << "xcb" << "";
        // The first -platform takes the second as its value, whatever it looks like, and offscreen
        // is left over.
        QTest::newRow("its own value, though it looks like one")
            << QStringList{"-platform", "-platform", "offscreen"} << "" << "" << false << "-platform" << "";
    }

    void platformQtWillUse()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, qpa);
        QFETCH(QString, session);
        QFETCH(bool, compositor);
        QFETCH(QString, platform);
        QFETCH(QString, desktops);
        // The program's name fills argv[0], so a row with two arguments makes a count of 3.
        std::vector<std::string> storage{"ohmlab"};
        for (const QString &a : args)
            storage.push_back(a.toStdString());
        // Taken after the last push_back, since growing the vector may move the strings and leave
        // earlier pointers dangling.
        std::vector<char *> argv = arguments(storage);
        const std::string q = qpa.toStdString();
        const std::string s = session.toStdString();
        // Variables a row leaves out arrive as empty strings, not as null. The lambda stands in
        // for the search for a compositor, so the result does not hang on the machine running the
        // test.
        QCOMPARE(QString::fromStdString(app::platformQtWillUse(int(storage.size()), argv.data(), q.c_str(), s.c_str(),
                                                               desktops.toStdString(), [&] { return compositor; })),
                 platform);
    }

    void displayName_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("variable"); // "-" for unset
        QTest::addColumn<QString>("name");
        QTest::newRow("the variable") << QStringList() << ":3" << ":3";
        // Without an argument or a variable the name is empty, not a guessed :0.
        QTest::newRow("neither") << QStringList() << "-" << "";
        QTest::newRow("the argument") << QStringList{"-display", ":7.0"} << ":3" << ":7.0";
        QTest::newRow("two dashes") << QStringList{"--display", ":7"} << ":3" << ":7";
        QTest::newRow("given twice: the last") << QStringList{"-display", ":271", "-display", ":270"} << ":3"
                                               << ":270";
        QTest::newRow("empty: the variable") << QStringList{"-display", ""} << ":3" << ":3";
        // The last -display decides even when it is empty: it cancels the earlier :7 and the
        // variable is used, rather than :7 coming back.
        QTest::newRow("empty, last") << QStringList{"-display", ":7", "-display", ""} << ":3" << ":3";
        QTest::newRow("without a value") << QStringList{"-display"} << ":3" << ":3";
        // Here -display is the value of -platform, so :7 belongs to no option. The next two rows
        // do the same with other options that take a value.
        QTest::newRow("the platform's value") << QStringList{"-platform", "-display", ":7"} << ":3" << ":3";
        QTest::newRow("the value of another option") << QStringList{"-qwindowtitle", "-display", ":7"} << ":3"
                                                     << ":3";
        QTest::newRow("the name's value") << QStringList{"-name", "-display", ":7"} << ":3" << ":3";
        // An option that merely ends in display, such as --keep-display, is not taken for
        // -display.
        QTest::newRow("among others") << QStringList{"-platform", "xcb", "-display", ":7", "--keep-display"}
                                      << ":3" << ":7";
    }

    void displayName()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, variable);
        QFETCH(QString, name);
        std::vector<std::string> storage{"ohmlab"};
        for (const QString &a : args)
            storage.push_back(a.toStdString());
        std::vector<char *> argv = arguments(storage);
        const std::string v = variable.toStdString();
        // A null pointer is passed for an unset variable, which a QString column could not tell
        // from an empty one; hence the "-" in the table.
        QCOMPARE(QString::fromStdString(
                     app::x11DisplayName(int(storage.size()), argv.data(), variable == "-" ? nullptr : v.c_str())),
                 name);
    }

    // The key is the host, an underscore and the display's number. The screen and leading zeros
    // are dropped and unix counts as no host, so different spellings of one server meet in one
    // key: unix:0271.0 and :271 both give _271.
    void displayKey_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("local") << ":0" << "_0";
        QTest::newRow("a screen of it") << ":0.1" << "_0";
        QTest::newRow("the local socket by name") << "unix:0" << "_0";
        QTest::newRow("another number") << ":10" << "_10";
        QTest::newRow("a host") << "school-pc:2.0" << "school-pc_2";
        // Slashes become underscores because the key is part of a file name. The dot in org.x
        // stays, as only one after the display's number starts a screen.
        QTest::newRow("no slash in a file name") << "/tmp/launch-x/org.x:0" << "_tmp_launch-x_org.x_0";
        QTest::newRow("empty") << "" << "_";
        QTest::newRow("a number") << ":271" << "_271";
        QTest::newRow("leading zeros") << ":0271" << "_271";
        QTest::newRow("the local socket and a screen") << "unix:0271.0" << "_271";
        QTest::newRow("a screen") << ":271.0" << "_271";
        // Stripping zeros must leave one digit, or :00 would get the key of an empty name.
        QTest::newRow("zero alone") << ":00" << "_0";
        QTest::newRow("SSH's forwarded display is not the local one") << "localhost:10.0" << "localhost_10";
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
            // Both objects live in one process and must still exclude each other. A classic fcntl
            // record lock would not do that, as it belongs to the process.
            app::SingleInstance second(where, ":5.0");
            QVERIFY(!second.held());
            QCOMPARE(second.holdersWindow(0), std::nullopt); // not shown yet
            // The second object was made before this call and still sees the window, so the record
            // is read when asked for, not once at construction.
            first.publishWindow(0x1400007);
            QCOMPARE(second.holdersWindow(0), std::optional<unsigned long>(0x1400007));
        }
        app::SingleInstance otherDisplay(where, ":6");
        QVERIFY(otherDisplay.held());
        QVERIFY(first.path() != otherDisplay.path());
        // The user's id in the name keeps two users who share a folder from meeting at one file.
        QVERIFY(QString::fromStdString(first.path()).contains(QString::number(::getuid())));
    }

    // Each record is written over the one before, whatever either holds: a
    // shorter window than the last, or what an earlier copy left, longer
    // than any record, leaves nothing of itself behind.
    void aRecordReplacesTheLastWhole_data()
    {
        QTest::addColumn<QByteArray>("left");
        QTest::newRow("an empty file") << QByteArray();
        QTest::newRow("an earlier copy's record") << QByteArray("12345 67108871\n");
        QTest::newRow("a long line") << QByteArray(200, '7') + "\n";
        QTest::newRow("several lines") << QByteArray("1 2\n3 4\n5 6\n7 8\n9 10\n11 12\n13 14\n15 16\n17 18\n19 20\n");
    }

    void aRecordReplacesTheLastWhole()
    {
        QFETCH(QByteArray, left);
        QTemporaryDir dir;
        const std::string where = dir.path().toStdString();
        // Spelled out by hand so that a file can lie there beforehand. For user 1000 it is
        // ohmlab-1000-_5.lock, where _5 is the key of :5; the comparison with first.path() below
        // proves the planted file is the one used.
        const std::string path = where + "/ohmlab-" + std::to_string(::getuid()) + "-_5.lock";
        {
            std::ofstream out(path, std::ios::binary);
            out.write(left.constData(), left.size());
        }
        // The umask might leave the file writable by others, and such a file is passed over, as
        // the test of foreign files shows.
        QCOMPARE(::chmod(path.c_str(), 0600), 0);
        app::SingleInstance first(where, ":5");
        QVERIFY(first.held());
        QCOMPARE(first.path(), path);
        const app::SingleInstance second(where, ":5");
        QCOMPARE(second.holdersWindow(0), std::nullopt); // nothing shown yet
        // The longest 32-bit value comes first and a single digit next. Writing 9 over 4294967295
        // without cutting the file would leave 9294967295 to be read.
        first.publishWindow(4294967295UL);
        QCOMPARE(second.holdersWindow(0), std::optional<unsigned long>(4294967295UL));
        first.publishWindow(9);
        QCOMPARE(second.holdersWindow(0), std::optional<unsigned long>(9));

        std::ifstream in(path, std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The first line end must also be the last byte, so nothing follows the record.
        QCOMPARE(after.find('\n'), after.size() - 1); // one line
        // The record starts with the holder's pid; stol stops at the first character that is no
        // digit.
        QCOMPARE(std::stol(after), long(::getpid()));
    }

    void oneLockForEveryNameOfAServer()
    {
        QTemporaryDir dir;
        const std::string where = dir.path().toStdString();
        app::SingleInstance first(where, ":271");
        QVERIFY(first.held());
        for (const char *name : {":0271", "unix:271", ":271.0", "unix:0271.1"})
            QVERIFY2(!app::SingleInstance(where, name).held(), name);
    }

    // What lies at the lock's path in the first folder is not this user's
    // own plain file: it is left as it is, and the lock is taken in the
    // next folder, where it keeps a second copy out as well.
    void aForeignFileIsNeverWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a hard link to a file of the user's") << "link";
        QTest::newRow("another user's file") << "foreign";
        QTest::newRow("a FIFO") << "fifo";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a symbolic link") << "symlink";
        QTest::newRow("a file others may write") << "writable";
    }

    void aForeignFileIsNeverWritten()
    {
        QFETCH(QString, kind);
        QTemporaryDir first;
        QTemporaryDir second;
        // The path the lock would take in the first folder, occupied below by something different
        // for each row.
        const std::string taken = first.path().toStdString() + "/ohmlab-" + std::to_string(::getuid()) + "-_5.lock";
        const std::string victim = first.path().toStdString() + "/precious";
        const std::string content = "the user's own words\n";
        {
            std::ofstream out(victim);
            out << content;
        }
        // Both kinds of link lead to the victim file, so a write through either would show in its
        // content at the end.
        if (kind == "link")
            QCOMPARE(::link(victim.c_str(), taken.c_str()), 0);
        else if (kind == "symlink")
            QCOMPARE(::symlink(victim.c_str(), taken.c_str()), 0);
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(taken.c_str(), 0600), 0);
        else if (kind == "folder")
            QCOMPARE(::mkdir(taken.c_str(), 0700), 0);
        else {
            // The temporary stream is closed at the end of this statement, so the content is in
            // the file before its owner or mode changes.
            std::ofstream(taken) << content;
            if (kind == "foreign")
                QCOMPARE(::chown(taken.c_str(), 65534, 65534), 0); // nobody's; the tests run as root
            else
                QCOMPARE(::chmod(taken.c_str(), 0666), 0);
        }

        const std::vector<std::string> directories{first.path().toStdString(), second.path().toStdString()};
        app::SingleInstance lab(directories, ":5");
        QVERIFY(lab.held());
        QVERIFY(QString::fromStdString(lab.path()).startsWith(second.path()));
        lab.publishWindow(42);
        // The second copy has to pass over the first folder in the same way to meet the lock in
        // the next one; otherwise two copies would run.
        QVERIFY(!app::SingleInstance(directories, ":5.0").held());

        std::ifstream in(victim);
        const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        QCOMPARE(after, content);
        // These two kinds have content of their own to compare. A folder has none, and opening a
        // FIFO to read would block for want of a writer.
        if (kind == "foreign" || kind == "writable") {
            std::ifstream other(taken);
            const std::string theirs((std::istreambuf_iterator<char>(other)), std::istreambuf_iterator<char>());
            QCOMPARE(theirs, content);
        }
    }

    // The fallback folder must be this user's alone: one taken by someone
    // else is passed over too.
    void aFallbackFolderOfAnotherUserIsPassedOver()
    {
        QTemporaryDir first;
        QTemporaryDir parent;
        const std::string taken = first.path().toStdString() + "/ohmlab-" + std::to_string(::getuid()) + "-_5.lock";
        std::ofstream(taken) << "theirs\n";
        QCOMPARE(::chown(taken.c_str(), 65534, 65534), 0);
        const std::string theirs = parent.path().toStdString() + "/theirs.d";
        QCOMPARE(::mkdir(theirs.c_str(), 0700), 0);
        // Changing the owner needs root, and root can write to this folder despite its mode. It is
        // therefore the owner that must rule it out, not a failed write.
        QCOMPARE(::chown(theirs.c_str(), 65534, 65534), 0);
        const std::string made = parent.path().toStdString() + "/ours.d";
        app::SingleInstance lab({first.path().toStdString(), theirs, made}, ":5");
        QVERIFY(lab.held());
        QVERIFY(lab.path().starts_with(made + "/"));
        struct stat st = {};
        QCOMPARE(::stat(made.c_str(), &st), 0);
        // The mask removes the file type and keeps the permission and special bits, so the new
        // folder must be exactly 0700.
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
    }

    // A copy killed where it stands leaves nothing that keeps the next out,
    // nor the window it published.
    void aKilledHolderLeavesNoLock()
    {
        QTemporaryDir dir;
        const std::string where = dir.path().toStdString();
        // The child reports through this pipe once it has locked and published, so the parent does
        // not look too early.
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        Child holder(::fork());
        if (holder.pid() == 0) {
            // The child stays in the loop below until it is killed, so neither this object's
            // destructor nor that of the temporary folder runs in it.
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

        // SIGKILL runs no destructor; the lock goes because the kernel closes the dead process's
        // files.
        holder.end();
        app::SingleInstance next(where, ":5");
        QVERIFY(next.held());
        // The next holder has published nothing yet, so the dead one's 42 must not be returned as
        // its window.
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
        // An orphan is handed to its nearest subreaper. Without this the guardian would go to
        // another process and the waitpid on it below would fail.
        QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0), 0);
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        Child holder(::fork());
        if (holder.pid() == 0) {
            app::SingleInstance held(where, ":5");
            // The lock's file stays open in the "guardian" after exec-less fork.
            const pid_t guardian = ::fork();
            if (guardian == 0) {
                for (;;)
                    ::pause();
            }
            // The guardian's pid goes to the test, which has no other way to learn it. The holder
            // then leaves by _exit, which skips destructors, so the lock is not given up in an
            // orderly way.
            [[maybe_unused]] const auto n = ::write(ready[1], &guardian, sizeof guardian);
            ::_exit(0);
        }
        pid_t guardianPid = 0;
        QCOMPARE(::read(ready[0], &guardianPid, sizeof guardianPid), ssize_t(sizeof guardianPid));
        // Ours once its parent has gone (this test is its subreaper).
        Child guardian(guardianPid);
        ::waitpid(holder.pid(), nullptr, 0);
        // The waitpid above has collected the holder, so its pid must be forgotten before the
        // destructor could signal it.
        holder.reaped();
        const pid_t guardianId = guardian.pid();
        // Signal 0 sends nothing and only checks that the process exists.
        QVERIFY(::kill(guardianId, 0) == 0);

        // The wait is made longer than any delay of this machine, so the
        // outcome hangs on the guardian's end alone, not on the pause.
        std::atomic<bool> killed = false;
        // The flag is set before the signal. In the other order the lock could come free and be
        // taken while killed still read false.
        std::thread ender([guardianId, &killed] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            killed = true;
            ::kill(guardianId, SIGKILL);
        });
        app::SingleInstance next({where}, ":5", std::chrono::hours(1));
        // It got the lock only once the guardian had been told to end.
        const bool waited = killed;
        // Joined before any check, since a failing QVERIFY returns at once, and destroying a
        // thread not yet joined ends the program.
        ender.join();
        QVERIFY(waited);
        QVERIFY(next.held());
        int status = 0;
        QCOMPARE(::waitpid(guardianId, &status, 0), guardianId);
        guardian.reaped();
        QVERIFY(WIFSIGNALED(status));
        ::close(ready[0]);
        ::close(ready[1]);
    }
};

// No application object is created, which suits code that has to work before the toolkit starts.
QTEST_APPLESS_MAIN(TestSingleInstance)

#include "test_single_instance.moc"
