// The lab's peak resident memory at start and after a whole lesson, played
// as a pupil plays it, in one process on whatever platform Qt is given (a
// real X server in perf/run.sh).
//
//   lesson_probe [--no-error-box]
//
// The window is built and shown as at start-up (the lab's application, its
// fonts, the window centred; the display mode recorded, not switched), then:
// the title screen, the worksheet, the experiment; the quiz answered wrong,
// checked, cleared, answered right and checked; at every rheostat position
// the switch closed (the needles slide with the program's own pause), the
// readings typed with a wrong resistance, checked, cleared, typed right and
// checked, the switch opened; once a current of zero checked, which shows the
// program's error box (closed again once drawn; --no-error-box leaves that
// check out, to tell the lesson's cost from the error's); the screens gone
// through once more and "Закрыть" pressed. The calculator button is left
// alone: it starts another program.
//
// Prints a STEP line after each stage (the peak resident memory so far, the
// resident memory then and its anonymous, file and shared parts, kB), then
//   RESULT start_peak_kb=<peak once shown and settled>
//   RESULT lesson_peak_kb=<peak after the lesson, the window closed and destroyed>
// and exits 0, or 1 when the lesson did not go as played.
#include "peak_memory.h"

#include "window/widgets/entry_edit.h"
#include "window/widgets/picture_box.h"
#include "window/lab_application.h"
#include "window/error_text.h"
#include "window/reporter.h"
#include "tests/support/lab_fixture.h"

#include <QAbstractButton>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <array>
#include <initializer_list>
#include <utility>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Step {
    std::string name;
    long peakKb;
    long rssKb;
    long anonKb, fileKb, shmemKb; // what the resident set is made of
};

std::vector<Step> g_steps;
perf::PeakWatch *g_watch = nullptr;

// With OHM_LESSON_SMAPS set to a folder, each stage's /proc/self/smaps is
// copied there (NN-stage.smaps), to see which mappings grew.
void mark(std::string name)
{
    g_steps.push_back({name, g_watch->peakKb(), perf::statusKb("VmRSS"), perf::statusKb("RssAnon"),
                       perf::statusKb("RssFile"), perf::statusKb("RssShmem")});
    const QByteArray folder = qgetenv("OHM_LESSON_SMAPS");
    if (folder.isEmpty())
        return;
    char file[64];
    std::snprintf(file, sizeof file, "/%02zu-%s.smaps", g_steps.size(), name.c_str());
    QFile in(QStringLiteral("/proc/self/smaps"));
    QFile out(QString::fromLocal8Bit(folder) + QString::fromLatin1(file));
    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
        out.write(in.readAll());
}

// Events as the pointer and the keyboard bring them, made here rather than
// with QtTest, whose library the lab itself never loads.
void click(QWidget *target)
{
    const QPointF at = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void key(QWidget *target, int code, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Types `text` (digits and commas) at the end of a field, key by key.
void type(QWidget *field, const QString &text)
{
    click(field);
    key(field, Qt::Key_End);
    for (const QChar c : text)
        key(field, c.unicode(), QString(c));
}

// The program's own error box, shown where the reporter is asked, and closed
// with its OK button once it has been on view a while.
class ShownBoxReporter final : public app::ErrorReporter {
public:
    ShownBoxReporter() { m_previous = app::setErrorReporter(this); }
    ~ShownBoxReporter() override { app::setErrorReporter(m_previous); }
    void showError(const QString &caption, const QString &text) override
    {
        QTimer poll;
        poll.setInterval(20);
        int seen = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || ++seen < 10)
                return;
            poll.stop();
            box->button(QMessageBox::Ok)->click();
        });
        poll.start();
        app::ErrorReporter *const self = app::setErrorReporter(nullptr);
        app::errorReporter().showError(caption, text);
        app::setErrorReporter(self);
        ++shown;
    }
    int shown = 0;

private:
    app::ErrorReporter *m_previous = nullptr;
};

struct Reading {
    const char *current;
    const char *voltage;
};

// What the meters show at positions 0..4 (both needles 150, 120, 90, 60, 30
// px of 150 on scales of 0,5 A and 10 V); the lamp's 20 Ohm at each.
constexpr std::array<Reading, 5> kReadings{{{"0,5", "10"}, {"0,4", "8"}, {"0,3", "6"}, {"0,2", "4"}, {"0,1", "2"}}};

} // namespace

