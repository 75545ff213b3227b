// Stands between X clients and a real X server on a display of its own and
// writes down every request the clients make and every round trip they wait
// on, with the time, so that what a program asks of the server before its
// first frame can be counted.
//
//   x_count_proxy REAL_DISPLAY_NUMBER OWN_DISPLAY_NUMBER LOG
//
// Listens on /tmp/.X11-unix/X<own>; each client connection is joined to
// /tmp/.X11-unix/X<real>. LOG gets one line per event, times in ms of
// CLOCK_MONOTONIC:
//   <t> <connection> req <major opcode> <minor opcode>
//   <t> <connection> rt            a round trip
//   <t> 0 randr <major opcode>     once, first: RandR's opcode on this server
// A round trip is counted when the server's reply (or the connection's setup
// answer) comes back to a client that has sent requests since the last one:
// each time the client had to hear from the server before it went on, as far
// as the stream shows. Prints "ready" on stdout once it listens; ends on
// SIGTERM.
#include <X11/Xlib.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

std::string socketPath(const char *number) { return std::string("/tmp/.X11-unix/X") + number; }

int connectTo(const std::string &path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    return fd;
}

// One direction of one connection: bytes seen, cut into X messages.
struct Stream {
    std::vector<unsigned char> pending;
    bool setupDone = false;
    bool little = true;
};

