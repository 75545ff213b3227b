// Starts a program and times its first frame from outside: from just before
// the fork to the first Expose of the first top-level window it maps. Then
// ends it with SIGTERM and reads its peak resident memory from wait4().
// Built with XDamage, it also notes when the program first draws into that
// window (Qt paints only after the Expose), the frame as a user sees it.
//
//   first_frame [--hold MS] [--timeout S] -- program [args...]
//
// Prints one line:
//   FIRST_FRAME frame_ms=<expose> map_ms=<MapNotify> by=expose|map painted_ms=<drawn>
//               cpu_ms=<CPU time at the frame> maxrss_kb=<peak> exit=<status>
// (painted_ms=-1: not known, without XDamage or when nothing was drawn in
// time; cpu_ms: all the program's threads, from /proc/<pid>/task/*/schedstat,
// so frame_ms - cpu_ms is time spent waiting, on the server or the disk).
// (by=map: the window was mapped before its Expose could be selected, so the
// map stands for the frame).
// and exits 0, or 1 with a message when nothing could be measured.
//
// --hold MS: how long the program runs on after its first frame (500), so that
// the peak memory covers painting it. --timeout S: how long to wait for the
// window and for the exit (20).
//
// Needs an X server of its own (tests/xorg/with-xorg.sh): any top-level window
// that appears is taken to be the program's.
#include <X11/Xlib.h>
#ifdef OHM_HAVE_XDAMAGE
#include <X11/extensions/Xdamage.h>
#endif

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "first_frame: %s\n", what);
    std::exit(1);
}

// CPU time of every thread of `pid` so far, in ms; -1 when unreadable.
double cpuMsOf(pid_t pid)
{
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR *d = opendir(dir.c_str());
    if (!d)
        return -1;
    double ns = 0;
    while (const dirent *e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        if (FILE *f = std::fopen((dir + "/" + e->d_name + "/schedstat").c_str(), "r")) {
            unsigned long long run = 0;
            if (std::fscanf(f, "%llu", &run) == 1)
                ns += double(run);
            std::fclose(f);
        }
    }
    closedir(d);
    return ns * 1e-6;
}

// Waits for the child to end, up to `timeoutMs`; true when it did.
bool reap(pid_t child, double timeoutMs, int &status, rusage &usage)
{
    const double until = nowMs() + timeoutMs;
    for (;;) {
        const pid_t r = wait4(child, &status, WNOHANG, &usage);
        if (r == child)
            return true;
        if (r < 0 && errno != EINTR)
            return false;
        if (nowMs() > until)
            return false;
        usleep(2000);
    }
}

} // namespace

int main(int argc, char **argv)
{
    int holdMs = 500;
    int timeoutS = 20;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--hold" && i + 1 < argc)
            holdMs = std::atoi(argv[++i]);
        else if (a == "--timeout" && i + 1 < argc)
            timeoutS = std::atoi(argv[++i]);
        else if (a == "--") {
            ++i;
            break;
        } else
            break;
    }
    if (i >= argc)
        fail("usage: first_frame [--hold MS] [--timeout S] -- program [args...]");

    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        fail("cannot open the X display");
    const int xfd = ConnectionNumber(dpy);
    fcntl(xfd, F_SETFD, fcntl(xfd, F_GETFD) | FD_CLOEXEC);
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
#ifdef OHM_HAVE_XDAMAGE
    int damageEvent = 0;
    int damageError = 0;
    const bool haveDamage = XDamageQueryExtension(dpy, &damageEvent, &damageError);
    std::map<Window, Damage> damages;
