// Pings a window as a window manager does (_NET_WM_PING), one ping every
// tenth of a second until its standard input ends, and says how long the
// slowest answer took: a window that does not answer within a second is one
// a window manager offers to kill.
//
//     wm_ping WINDOW
//
// Prints "pings N answered N slowest MS" and exits 0 when every ping was
// answered within a second, 1 otherwise, 2 on bad use.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const Window window = std::strtoul(argv[1], nullptr, 0);
    Display *display = XOpenDisplay(nullptr);
    if (!display || !window)
        return 2;
    const Window root = DefaultRootWindow(display);
    // The answer goes to the root window, with a mask a window manager selects.
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);

    using Clock = std::chrono::steady_clock;
    const auto inputEnded = [] {
        pollfd fd{0, POLLIN, 0};
        if (poll(&fd, 1, 0) <= 0)
            return false;
        char byte;
        return read(0, &byte, 1) <= 0;
    };
    long sent = 0;
    long answered = 0;
    double slowest = 0;
    bool late = false; // an answer, or none, after more than a second
    while (!inputEnded()) {
        ++sent;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(ping);
        event.xclient.data.l[1] = sent; // stands for the timestamp, told apart by it
        event.xclient.data.l[2] = long(window);
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
        const auto asked = Clock::now();
        bool back = false;
        while (!back) {
            const double waited = std::chrono::duration<double>(Clock::now() - asked).count();
            if (waited > 1.0)
                late = true;
            if (waited > 60.0)
                break; // never answered: counted as late
            if (!XPending(display)) {
                pollfd fd{ConnectionNumber(display), POLLIN, 0};
                poll(&fd, 1, 20);
                continue;
            }
            XEvent reply;
            XNextEvent(display, &reply);
            if (reply.type == ClientMessage && reply.xclient.message_type == protocols
                && Atom(reply.xclient.data.l[0]) == ping && reply.xclient.data.l[1] == sent) {
                back = true;
                ++answered;
                slowest = std::max(slowest, waited);
            }
        }
        if (!back)
            break;
        poll(nullptr, 0, 100);
    }
    std::printf("pings %ld answered %ld slowest %.0f\n", sent, answered, slowest * 1000);
    XCloseDisplay(display);
    return late ? 1 : 0;
}
