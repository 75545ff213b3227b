// The guardian of the display mode: what it makes of what it hears, when the
// program starts one, and, on a real X server (tests/xorg/with-xorg.sh, at
// 1280x1024), that it restores exactly when the lab is gone and never else.
// The guardian started is the build's ohmlab-guardian, found as the lab
// finds it.

#include "platform/display_mode_guarded.h"
#include "platform/xrandr/display_mode_x11.h"
#include "platform/guardian.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cctype>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <dirent.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// After Qt: Xlib's macros must not reach Qt's headers.
#include <X11/Xlib.h>

using display::ScreenSize;

namespace {

// Children of this process now, whatever their state.
int childCount()
{
    int count = 0;
    DIR *proc = ::opendir("/proc");
    while (const dirent *entry = proc ? ::readdir(proc) : nullptr) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        std::FILE *stat = std::fopen((std::string("/proc/") + entry->d_name + "/stat").c_str(), "r");
        if (!stat)
            continue;
        char buf[1024] = {};
        const std::size_t n = std::fread(buf, 1, sizeof buf - 1, stat);
        std::fclose(stat);
        const std::string text(buf, n);
        const auto close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        // After the name: state, then the parent's pid.
        char state = 0;
        int parent = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == ::getpid())
            ++count;
    }
    if (proc)
        ::closedir(proc);
    return count;
}

bool exists(pid_t pid) { return ::kill(pid, 0) == 0; }

// A backend that switches when told it can, and counts the program's
// children at the moment it is asked to.
class FakeMode final : public display::DisplayMode {
public:
    FakeMode(bool canSwitch, bool takes) : m_canSwitch(canSwitch), m_takes(takes) {}
    ScreenSize screenSize() const override { return current; }
    display::Mode currentMode() const override { return {current, refresh}; }
    void restore(const display::Mode &mode) override
    {
        restored.push_back(mode);
        setSize(mode.size.width, mode.size.height);
        refresh = mode.refreshMilliHz;
    }
    void setSize(quint16 width, quint16 height) override
    {
        childrenAtRequest.push_back(childCount());
        if (m_takes)
            current = {width, height};
    }
    bool switches(quint16 width, quint16 height) const override
    {
        return m_canSwitch && ScreenSize{width, height} != current;
    }
    ScreenSize current{1280, 1024};
    std::uint32_t refresh = 60020;
    std::vector<int> childrenAtRequest;
    std::vector<display::Mode> restored;

private:
    bool m_canSwitch;
    bool m_takes;
};

bool onPrivateServer() { return qEnvironmentVariableIsSet("WITH_XORG_LOG"); }

ScreenSize rootSize()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    const std::optional<display::x11::Extent> size = display::x11::rootSize(display);
    XCloseDisplay(display);
    return size ? ScreenSize{quint16(size->width), quint16(size->height)} : ScreenSize{};
}

bool setRoot(const char *size)
{
    return std::system((std::string("xrandr -s ") + size).c_str()) == 0;
}

// A guardian keeping 1280x1024 while the screen is at the lab's 1024x768, as
// the lab leaves it; empty when either cannot be had.
std::unique_ptr<app::Guardian> guardingTheSwitchedScreen()
{
    if (!setRoot("1024x768"))
        return nullptr;
    return app::Guardian::start(qgetenv("DISPLAY").toStdString(), {{1280, 1024}});
}

// The lab's side gone without the word, as when the lab dies: the
// guardian's exit status, or -1. A copy of the socket keeps it open until
// the lab's side is gone, so the guardian is reaped here, not there.
int labGone(std::unique_ptr<app::Guardian> guardian)
{
    const pid_t pid = guardian->pid();
    const int socket = ::dup(guardian->socket());
    guardian.reset();
    ::close(socket);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The signals a process ignores, from the kernel's account of it.
unsigned long long ignoredSignals(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigIgn:", 0) == 0)
            return std::stoull(line.substr(7), nullptr, 16);
    }
    return 0;
}

} // namespace

namespace display {
char *toString(const ScreenSize &size)
{
    return QTest::toString(QStringLiteral("%1x%2").arg(size.width).arg(size.height));
}
} // namespace display

