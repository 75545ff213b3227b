// The XRandR backend against a real X server whose mode can change (Xorg
// with the dummy driver, started by tests/xorg/with-xorg.sh at 1280x1024).
// What the server shows is read back over a connection of the test's own.

#include "platform/display_mode.h"
#include "platform/start_display.h"
#include "platform/xrandr/display_mode_x11.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QTest>

#include <QScopeGuard>

#include <cmath>
#include <memory>

// After Qt: Xlib's macros must not reach Qt's headers.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

using display::ScreenSize;

namespace display {
// Found by QCOMPARE to print a size that differs.
char *toString(const ScreenSize &size)
{
    return QTest::toString(QStringLiteral("%1x%2").arg(size.width).arg(size.height));
}
} // namespace display

namespace {

// The server's state as another client sees it.
struct ServerState {
    unsigned width = 0;  // the X screen
    unsigned height = 0;
    unsigned depth = 0;  // of the root window
    RRMode mode = 0;     // on the primary output's CRTC
    unsigned modeWidth = 0;
    unsigned modeHeight = 0;
    double refresh = 0.0;
};

ServerState readState(Display *dpy)
{
    ServerState state;
    const Window root = DefaultRootWindow(dpy);
    Window rootReturn = 0;
    int x = 0;
    int y = 0;
    unsigned border = 0;
    XGetGeometry(dpy, root, &rootReturn, &x, &y, &state.width, &state.height, &border, &state.depth);

    XRRScreenResources *res = XRRGetScreenResourcesCurrent(dpy, root);
    for (int i = 0; res && i < res->noutput; ++i) {
        XRROutputInfo *out = XRRGetOutputInfo(dpy, res, res->outputs[i]);
        if (out && out->crtc != 0 && state.mode == 0) {
            XRRCrtcInfo *crtc = XRRGetCrtcInfo(dpy, res, out->crtc);
            state.mode = crtc->mode;
            for (int m = 0; m < res->nmode; ++m) {
                const XRRModeInfo &info = res->modes[m];
                if (info.id == crtc->mode) {
                    state.modeWidth = info.width;
                    state.modeHeight = info.height;
                    state.refresh = display::x11::refreshRate(info.dotClock, info.hTotal, info.vTotal,
                                                              false, false);
                }
            }
            XRRFreeCrtcInfo(crtc);
        }
        XRRFreeOutputInfo(out);
    }
    XRRFreeScreenResources(res);
    return state;
}

// Where the named output shows on the screen; empty when it is off.
QRect outputArea(Display *dpy, const char *name)
{
    QRect area;
    XRRScreenResources *res = XRRGetScreenResourcesCurrent(dpy, DefaultRootWindow(dpy));
    for (int i = 0; res && i < res->noutput; ++i) {
        XRROutputInfo *out = XRRGetOutputInfo(dpy, res, res->outputs[i]);
        if (out && qstrcmp(out->name, name) == 0 && out->crtc != 0) {
            XRRCrtcInfo *crtc = XRRGetCrtcInfo(dpy, res, out->crtc);
            if (crtc->mode != 0)
                area = QRect(crtc->x, crtc->y, int(crtc->width), int(crtc->height));
            XRRFreeCrtcInfo(crtc);
        }
        XRRFreeOutputInfo(out);
    }
    XRRFreeScreenResources(res);
    return area;
}

bool xrandr(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xrandr"), arguments) == 0;
}

int countedErrors = 0;
int countingHandler(Display *, XErrorEvent *)
{
    ++countedErrors;
    return 0;
}

} // namespace

