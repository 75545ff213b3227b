// Starts a program and times its first frame from outside: from just before
// the fork to the moment the first top-level window it maps has been painted
// whole, seen as XDamage reports of drawing into that window after its first
// Expose (the server's own background painting comes before the Expose and
// is not counted). Then ends it with SIGTERM and reads its peak resident
// memory from wait4().
//
//   first_frame [--hold MS] [--timeout S] -- program [args...]
//
// Prints one line:
//   FIRST_FRAME frame_ms=<painted whole> map_ms=<MapNotify> expose_ms=<Expose>
//               paint_ms=<frame - expose> cpu_ms=<CPU time at the frame>
//               maxrss_kb=<peak> exit=<status> frame_at=<the frame's CLOCK_MONOTONIC ms>
// (paint_ms: from the window's first Expose, when the program may start
// drawing, to its first whole frame: the painting's own cost and its trip to
// the server; cpu_ms: all the program's threads, from
// /proc/<pid>/task/*/schedstat, so frame_ms - cpu_ms is time spent waiting,
// on the server or the disk) and exits 0, or 1 with a message when nothing
// could be measured.
//
// --hold MS: how long the program runs on after its first frame (500), so that
// the peak memory covers painting it. --timeout S: how long to wait for the
// window and for the exit (20).
//
// Needs an X server of its own (tests/xorg/with-xorg.sh) with the DAMAGE
// extension: any top-level window that appears is taken to be the program's.
// A window mapped before its Expose could be selected has its map stand for
// the Expose.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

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

struct WindowSize {
    int width = 0;
    int height = 0;
};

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
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError))
        fail("the X server has no DAMAGE extension");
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
    std::map<Window, WindowSize> sizes;
    Window mapped = 0;
    double mapMs = -1;
    double exposeMs = -1;
    double frameMs = -1;
    double cpuMs = -1;
    // What has been drawn into the mapped window since its first Expose: the
    // bounding box of the damaged rectangles.
    int left = 0, top = 0, right = -1, bottom = -1;
    const double deadline = start + timeoutS * 1e3;
    int status = 0;
    rusage usage{};

    while (frameMs < 0) {
        while (XPending(dpy) > 0 && frameMs < 0) {
            XEvent e;
            XNextEvent(dpy, &e);
            const double t = nowMs();
            switch (e.type) {
            case CreateNotify:
                if (e.xcreatewindow.parent == root && !e.xcreatewindow.override_redirect) {
                    const Window w = e.xcreatewindow.window;
                    XSelectInput(dpy, w, ExposureMask | StructureNotifyMask);
                    // Every drawing, each rectangle reported as it happens.
                    XDamageCreate(dpy, w, XDamageReportRawRectangles);
                    XSync(dpy, False);
                    XWindowAttributes attrs{};
                    if (XGetWindowAttributes(dpy, w, &attrs)) {
                        if (attrs.map_state == IsUnmapped)
                            watched.insert(w);
                        sizes[w] = {attrs.width, attrs.height};
                    }
                }
                break;
            case ConfigureNotify:
                if (sizes.count(e.xconfigure.window))
                    sizes[e.xconfigure.window] = {e.xconfigure.width, e.xconfigure.height};
                break;
            case MapNotify:
                if (e.xmap.event == root && !e.xmap.override_redirect && !mapped && sizes.count(e.xmap.window)) {
                    mapped = e.xmap.window;
                    mapMs = t - start;
                    // Mapped before its Expose could be selected: the map
                    // stands for the Expose.
                    if (!watched.count(mapped))
                        exposeMs = mapMs;
                }
                break;
            case Expose:
                if (e.xexpose.window == mapped && mapped && exposeMs < 0)
                    exposeMs = t - start;
                break;
            default:
                if (e.type == damageEvent + XDamageNotify) {
                    const auto &d = reinterpret_cast<const XDamageNotifyEvent &>(e);
                    if (d.drawable != mapped || exposeMs < 0)
                        break;
                    const XRectangle &r = d.area;
                    if (right < left) {
                        left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
                    } else {
                        left = std::min<int>(left, r.x);
                        top = std::min<int>(top, r.y);
                        right = std::max<int>(right, r.x + r.width);
                        bottom = std::max<int>(bottom, r.y + r.height);
                    }
                    const WindowSize size = sizes[mapped];
                    if (left <= 0 && top <= 0 && right >= size.width && bottom >= size.height) {
                        frameMs = t - start;
                        cpuMs = cpuMsOf(child);
                    }
                }
                break;
            }
        }
        if (frameMs >= 0)
            break;
        if (wait4(child, &status, WNOHANG, &usage) == child)
            fail("the program ended before it painted a window");
        // Given up on: asked to close first, so that it can set back what it
        // changed (the lab its display mode).
        const auto giveUp = [&](const char *why) {
            kill(child, SIGTERM);
            if (!reap(child, 5000, status, usage)) {
                kill(child, SIGKILL);
                reap(child, 5000, status, usage);
            }
            fail(why);
        };
        if (mapped && nowMs() - start > mapMs + 5000)
            giveUp("the window was not painted whole within 5 s of its map");
        if (nowMs() > deadline)
            giveUp("no window appeared in time");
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
    std::printf("FIRST_FRAME frame_ms=%.1f map_ms=%.1f expose_ms=%.1f paint_ms=%.1f cpu_ms=%.1f maxrss_kb=%ld exit=%s frame_at=%.3f\n",
                frameMs, mapMs, exposeMs, frameMs - exposeMs, cpuMs, usage.ru_maxrss, exitText.c_str(), start + frameMs);
    return 0;
}
