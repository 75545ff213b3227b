// The floor for a needle step: two needles slid 10 px every 13 ms over a
// 641 x 473 picture in a window of the lab's size, one after the other, 15
// steps a sweep, there and back, by a plain timer. Prints the process's CPU
// (getrusage, every thread) per step over `sweeps` sweeps (8 when not given).
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

static double cpuSeconds()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int sweeps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    QWidget window;
    window.resize(1008, 695);
    QImage picture(641, 473, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).drawRect(35, 0, 230, 133);
    QLabel bench(&window);
    bench.setPixmap(QPixmap::fromImage(picture));
    bench.setGeometry(16, 24, 641, 473);
    QPixmap needle(10, 42);
    needle.fill(Qt::transparent);
    QPainter(&needle).fillRect(4, 0, 2, 42, Qt::black);
    QLabel needles[2];
    for (int i = 0; i < 2; ++i) {
        needles[i].setParent(&window);
        needles[i].setPixmap(needle);
        needles[i].setGeometry(100 + 330 * i, 80, 10, 42);
    }
    window.show();
    int step = 0;
    double cpu0 = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (step == 0)
            cpu0 = cpuSeconds();
        const int sweep = step / 15;
        QLabel &n = needles[sweep % 2];
        n.move(n.x() + ((sweep / 2) % 2 ? -10 : 10), n.y());
        if (++step == sweeps * 15) {
            std::printf("RESULT floor_cpu_per_step_us=%.1f steps=%d\n", 1e6 * (cpuSeconds() - cpu0) / (step - 1), step - 1);
            app.quit();
        }
    });
    QTimer::singleShot(500, [&] { tick.start(13); });
    return app.exec();
}