class TestGuardian : public QObject {
    Q_OBJECT

private slots:
    void whatItHears_data();
    void whatItHears();

    void startedBeforeTheSwitchAndReleasedByTheRestore();
    void noGuardianWhereNothingSwitches();
    void aRefusedSwitchReleasesIt();
    void askedAgainItChangesNothing();

    void aKilledGuardianIsReapedAndReplaced();
    void theSavedModeComesBackWholeFromTheLab();
    void foundThroughAPathOfItsOwn();

    void releasedItLeavesTheScreenAlone();
    void theLabGoneItRestoresTheSavedSize();
    void theLabGoneItRestoresTheRefreshRate();
    void terminalSignalsDoNotEndIt();

    void cleanup();
};

void TestGuardian::cleanup()
{
    // Whatever a test on the private server left, the next starts at 1280x1024.
    if (onPrivateServer() && rootSize() != ScreenSize{1280, 1024})
        QVERIFY(setRoot("1280x1024"));
}

void TestGuardian::whatItHears_data()
{
    QTest::addColumn<QByteArray>("heard");
    QTest::addColumn<bool>("restores");
    QTest::newRow("the word") << QByteArray("done") << false;
    QTest::newRow("nothing: the lab died") << QByteArray() << true;
    QTest::newRow("cut short while writing") << QByteArray("do") << true;
    QTest::newRow("more than the word") << QByteArray("done!") << true;
    QTest::newRow("the word twice") << QByteArray("donedone") << true;
    QTest::newRow("another word") << QByteArray("gone") << true;
    QTest::newRow("a long stream") << QByteArray(100000, 'x') << true;
}