int main(int argc, char **argv)
{
    const bool errorBox = !(argc > 1 && std::strcmp(argv[1], "--no-error-box") == 0);
    perf::PeakWatch watch;
    g_watch = &watch;
    app::LabApplication::installMessageFilter();
    app::LabApplication application(argc, argv);
    application.setApplicationName(app::applicationTitle());
    application.setQuitOnLastWindowClosed(false); // closing the window ends the loop itself

    bool played = true;
    const auto expect = [&](bool ok, const char *what) {
        if (!ok) {
            std::fprintf(stderr, "lesson_probe: %s\n", what);
            played = false;
        }
    };
    long startPeak = -1;
    {
        testing_support::Lab lab; // installs the fonts as the program does
        TForm1 &f = *lab.form;
        f.showCentred();
        if (!perf::settleShown(*f.shownWindow())) {
            std::fprintf(stderr, "lesson_probe: the window was never exposed\n");
            return 1;
        }
        mark("shown");
        startPeak = g_steps.back().peakKb;
        ShownBoxReporter boxes;

        QTimer::singleShot(0, &f, [&] {
            const QString right = QStringLiteral("Правильно");
            const QString wrong = QStringLiteral("Неправильно");
            click(f.Button4);
            perf::settle(200);
            mark("title-screen");
            click(f.Button1);
            perf::settle(200);
            mark("worksheet");
            click(f.Button2);
            perf::settle(200);
            mark("experiment");

            // Typed into cleared fields, then checked.
            const auto fill = [&](std::initializer_list<std::pair<QWidget *, QString>> answers, QWidget *check) {
                for (const auto &[field, text] : answers)
                    type(field, text);
                click(check);
            };
            fill({{f.Ed_c_a, QStringLiteral("0,2")}, {f.Ed_pred_a, QStringLiteral("0,5")},
                  {f.Ed_c_v, QStringLiteral("0,4")}, {f.Ed_pred_v, QStringLiteral("10")}}, f.Button6);
            expect(f.Lbl_prav->text() == wrong, "a wrong quiz was not judged wrong");
            click(f.Button7);
            fill({{f.Ed_c_a, QStringLiteral("0,02")}, {f.Ed_pred_a, QStringLiteral("0,5")},
                  {f.Ed_c_v, QStringLiteral("0,4")}, {f.Ed_pred_v, QStringLiteral("10")}}, f.Button6);
            expect(f.Lbl_prav->text() == right, "the right quiz was not judged right");
            perf::settle(100);
            mark("quiz");

            const std::array<QWidget *, 5> positions{f.Img_kl0, f.Img_kl1, f.Img_kl2, f.Img_kl3, f.Img_kl4};
            for (int pos = 0; pos < int(positions.size()); ++pos) {
                click(positions[pos]);
                click(f.Img_vkl); // closed: the needles climb
                expect(f.state.switch_on == 1 && f.state.needle_a == bench::targetFor(pos),
                       "the needles did not reach their reading");
                const Reading r = kReadings[pos];
                const QString current = QString::fromUtf8(r.current);
                const QString voltage = QString::fromUtf8(r.voltage);
                fill({{f.Edit1, current}, {f.Edit2, voltage}, {f.Edit3, QStringLiteral("25")}}, f.Button8);
                expect(f.Lbl_prav_r->text() == wrong, "a wrong resistance was not judged wrong");
                click(f.Button9);
                fill({{f.Edit1, current}, {f.Edit2, voltage}, {f.Edit3, QStringLiteral("20")}}, f.Button8);
                expect(f.Lbl_prav_r->text() == right, "the right resistance was not judged right");
                if (pos == 2 && errorBox) {
                    click(f.Button9);
                    // A current of zero: the error box.
                    fill({{f.Edit1, QStringLiteral("0")}, {f.Edit2, voltage}}, f.Button8);
                    expect(boxes.shown == 1, "no error box was shown");
                    mark("error-box");
                }
                click(f.Img_vkl); // opened: back to zero
                expect(f.state.switch_on == 0 && f.state.needle_a == 0, "the needles did not go back");
                perf::settle(100);
                mark("position-" + std::to_string(pos));
            }

            click(f.Button1);
            perf::settle(200);
            click(f.Button4);
            perf::settle(200);
            click(f.Button2);
            perf::settle(200);
            mark("screens-again");
            click(f.Button5); // "Закрыть"
        });
        const int status = QApplication::exec();
        expect(status == 0, "the event loop ended with an error");
        expect(!f.isVisible(), "the window is still on view");
        mark("closed");
    }
    mark("destroyed");

    for (const Step &s : g_steps)
        std::printf("STEP %-14s peak_kb=%ld rss_kb=%ld anon_kb=%ld file_kb=%ld shmem_kb=%ld\n", s.name.c_str(),
                    s.peakKb, s.rssKb, s.anonKb, s.fileKb, s.shmemKb);
    std::printf("RESULT start_peak_kb=%ld\n", startPeak);
    std::printf("RESULT lesson_peak_kb=%ld\n", g_steps.back().peakKb);
    return played ? 0 : 1;
}