class TestDisplayX11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs the xcb platform on an X server: run through tests/xorg/with-xorg.sh");
        witness_ = XOpenDisplay(nullptr);
        QVERIFY(witness_);
        mode_ = display::createPlatformDisplayMode();
        QVERIFY(mode_);
        const ServerState state = readState(witness_);
        QCOMPARE(state.width, 1280u);
        QCOMPARE(state.height, 1024u);
        startDepth_ = state.depth;
        QVERIFY(startDepth_ > 0);
    }

    void cleanupTestCase()
    {
        if (witness_)
            XCloseDisplay(witness_);
    }

    // Every test starts at 1280x1024 with DUMMY0 primary, whatever the one
    // before left behind.
    void init()
    {
        const Window root = DefaultRootWindow(witness_);
        XRRScreenResources *res = XRRGetScreenResourcesCurrent(witness_, root);
        QVERIFY(res && res->noutput > 0);
        XRRSetOutputPrimary(witness_, root, res->outputs[0]);
        XRRFreeScreenResources(res);
        XSync(witness_, False);
        if (readState(witness_).width != 1280)
            mode_->setSize(1280, 1024);
        QCOMPARE(readState(witness_).width, 1280u);
    }

    void theStartsBackendGoesOnOnTheToolkitsConnection()
    {
        // As the program makes it: the screen read, and switched, on the
        // start's connection, which then closes.
        QByteArray name = qgetenv("DISPLAY");
        char program[] = "ohmlab";
        char option[] = "-display";
        char *argv[] = {program, option, name.data(), nullptr};
        display::StartDisplay screen(3, argv);
        QVERIFY(!screen.mustEnd());
        const std::optional<display::ScreenReading> reading = screen.read({1024, 768});
        QVERIFY(reading);
        QVERIFY(reading->offersLabMode);
        QCOMPARE(reading->screenNow, QSize(1280, 1024));
        const std::unique_ptr<display::DisplayMode> mode = screen.displayMode(reading);
        QVERIFY(mode->switches(1024, 768));
        mode->setSize(1024, 768);
        QCOMPARE(readState(witness_).modeWidth, 1024u);
        screen.close();

        // The same backend on the toolkit's connection: the screen as the
        // switch left it, and the way back.
        QCOMPARE(mode->screenSize(), (ScreenSize{1024, 768}));
        mode->setSize(1280, 1024);
        QCOMPARE(readState(witness_).modeWidth, 1280u);
        QCOMPARE(mode->screenSize(), (ScreenSize{1280, 1024}));
    }

    void reportsThePrimaryOutputsSize()
    {
        QCOMPARE(mode_->screenSize(), (ScreenSize{1280, 1024}));
    }

    void switchesTo1024x768AndBack()
    {
        const ScreenSize saved = mode_->screenSize();
        const ServerState before = readState(witness_);
        QScreen *const screen = QGuiApplication::primaryScreen();
        int screensAdded = 0;
        int screensRemoved = 0;
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [&] { ++screensAdded; });
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, [&] { ++screensRemoved; });

        mode_->setSize(1024, 768);
        // Done by the time setSize returns.
        ServerState now = readState(witness_);
        QCOMPARE(now.width, 1024u);
        QCOMPARE(now.height, 768u);
        QCOMPARE(now.modeWidth, 1024u);
        QCOMPARE(now.modeHeight, 768u);
        QCOMPARE(mode_->screenSize(), (ScreenSize{1024, 768}));
        QCOMPARE(now.depth, startDepth_);
        // The server lists its 75 Hz 1024x768 first; the rate stays at 60.
        QVERIFY2(std::abs(now.refresh - before.refresh) < 0.5, qPrintable(QString::number(now.refresh)));
        // Qt learns of it from the server's notification, a moment later.
        QTRY_COMPARE(QGuiApplication::primaryScreen()->size(), QSize(1024, 768));

        mode_->setSize(saved.width, saved.height);
        now = readState(witness_);
        QCOMPARE(now.width, 1280u);
        QCOMPARE(now.height, 1024u);
        QCOMPARE(now.mode, before.mode);
        QCOMPARE(now.depth, startDepth_);
        QCOMPARE(mode_->screenSize(), saved);
        QTRY_COMPARE(QGuiApplication::primaryScreen()->size(), QSize(1280, 1024));
        // The window's screen stayed the same all along.
        QCOMPARE(QGuiApplication::primaryScreen(), screen);
        QCOMPARE(screensRemoved, 0);
        QCOMPARE(screensAdded, 0);
    }

    void sizeWithoutModeChangesNothing_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("no such mode") << 1111 << 777;
        QTest::newRow("one pixel off") << 1024 << 769;
        QTest::newRow("turned on its side") << 768 << 1024;
        QTest::newRow("larger than any mode") << 65535 << 65535;
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("the size it has") << 1280 << 1024;
    }

    void sizeWithoutModeChangesNothing()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        const ServerState before = readState(witness_);

        mode_->setSize(quint16(width), quint16(height));

        const ServerState after = readState(witness_);
        QCOMPARE(after.width, before.width);
        QCOMPARE(after.height, before.height);
        QCOMPARE(after.mode, before.mode);
        QCOMPARE(after.depth, before.depth);
        QCOMPARE(mode_->screenSize(), (ScreenSize{1280, 1024}));
    }

    void withoutPrimaryTheFirstActiveOutputChanges()
    {
        XRRSetOutputPrimary(witness_, DefaultRootWindow(witness_), 0);
        XSync(witness_, False);

        QCOMPARE(mode_->screenSize(), (ScreenSize{1280, 1024}));
        mode_->setSize(1024, 768);
        QCOMPARE(readState(witness_).width, 1024u);
        QCOMPARE(mode_->screenSize(), (ScreenSize{1024, 768}));
        mode_->setSize(1280, 1024);
        QCOMPARE(readState(witness_).width, 1280u);
    }

    // With a second monitor the X screen spans both; only the primary one's
    // size is saved and changed, and the other keeps its place and mode.
    void secondMonitorKeepsItsPlace()
    {
        // The dummy driver's second output shows once it is given a mode.
        QVERIFY(xrandr({"--addmode", "DUMMY1", "1024x768"}));
        QVERIFY(xrandr({"--addmode", "DUMMY1", "1280x1024"}));
        QVERIFY(xrandr({"--output", "DUMMY1", "--mode", "1024x768", "--pos", "1280x0"}));
        const auto restore = qScopeGuard([&] {
            xrandr({"--output", "DUMMY1", "--off", "--output", "DUMMY0", "--mode", "1280x1024",
                    "--primary", "--fb", "1280x1024"});
        });
        const QRect second(1280, 0, 1024, 768);
        QCOMPARE(outputArea(witness_, "DUMMY1"), second);
        QCOMPARE(readState(witness_).width, 2304u);

        QCOMPARE(mode_->screenSize(), (ScreenSize{1280, 1024}));
        mode_->setSize(1024, 768);
        QCOMPARE(outputArea(witness_, "DUMMY0"), QRect(0, 0, 1024, 768));
        QCOMPARE(outputArea(witness_, "DUMMY1"), second);
        QCOMPARE(readState(witness_).width, 2304u);
        QCOMPARE(readState(witness_).height, 768u);

        mode_->setSize(1280, 1024);
        QCOMPARE(outputArea(witness_, "DUMMY0"), QRect(0, 0, 1280, 1024));
        QCOMPARE(outputArea(witness_, "DUMMY1"), second);
        QCOMPARE(readState(witness_).height, 1024u);

        // Now the right-hand monitor is the primary one, and it grows.
        QVERIFY(xrandr({"--output", "DUMMY1", "--primary"}));
        QCOMPARE(mode_->screenSize(), (ScreenSize{1024, 768}));
        mode_->setSize(1280, 1024);
        QCOMPARE(outputArea(witness_, "DUMMY1"), QRect(1280, 0, 1280, 1024));
        QCOMPARE(outputArea(witness_, "DUMMY0"), QRect(0, 0, 1280, 1024));
        QCOMPARE(readState(witness_).width, 2560u);
    }

    // What the window's scale is computed for is the output that setSize
    // changes: with two monitors, whichever of them is primary.
    void switchedOutputIsTheOneSetSizeChanges()
    {
        QVERIFY(xrandr({"--addmode", "DUMMY1", "1024x768"}));
        QVERIFY(xrandr({"--addmode", "DUMMY1", "1280x1024"}));
        QVERIFY(xrandr({"--output", "DUMMY1", "--mode", "1024x768", "--pos", "1280x0", "--primary"}));
        const auto restore = qScopeGuard([&] {
            xrandr({"--output", "DUMMY1", "--off", "--output", "DUMMY0", "--mode", "1280x1024",
                    "--primary", "--fb", "1280x1024"});
        });
        const auto mode = display::x11::createX11DisplayMode(witness_);
        QVERIFY(mode);

        const auto out = display::x11::switchedOutput(*mode, 1280, 1024);
        QVERIFY(out);
        QCOMPARE(QRect(out->area.x, out->area.y, int(out->area.width), int(out->area.height)),
                 QRect(1280, 0, 1024, 768));
        QVERIFY(out->offersSize);
        QVERIFY(!display::x11::switchedOutput(*mode, 1111, 777)->offersSize);

        mode->setSize(1280, 1024);
        QCOMPARE(outputArea(witness_, "DUMMY1"), QRect(1280, 0, 1280, 1024));
        const auto after = display::x11::switchedOutput(*mode, 1280, 1024);
        QVERIFY(after);
        QCOMPARE(after->area.width, 1280u);
        QCOMPARE(after->area.x, 1280);

        // Another backend has no XRandR output to tell.
        class Other final : public display::DisplayMode {
        public:
            ScreenSize screenSize() const override { return {1280, 1024}; }
            void setSize(quint16, quint16) override {}
            bool switches(quint16, quint16) const override { return false; }
        };
        QVERIFY(!display::x11::switchedOutput(Other(), 1024, 768));
    }

    // Qt falls back to X11 when WAYLAND_DISPLAY names no compositor: the
    // variable proves nothing, and a plain X server is still switched.
    // The state read on one connection, beforehand, and the switch made by
    // it on another: only the CRTC that shows a second monitor is read, and
    // the backend reports the switch it made without reading again.
    void switchesByAStateReadBefore()
    {
        QVERIFY(xrandr({"--addmode", "DUMMY1", "1024x768"}));
        QVERIFY(xrandr({"--output", "DUMMY1", "--mode", "1024x768", "--pos", "1280x0"}));
        const auto restore = qScopeGuard([&] {
            xrandr({"--output", "DUMMY1", "--off", "--output", "DUMMY0", "--mode", "1280x1024",
                    "--primary", "--fb", "1280x1024"});
        });
        const display::x11::ScreenState state = display::x11::readScreenState(witness_);
        QVERIFY(display::x11::canSwitch(state));
        QVERIFY(state.switched);
        QCOMPARE(state.switched->area.width, 1280u);
        QCOMPARE(state.others.size(), std::size_t(1));
        QCOMPARE(QRect(state.others[0].x, state.others[0].y, int(state.others[0].width),
                       int(state.others[0].height)),
                 QRect(1280, 0, 1024, 768));
        QCOMPARE(state.root.width, 2304u);

        Display *own = XOpenDisplay(nullptr);
        QVERIFY(own);
        const auto closeOwn = qScopeGuard([&] { XCloseDisplay(own); });
        const auto mode = display::x11::createX11DisplayMode(own, state);
        QVERIFY(mode);
        const display::Mode saved = mode->currentMode();
        QCOMPARE(saved.size, (ScreenSize{1280, 1024}));
        QVERIFY(mode->switches(1024, 768));
        mode->setSize(1024, 768);
        QCOMPARE(outputArea(witness_, "DUMMY0"), QRect(0, 0, 1024, 768));
        QCOMPARE(outputArea(witness_, "DUMMY1"), QRect(1280, 0, 1024, 768));
        QCOMPARE(readState(witness_).width, 2304u);
        QCOMPARE(readState(witness_).height, 768u);
        QCOMPARE(mode->screenSize(), (ScreenSize{1024, 768}));
        QCOMPARE(mode->currentMode().id, readState(witness_).mode);
        // What it knows without asking is the screen the switch made; asked
        // for the size shown, it changes nothing and still knows it.
        const std::optional<display::x11::ScreenState> known = display::x11::knownState(*mode);
        QVERIFY(known && known->switched);
        QCOMPARE(known->switched->area.width, 1024u);
        QCOMPARE(known->root.width, 2304u);
        QCOMPARE(known->root.height, 768u);
        mode->setSize(1024, 768);
        QVERIFY(display::x11::knownState(*mode));
        QCOMPARE(display::x11::knownState(*mode)->switched->mode, known->switched->mode);

        // The way back reads the screen as it is then, and sets the saved mode.
        mode->restore(saved);
        QVERIFY(!display::x11::knownState(*mode));
        QCOMPARE(readState(witness_).mode, RRMode(saved.id));
        QCOMPARE(outputArea(witness_, "DUMMY0"), QRect(0, 0, 1280, 1024));
        QCOMPARE(readState(witness_).height, 1024u);
    }

    // What the state says is taken as it is: said to be Xwayland, no backend.
    void givenXwaylandStateSwitchesNothing()
    {
        display::x11::ScreenState state = display::x11::readScreenState(witness_);
        QVERIFY(display::x11::createX11DisplayMode(witness_, state));
        state.xwayland = true;
        QVERIFY(!display::x11::createX11DisplayMode(witness_, state));
    }

    void strayWaylandDisplayStillSwitches()
    {
        qputenv("WAYLAND_DISPLAY", "wayland-0");
        const auto mode = display::createPlatformDisplayMode();
        QVERIFY(mode);
        QVERIFY(!display::x11::isXwayland(witness_));
        mode->setSize(1024, 768);
        qunsetenv("WAYLAND_DISPLAY");

        QCOMPARE(readState(witness_).width, 1024u);
        mode->setSize(1280, 1024);
        QCOMPARE(readState(witness_).width, 1280u);
    }

    // What switches() says is what setSize then does.
    void switchesTellsWhatSetSizeWillDo_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("switches");
        QTest::newRow("to the lab's size") << "1280x1024" << 1024 << 768 << true;
        QTest::newRow("back") << "1024x768" << 1280 << 1024 << true;
        QTest::newRow("already there") << "1024x768" << 1024 << 768 << false;
        QTest::newRow("no such mode") << "1280x1024" << 1111 << 777 << false;
        QTest::newRow("zero") << "1280x1024" << 0 << 0 << false;
    }

    void switchesTellsWhatSetSizeWillDo()
    {
        QFETCH(QString, from);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, switches);
        QVERIFY(xrandr({"-s", from}));
        const ServerState before = readState(witness_);
        QCOMPARE(mode_->switches(quint16(width), quint16(height)), switches);
        // Asking changed nothing.
        QCOMPARE(readState(witness_).mode, before.mode);
        mode_->setSize(quint16(width), quint16(height));
        QCOMPARE(readState(witness_).mode != before.mode, switches);
    }

    // A connection of the backend's own, as used where Qt has no Xlib: the
    // default Xlib handler would end the process on any error there.
    void ownConnectionWorksAndClosesCleanly()
    {
        {
            const auto mode = display::x11::createX11DisplayMode(nullptr);
            QVERIFY(mode);
            QCOMPARE(mode->screenSize(), (ScreenSize{1280, 1024}));
            mode->setSize(1024, 768);
            QCOMPARE(readState(witness_).width, 1024u);
            mode->setSize(1111, 777);
            mode->setSize(1280, 1024);
        }
        QCOMPARE(readState(witness_).width, 1280u);
    }

    void errorTrapCatchesRejectedRequests()
    {
        const XErrorHandler before = XSetErrorHandler(&countingHandler);
        countedErrors = 0;
        {
            display::x11::ErrorTrap trap(witness_);
            // Below the server's smallest screen: BadValue, which would end
            // the process under Xlib's own handler.
            XRRSetScreenSize(witness_, DefaultRootWindow(witness_), 1, 1, 1, 1);
            QCOMPARE(trap.sync(), int(BadValue));
            XRRSetScreenSize(witness_, DefaultRootWindow(witness_), 2, 2, 1, 1);
            QCOMPARE(trap.sync(), int(BadValue)); // the first error is kept
        }
        QCOMPARE(countedErrors, 0);
        // The handler in place before is back.
        QVERIFY(XSetErrorHandler(before) == &countingHandler);
        QCOMPARE(readState(witness_).width, 1280u);
    }

    void errorTrapLeavesOtherConnectionsErrorsAlone()
    {
        Display *other = XOpenDisplay(nullptr);
        QVERIFY(other);
        const XErrorHandler before = XSetErrorHandler(&countingHandler);
        countedErrors = 0;
        {
            display::x11::ErrorTrap trap(witness_);
            XRRSetScreenSize(other, DefaultRootWindow(other), 1, 1, 1, 1);
            XSync(other, False);
            QCOMPARE(trap.sync(), 0);
        }
        QCOMPARE(countedErrors, 1);
        XSetErrorHandler(before);
        XCloseDisplay(other);
    }

    void nestedTrapsEachCatchTheirOwn()
    {
        Display *other = XOpenDisplay(nullptr);
        QVERIFY(other);
        const XErrorHandler before = XSetErrorHandler(&countingHandler);
        countedErrors = 0;
        {
            display::x11::ErrorTrap outer(witness_);
            {
                display::x11::ErrorTrap inner(other);
                XRRSetScreenSize(witness_, DefaultRootWindow(witness_), 1, 1, 1, 1);
                XSync(witness_, False);
                QCOMPARE(inner.sync(), 0);
            }
            QCOMPARE(outer.sync(), int(BadValue));
        }
        QCOMPARE(countedErrors, 0);
        QVERIFY(XSetErrorHandler(before) == &countingHandler);
        XCloseDisplay(other);
    }

private:
    Display *witness_ = nullptr;
    std::unique_ptr<display::DisplayMode> mode_;
    unsigned startDepth_ = 0;
};

QTEST_MAIN(TestDisplayX11)

#include "test_display_x11.moc"