#endif
    XSync(dpy, False);

    const double start = nowMs();
    const pid_t child = fork();
    if (child < 0)
        fail("fork failed");
    if (child == 0) {
        execvp(argv[i], argv + i);
        std::fprintf(stderr, "first_frame: cannot run %s: %s\n", argv[i], std::strerror(errno));
        _exit(127);
    }

    std::set<Window> watched; // new top-levels, Expose selected before they were mapped
    Window mapped = 0;
    double mapMs = -1;
    double frameMs = -1;
    double paintedMs = -1;
    double cpuMs = -1;
    const char *frameBy = "map";
    const double deadline = start + timeoutS * 1e3;
    int status = 0;
    rusage usage{};

    // The frame, and its drawing when that can be seen; the drawing is given
    // up on a second after the frame.
    const auto done = [&] {
#ifdef OHM_HAVE_XDAMAGE
        if (haveDamage && frameMs >= 0 && paintedMs < 0 && nowMs() - start < frameMs + 1000)
            return false;
#endif
        return frameMs >= 0;
    };
    while (!done()) {
        while (XPending(dpy) > 0 && !done()) {
            XEvent e;
            XNextEvent(dpy, &e);
            const double t = nowMs();
            switch (e.type) {
            case CreateNotify:
                if (e.xcreatewindow.parent == root && !e.xcreatewindow.override_redirect) {
                    const Window w = e.xcreatewindow.window;
                    XSelectInput(dpy, w, ExposureMask | StructureNotifyMask);
#ifdef OHM_HAVE_XDAMAGE
                    if (haveDamage)
                        damages[w] = XDamageCreate(dpy, w, XDamageReportNonEmpty);
#endif
                    XSync(dpy, False);
                    XWindowAttributes attrs{};
                    // Mapped before Expose was selected: the map is then the frame.
                    if (XGetWindowAttributes(dpy, w, &attrs) && attrs.map_state == IsUnmapped)
                        watched.insert(w);
                }
                break;
            case MapNotify:
                if (e.xmap.event == root && !e.xmap.override_redirect && !mapped) {
                    mapped = e.xmap.window;
                    mapMs = t - start;
                    if (!watched.count(mapped)) {
                        frameMs = mapMs;
                        cpuMs = cpuMsOf(child);
                    }
                }
                break;
            case Expose:
                if (e.xexpose.window == mapped && mapped) {
                    frameMs = t - start;
                    frameBy = "expose";
                    cpuMs = cpuMsOf(child);
                }
                break;
            default:
#ifdef OHM_HAVE_XDAMAGE
                if (haveDamage && e.type == damageEvent + XDamageNotify) {
                    const auto &d = reinterpret_cast<const XDamageNotifyEvent &>(e);
                    if (mapped && d.drawable == mapped && frameMs >= 0 && paintedMs < 0)
                        paintedMs = t - start;
                }
#endif
                break;
            }
        }
        if (done())
            break;
        if (frameMs < 0 && wait4(child, &status, WNOHANG, &usage) == child)
            fail("the program ended before it showed a window");
        if (nowMs() > deadline) {
            kill(child, SIGKILL);
            reap(child, 5000, status, usage);
            fail("no window appeared in time");
        }
        pollfd p{xfd, POLLIN, 0};
        poll(&p, 1, 20);
    }

    // Let it paint the frame, then ask it to close as a session end would.
    const double holdUntil = nowMs() + holdMs;
    while (nowMs() < holdUntil) {
        while (XPending(dpy) > 0) {
            XEvent e;
            XNextEvent(dpy, &e);
        }
        pollfd p{xfd, POLLIN, 0};
        poll(&p, 1, 10);
    }
    kill(child, SIGTERM);
    std::string exitText;
    if (reap(child, timeoutS * 1e3, status, usage)) {
        exitText = WIFEXITED(status) ? std::to_string(WEXITSTATUS(status))
                                     : "signal" + std::to_string(WTERMSIG(status));
    } else {
        kill(child, SIGKILL);
        reap(child, 5000, status, usage);
        exitText = "killed";
    }
    XCloseDisplay(dpy);
    std::printf("FIRST_FRAME frame_ms=%.1f map_ms=%.1f by=%s painted_ms=%.1f cpu_ms=%.1f maxrss_kb=%ld exit=%s\n",
                frameMs, mapMs, frameBy, paintedMs, cpuMs, usage.ru_maxrss, exitText.c_str());
    return 0;
}
