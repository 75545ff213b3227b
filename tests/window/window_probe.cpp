// The window as a pupil meets it, printed: every control's place and size
// (in the window, whose own place is the window manager's), once every
// screen has been laid out, and the verdicts of a lesson's answers at each
// rheostat position. Run by the Linux and the Windows build on the same X
// server, the two must print the same.
#include "tests/support/lab_fixture.h"
#include "window/widgets/entry_edit.h"
#include "window/widgets/picture_box.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>

using testing_support::Lab;

namespace {

// Text goes out as UTF-8 whatever the locale, so the bytes of two builds can be compared directly.
void say(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

// Works through real mouse and key events, so the field's own input handling applies. The text
// goes in at the end of what the field already holds. Nothing is cleared here, so callers press
// the form's buttons first.
void type(QWidget *field, const QString &text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, text);
}

void controls(TForm1 &f)
{
    say(QStringLiteral("window %1x%2").arg(f.width()).arg(f.height()));
    QList<QWidget *> all = f.findChildren<QWidget *>();
    // The order of findChildren follows the object tree; sorting by name keeps the print
    // independent of it.
    std::sort(all.begin(), all.end(), [](QWidget *a, QWidget *b) { return a->objectName() < b->objectName(); });
    for (QWidget *w : std::as_const(all)) {
        // Unnamed widgets cannot be told apart in the print, and names starting with qt_ belong to
        // Qt's own inner widgets.
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Nested controls are given in window coordinates: one at 5,5 inside a panel at 100,50
        // prints as 105,55.
        const QRect r(w->mapTo(&f, QPoint(0, 0)), w->size());
        say(QStringLiteral("%1 %2 %3,%4 %5x%6")
                .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
    }
}

void lesson(TForm1 &f)
{
    // The quiz: division values and ranges, right and wrong.
    const QList<QStringList> quiz = {
        {"0,02", "0,5", "0,4", "10"}, {"0.02", "0.5", "0.4", "10"}, {"0,020", "0,50", "0,40", "10,0"},
        {"0,2", "0,5", "0,4", "10"},  {"", "", "", ""},             {"0,02", "5", "0,4", "10"},
    };
    for (const QStringList &answer : quiz) {
        QTest::mouseClick(f.Button2, Qt::LeftButton);
        QTest::mouseClick(f.Button7, Qt::LeftButton);
        type(f.Ed_c_a, answer[0]);
        type(f.Ed_pred_a, answer[1]);
        type(f.Ed_c_v, answer[2]);
        type(f.Ed_pred_v, answer[3]);
        QTest::mouseClick(f.Button6, Qt::LeftButton);
        // Both texts go into one arg call, so a percent sign in either is not taken for a
        // placeholder.
        say(QStringLiteral("quiz %1: %2").arg(answer.join(u'|'), f.Lbl_prav->text()));
    }

    // The measurement at each position, with the switch closed.
    const QList<QStringList> readings = {
        {"0,1", "2", "20"}, {"0,2", "4", "20"}, {"0,3", "6", "20"},    {"0,4", "8", "20"},
        {"0,5", "10", "20"}, {"0,6", "12", "20"}, {"0,3", "6", "21"},   {"0,30", "6,0", "20,0"},
        {"3E-1", "6", "2E1"}, {"0", "0", "0"},   {"0,3", "0", "0"},     {"x", "6", "20"},
        {"0,1", "2", "20,00000000000001"}, {"0,1", "2", "19,99999999999999"},
        {"3", "938740662770587609810173323306", "312913554256862536603391107769"},
    };
    PictureBox *positions[] = {f.Img_kl0, f.Img_kl1, f.Img_kl2, f.Img_kl3, f.Img_kl4};
    for (int p = 0; p < 5; ++p) {
        QTest::mouseClick(positions[p], Qt::LeftButton);
        QTest::mouseClick(f.Img_vkl, Qt::LeftButton);
        // Prints the form's own state, not p, so a click that had no effect shows up.
        say(QStringLiteral("position %1: switch %2, needles %3 %4")
                .arg(f.state.reo_pos).arg(f.state.switch_on).arg(f.state.needle_a).arg(f.state.needle_v));
        // The third number is tested against second / first: 2 / 0,1 = 20, while 21 is wrong for 6
        // / 0,3. In the longest entry, three times the third number ends in 307 where the second
        // ends in 306, a miss of one unit in thirty digits.
        for (const QStringList &answer : readings) {
            QTest::mouseClick(f.Button9, Qt::LeftButton);
            type(f.Edit1, answer[0]);
            type(f.Edit2, answer[1]);
            type(f.Edit3, answer[2]);
            QTest::mouseClick(f.Button8, Qt::LeftButton);
            say(QStringLiteral("  %1: %2 %3").arg(answer.join(u'|'), f.Lbl_prav_r->text(), f.Lbl_otv->text()));
        }
        // Pairs with the click before the readings, so the next position starts from an open
        // switch.
        QTest::mouseClick(f.Img_vkl, Qt::LeftButton);
    }
}

} // namespace

int main(int argc, char **argv)
{
    app::LabApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    Lab lab;
    TForm1 &f = *lab.form;
    testing_support::skipPauses(f);
    f.showCentred();
    if (!QTest::qWaitForWindowExposed(&f)) {
        std::fprintf(stderr, "window_probe: the window was never shown\n");
        return 1;
    }
    // Has to come before controls(), which reads the places as they stand.
    f.finishHiddenScreens();
    // Goes to stderr because the platform name differs between builds and stdout must not.
    std::fprintf(stderr, "window_probe: on %s\n", qPrintable(QGuiApplication::platformName()));
    controls(f);
    lesson(f);
    for (const QString &error : std::as_const(lab.reporter.texts))
        say(QStringLiteral("error box: %1").arg(error));
    // A failed flush, as on a full disk, gives exit code 1, so a cut-off print does not pass for a
    // whole one.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