uint32_t get16(const unsigned char *p, bool little) { return little ? p[0] | p[1] << 8 : p[0] << 8 | p[1]; }
uint32_t get32(const unsigned char *p, bool little)
{
    return little ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                  : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
size_t pad4(size_t n) { return (n + 3) & ~size_t(3); }

struct Connection {
    int id;
    int client;
    int server;
    Stream up;   // client to server
    Stream down; // server to client
    bool askedSinceAnswer = true; // the setup is the first question
};

FILE *g_log = nullptr;

void clientBytes(Connection &c)
{
    Stream &s = c.up;
    for (;;) {
        const auto *d = s.pending.data();
        const size_t n = s.pending.size();
        size_t len = 0;
        if (!s.setupDone) {
            if (n < 12)
                return;
            s.little = d[0] == 'l';
            c.down.little = s.little;
            len = 12 + pad4(get16(d + 6, s.little)) + pad4(get16(d + 8, s.little));
            if (n < len)
                return;
            s.setupDone = true;
        } else {
            if (n < 4)
                return;
            len = size_t(get16(d + 2, s.little)) * 4;
            if (len == 0) { // BIG-REQUESTS: the length follows
                if (n < 8)
                    return;
                len = size_t(get32(d + 4, s.little)) * 4;
            }
            if (len < 4 || n < len)
                return;
            std::fprintf(g_log, "%.3f %d req %u %u\n", nowMs(), c.id, d[0], d[1]);
            c.askedSinceAnswer = true;
        }
        s.pending.erase(s.pending.begin(), s.pending.begin() + std::ptrdiff_t(len));
    }
}

void serverBytes(Connection &c)
{
    Stream &s = c.down;
    for (;;) {
        const auto *d = s.pending.data();
        const size_t n = s.pending.size();
        size_t len = 0;
        bool answer = false;
        if (!s.setupDone) {
            if (n < 8)
                return;
            len = 8 + size_t(get16(d + 6, s.little)) * 4;
            answer = true;
        } else {
            if (n < 32)
                return;
            const unsigned type = d[0] & 0x7F;
            len = 32;
            if (type == 1 || type == 35) // a reply, or a generic event: longer
                len += size_t(get32(d + 4, s.little)) * 4;
            answer = type == 1;
        }
        if (n < len)
            return;
        if (!s.setupDone)
            s.setupDone = true;
        if (answer && c.askedSinceAnswer) {
            std::fprintf(g_log, "%.3f %d rt\n", nowMs(), c.id);
            c.askedSinceAnswer = false;
        }
        s.pending.erase(s.pending.begin(), s.pending.begin() + std::ptrdiff_t(len));
    }
}

bool writeAll(int fd, const unsigned char *p, size_t n)
{
    while (n > 0) {
        const ssize_t w = write(fd, p, n);
        if (w <= 0)
            return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Reads what one side sent and passes it on with any file descriptors it
// carries (shared-memory images travel as descriptors).
ssize_t relay(int from, int to, std::vector<unsigned char> &buffer)
{
    iovec io{buffer.data(), buffer.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 16)];
    msghdr msg{};
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    const ssize_t r = recvmsg(from, &msg, MSG_CMSG_CLOEXEC);
    if (r <= 0)
        return r;
    std::vector<int> fds;
    for (cmsghdr *h = CMSG_FIRSTHDR(&msg); h; h = CMSG_NXTHDR(&msg, h))
        if (h->cmsg_level == SOL_SOCKET && h->cmsg_type == SCM_RIGHTS) {
            const size_t n = (h->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            const int *p = reinterpret_cast<const int *>(CMSG_DATA(h));
            fds.insert(fds.end(), p, p + n);
        }
    bool ok = true;
    if (fds.empty()) {
        ok = writeAll(to, buffer.data(), size_t(r));
    } else {
        // The descriptors go with the first byte; the rest follows plainly.
        alignas(cmsghdr) char out[CMSG_SPACE(sizeof(int) * 16)];
        iovec first{buffer.data(), 1};
        msghdr send{};
        send.msg_iov = &first;
        send.msg_iovlen = 1;
        send.msg_control = out;
        send.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
        cmsghdr *h = CMSG_FIRSTHDR(&send);
        h->cmsg_level = SOL_SOCKET;
        h->cmsg_type = SCM_RIGHTS;
        h->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(h), fds.data(), sizeof(int) * fds.size());
        ok = sendmsg(to, &send, 0) == 1 && writeAll(to, buffer.data() + 1, size_t(r) - 1);
        for (const int fd : fds)
            close(fd);
    }
    return ok ? r : -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: x_count_proxy REAL_DISPLAY_NUMBER OWN_DISPLAY_NUMBER LOG\n");
        return 2;
    }
    const std::string real = socketPath(argv[1]);
    const std::string own = socketPath(argv[2]);
    g_log = std::fopen(argv[3], "w");
    if (!g_log)
        return 1;

    Display *dpy = XOpenDisplay((std::string(":") + argv[1]).c_str());
    int randr = 0, event = 0, error = 0;
    if (!dpy || !XQueryExtension(dpy, "RANDR", &randr, &event, &error)) {
        std::fprintf(stderr, "x_count_proxy: no RandR on display :%s\n", argv[1]);
        return 1;
    }
    XCloseDisplay(dpy);
    std::fprintf(g_log, "%.3f 0 randr %d\n", nowMs(), randr);

    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, own.c_str(), sizeof addr.sun_path - 1);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
        || listen(listener, 16) != 0) {
        std::fprintf(stderr, "x_count_proxy: cannot listen on %s\n", own.c_str());
        return 1;
    }
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    std::signal(SIGINT, [](int) { g_stop = 1; });
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("ready\n");
    std::fflush(stdout);

    std::vector<Connection> connections;
    int nextId = 1;
    std::vector<unsigned char> buffer(1 << 16);
    while (!g_stop) {
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        for (const Connection &c : connections) {
            fds.push_back({c.client, POLLIN, 0});
            fds.push_back({c.server, POLLIN, 0});
        }
        if (poll(fds.data(), nfds_t(fds.size()), 200) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = client >= 0 ? connectTo(real) : -1;
            if (server >= 0)
                connections.push_back({nextId++, client, server, {}, {}, true});
            else if (client >= 0)
                close(client);
        }
        std::vector<int> gone;
        for (size_t i = 0; i < connections.size(); ++i) {
            Connection &c = connections[i];
            for (const bool up : {true, false}) {
                const pollfd &p = fds[1 + 2 * i + (up ? 0 : 1)];
                if (!(p.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t r = relay(up ? c.client : c.server, up ? c.server : c.client, buffer);
                if (r <= 0) {
                    gone.push_back(int(i));
                    break;
                }
                Stream &s = up ? c.up : c.down;
                s.pending.insert(s.pending.end(), buffer.begin(), buffer.begin() + r);
                up ? clientBytes(c) : serverBytes(c);
            }
        }
        for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
            close(connections[size_t(*it)].client);
            close(connections[size_t(*it)].server);
            connections.erase(connections.begin() + *it);
        }
        std::fflush(g_log);
    }
    unlink(own.c_str());
    std::fclose(g_log);
    return 0;
}
