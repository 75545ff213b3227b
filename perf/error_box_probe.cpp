// How long the error box takes to show, from the failed check's exception to
// the box on the screen, for pastes from 1 KB to 10 MB, against a usual
// one-line message in the same run.
//
//   error_box_probe [runs]        (QT_QPA_PLATFORM=offscreen)
//
// Prints one line per size with the median time in ms and its ratio to the
// usual box, and a RESULT line per size. Nothing is judged here.
#include "window/widgets/entry_edit.h"
#include "window/error_text.h"
#include "window/lab_application.h"
#include "window/reporter.h"
#include "checks/lab_error.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Milliseconds from the report to the box shown.
double timeBox(const QString &message)
{
    double shownAfter = -1;
    QElapsedTimer clock;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        shownAfter = double(clock.nsecsElapsed()) / 1e6;
        poll.stop();
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    clock.start();
    try {
        throw checks::LabError(message);
    } catch (...) {
        app::reportCurrentException();
    }
    return shownAfter;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString pasted(qsizetype bytes)
{
    QString text;
    while (text.size() < bytes)
        text += QStringLiteral("0,5 V ");
    text.truncate(bytes);
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

// Milliseconds for one repaint of a field holding `text` (each blink of its
// cursor costs one).
double timePaint(QLineEdit &field, const QString &text)
{
    field.resize(95, 21);
    field.setText(text);
    field.grab(); // the first paint lays the text out
    QElapsedTimer clock;
    clock.start();
    field.grab();
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    app::LabApplication application(argc, argv);
    application.setApplicationName(app::applicationTitle());
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    struct Case {
        const char *name;
        QString message;
        std::vector<double> times;
    };
    // From what still fits the usual box to a 10 MB paste.
    std::vector<Case> cases{{"usual", QStringLiteral("Floating point division by zero"), {}},
                            {"1KB", pasted(1000), {}},
                            {"2KB", pasted(2000), {}},
                            {"4KB", pasted(4000), {}},
                            {"6KB", pasted(6000), {}},
                            {"8KB", pasted(8000), {}},
                            {"16KB", pasted(16000), {}},
                            {"100KB", pasted(100 * 1000), {}},
                            {"1MB", pasted(1000 * 1000), {}},
                            {"3MB", pasted(3 * 1000 * 1000), {}},
                            {"10MB", pasted(10 * 1000 * 1000), {}}};
    timeBox(cases[0].message); // the first box loads the style's pictures
    for (int run = 0; run < runs; ++run)
        for (Case &c : cases)
            c.times.push_back(timeBox(c.message));
    const double usual = median(cases[0].times);
    for (const Case &c : cases) {
        const double ms = median(c.times);
        if (ms < 0) {
            std::printf("%s: the box never showed\n", c.name);
            return 1;
        }
        std::printf("error box %s: median %.1f ms over %d runs, %.2f times the usual box\n", c.name, ms, runs,
                    ms / usual);
        std::printf("RESULT error_box_%s ms=%.1f ratio=%.2f\n", c.name, ms, ms / usual);
    }
    // The answer field against a plain line edit, both holding the 3 MB paste.
    std::vector<double> field, plain;
    for (int run = 0; run < runs; ++run) {
        EntryEdit entry;
        QLineEdit line;
        line.setMaxLength(entry.maxLength());
        field.push_back(timePaint(entry, pasted(3 * 1000 * 1000)));
        plain.push_back(timePaint(line, pasted(3 * 1000 * 1000)));
    }
    std::printf("field repaint, 3MB: median %.2f ms, a plain line edit %.1f ms\n", median(field), median(plain));
    std::printf("RESULT field_paint_3MB ms=%.2f plain=%.1f\n", median(field), median(plain));
    return 0;
}