void TestGuardian::whatItHears()
{
    QFETCH(QByteArray, heard);
    QFETCH(bool, restores);
    int ends[2];
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    // Written from a child so that a long stream cannot fill the socket.
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::close(ends[0]);
        qsizetype sent = 0;
        while (sent < heard.size()) {
            const auto n = ::write(ends[1], heard.constData() + sent, size_t(heard.size() - sent));
            if (n <= 0)
                break;
            sent += n;
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    int calls = 0;
    const app::GuardianOutcome outcome = app::watchOver(ends[0], [&] { ++calls; });
    ::close(ends[0]);
    ::waitpid(writer, nullptr, 0);
    QCOMPARE(calls, restores ? 1 : 0);
    QCOMPARE(outcome, restores ? app::GuardianOutcome::Restored : app::GuardianOutcome::Released);
}

void TestGuardian::startedBeforeTheSwitchAndReleasedByTheRestore()
{
    auto inner = std::make_unique<FakeMode>(true, true);
    FakeMode *fake = inner.get();
    display::GuardedDisplayMode mode(std::move(inner), std::string());
    QCOMPARE(childCount(), 0);

    mode.switchTo({1024, 768});
    // The guardian ran already when the switch was asked for.
    QCOMPARE(fake->childrenAtRequest, std::vector<int>{1});
    const pid_t guardian = mode.guardianPid();
    QVERIFY(guardian > 0);
    QVERIFY(exists(guardian));

    mode.restoreSaved();
    QCOMPARE(mode.guardianPid(), pid_t(0));
    // Told, it ended, and it was reaped: no zombie is left.
    QVERIFY(!exists(guardian));
    QCOMPARE(childCount(), 0);
}

void TestGuardian::noGuardianWhereNothingSwitches()
{
    auto inner = std::make_unique<FakeMode>(false, false);
    FakeMode *fake = inner.get();
    display::GuardedDisplayMode mode(std::move(inner), std::string());
    mode.switchTo({1024, 768});
    mode.restoreSaved();
    QCOMPARE(fake->childrenAtRequest, (std::vector<int>{0, 0}));
    QCOMPARE(mode.guardianPid(), pid_t(0));
}

void TestGuardian::aRefusedSwitchReleasesIt()
{
    // The backend thought it could, the server said no.
    auto inner = std::make_unique<FakeMode>(true, false);
    display::GuardedDisplayMode mode(std::move(inner), std::string());
    mode.switchTo({1024, 768});
    QCOMPARE(mode.guardianPid(), pid_t(0));
    QCOMPARE(childCount(), 0);
}

void TestGuardian::askedAgainItChangesNothing()
{
    // Switched once before the window exists, then once more as the window
    // is made: the mode saved stays the one shown before the first.
    auto inner = std::make_unique<FakeMode>(true, true);
    FakeMode *fake = inner.get();
    display::GuardedDisplayMode mode(std::move(inner), std::string());
    mode.switchTo({1024, 768});
    const pid_t guardian = mode.guardianPid();
    mode.switchTo({1024, 768});
    QCOMPARE(fake->childrenAtRequest.size(), std::size_t(1));
    QVERIFY(mode.saved());
    QCOMPARE(mode.saved()->size, (ScreenSize{1280, 1024}));
    QCOMPARE(mode.guardianPid(), guardian);

    // After the way back, a switch is a switch again.
    mode.restoreSaved();
    QCOMPARE(fake->current, (ScreenSize{1280, 1024}));
    mode.switchTo({1024, 768});
    QCOMPARE(fake->current, (ScreenSize{1024, 768}));
    QCOMPARE(mode.saved()->size, (ScreenSize{1280, 1024}));
    mode.restoreSaved();
    QCOMPARE(childCount(), 0);
}

void TestGuardian::aKilledGuardianIsReapedAndReplaced()
{
    display::GuardedDisplayMode mode(std::make_unique<FakeMode>(true, true), std::string());
    mode.switchTo({1024, 768});
    const pid_t first = mode.guardianPid();
    QVERIFY(first > 0);
    QCOMPARE(::kill(first, SIGKILL), 0);
    // Reaped while the lab runs (kill(pid, 0) finds a zombie too), and
    // another watches in its place.
    QTRY_VERIFY(!exists(first));
    QVERIFY(mode.guardianPid() > 0 && mode.guardianPid() != first);
    QCOMPARE(childCount(), 1);
    mode.restoreSaved();
    QCOMPARE(childCount(), 0);
}

void TestGuardian::theSavedModeComesBackWholeFromTheLab()
{
    auto inner = std::make_unique<FakeMode>(true, true);
    FakeMode *fake = inner.get();
    fake->refresh = 72190;
    display::GuardedDisplayMode mode(std::move(inner), std::string());
    mode.switchTo({1024, 768});
    fake->refresh = 75030;
    QCOMPARE(mode.saved(), std::optional(display::Mode{{1280, 1024}, 72190}));
    mode.restoreSaved();
    QCOMPARE(fake->restored, (std::vector<display::Mode>{{{1280, 1024}, 72190}}));
    QCOMPARE(fake->refresh, std::uint32_t(72190));
    QCOMPARE(mode.saved(), std::nullopt);
    QCOMPARE(childCount(), 0);
}

void TestGuardian::foundThroughAPathOfItsOwn()
{
    // A program of that name earlier on the PATH is not the one run.
    QTemporaryDir dir;
    QFile fake(dir.filePath(QStringLiteral("ohmlab-guardian")));
    QVERIFY(fake.open(QIODevice::WriteOnly));
    fake.write("#!/bin/sh\nexit 0\n");
    fake.close();
    fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", dir.path().toLocal8Bit() + ":" + qgetenv("PATH"));
    const std::optional<std::string> found = app::findGuardian();
    QVERIFY(found);
    QVERIFY(found->starts_with('/'));
    QVERIFY(!QString::fromStdString(*found).startsWith(dir.path()));
    QVERIFY(QFileInfo(QString::fromStdString(*found)).isExecutable());
    auto guardian = app::Guardian::start(std::string(), {{1280, 1024}});
    QVERIFY(guardian);
    std::ifstream comm("/proc/" + std::to_string(guardian->pid()) + "/comm");
    std::string name;
    std::getline(comm, name);
    QCOMPARE(name, std::string("ohmlab-guardian"));
    guardian->release();
    QCOMPARE(guardian->outcome(), std::optional(app::GuardianOutcome::Released));
}

void TestGuardian::releasedItLeavesTheScreenAlone()
{
    if (!onPrivateServer())
        QSKIP("needs the private X server of tests/xorg/with-xorg.sh");
    // The screen is not at the saved size: a guardian that acted would show.
    auto guardian = guardingTheSwitchedScreen();
    QVERIFY(guardian);
    QCOMPARE(rootSize(), (ScreenSize{1024, 768}));
    const pid_t pid = guardian->pid();
    guardian->release();
    QCOMPARE(guardian->outcome(), std::optional(app::GuardianOutcome::Released));
    QVERIFY(!exists(pid));
    QCOMPARE(rootSize(), (ScreenSize{1024, 768}));
}

void TestGuardian::theLabGoneItRestoresTheSavedSize()
{
    if (!onPrivateServer())
        QSKIP("needs the private X server of tests/xorg/with-xorg.sh");
    auto guardian = guardingTheSwitchedScreen();
    QVERIFY(guardian);
    QCOMPARE(labGone(std::move(guardian)), int(app::GuardianOutcome::Restored));
    QCOMPARE(rootSize(), (ScreenSize{1280, 1024}));
}

// What xrandr says the screen shows: "800x600 72.19".
std::string shownMode()
{
    std::FILE *out = ::popen("xrandr --current", "r");
    std::string shown;
    char line[512];
    std::string size;
    while (out && std::fgets(line, sizeof line, out)) {
        char name[64];
        if (std::sscanf(line, " %63s", name) == 1 && std::isdigit(static_cast<unsigned char>(name[0])))
            size = name;
        if (const char *star = std::strchr(line, '*'); star && shown.empty()) {
            const char *start = star;
            while (start > line && start[-1] != ' ')
                --start;
            shown = size + " " + std::string(start, star);
        }
    }
    if (out)
        ::pclose(out);
    return shown;
}

void TestGuardian::theLabGoneItRestoresTheRefreshRate()
{
    if (!onPrivateServer())
        QSKIP("needs the private X server of tests/xorg/with-xorg.sh");
    QCOMPARE(std::system("xrandr --output DUMMY0 --mode 800x600 --rate 72"), 0);
    QCOMPARE(shownMode(), std::string("800x600 72.19"));
    const auto backend = display::x11::openX11DisplayMode(std::string());
    QVERIFY(backend);
    const display::Mode saved = backend->currentMode();
    QCOMPARE(saved.refreshMilliHz, std::uint32_t(72188)); // 50 MHz / (1040 x 666)
    backend->setSize(1024, 768);
    QCOMPARE(shownMode(), std::string("1024x768 75.03"));
    auto guardian = app::Guardian::start(qgetenv("DISPLAY").toStdString(), saved);
    QVERIFY(guardian);
    QCOMPARE(labGone(std::move(guardian)), int(app::GuardianOutcome::Restored));
    QCOMPARE(shownMode(), std::string("800x600 72.19"));
}

void TestGuardian::terminalSignalsDoNotEndIt()
{
    if (!onPrivateServer())
        QSKIP("needs the private X server of tests/xorg/with-xorg.sh");
    auto guardian = guardingTheSwitchedScreen();
    QVERIFY(guardian);
    const pid_t pid = guardian->pid();
    const int terminal[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
    unsigned long long wanted = 0;
    for (int sig : terminal)
        wanted |= 1ULL << (sig - 1);
    QTRY_VERIFY_WITH_TIMEOUT((ignoredSignals(pid) & wanted) == wanted, 10000);
    for (int sig : terminal)
        QCOMPARE(::kill(pid, sig), 0);
    // Still there to hear the word, and it leaves the screen as it is.
    guardian->release();
    QCOMPARE(guardian->outcome(), std::optional(app::GuardianOutcome::Released));
    QCOMPARE(rootSize(), (ScreenSize{1024, 768}));
}

int main(int argc, char **argv)
{
    // The guardian's death is noticed through the event loop.
    QCoreApplication application(argc, argv);
    TestGuardian test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_guardian.moc"
