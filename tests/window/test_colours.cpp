// The window's colours whatever the desktop's theme: a dark application
// palette (as a dark theme gives) must not reach the captions, the edits or
// the buttons; and the group boxes show the window's white inside their
// frames. Judged on what the window paints.
#include "tests/support/contrast.h"
#include "tests/support/lab_fixture.h"

#include "window/widgets/entry_edit.h"
#include "window/widgets/frame_group_box.h"
#include "window/light_palette.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <optional>

using testing_support::Lab;

namespace {

// 4.5 is the least contrast for text, 7 the better one.
using testing_support::contrast;
using testing_support::luminance;

// The most common colour of an area (its background) and the one that
// differs most from it (the ink of its text).
struct Ink {
    QRgb background = 0;
    QRgb ink = 0;
    double ratio() const { return contrast(background, ink); }
};

Ink inkOf(const QImage &image, QRect area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    Ink out;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            out.background = it.key();
        }
    double best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (const double r = contrast(out.background, it.key()); r > best) {
            best = r;
            out.ink = it.key();
        }
    return out;
}

QPalette darkPalette()
{
    QPalette p(QColor(0x32, 0x32, 0x32), QColor(0x24, 0x24, 0x24));
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
        p.setColor(group, QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
        p.setColor(group, QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
        p.setColor(group, QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        p.setColor(group, QPalette::Window, QColor(0x24, 0x24, 0x24));
        p.setColor(group, QPalette::Button, QColor(0x32, 0x32, 0x32));
        p.setColor(group, QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
    }
    return p;
}

QRect in(QWidget *form, QWidget *w, QMargins inset = {})
{
    return QRect(w->mapTo(form, QPoint(0, 0)), w->size()).marginsRemoved(inset);
}

} // namespace

class TestColours : public QObject {
    Q_OBJECT
private slots:
    void lightPaletteIsTheToolkitsOwn();
    void darkThemeDoesNotReachTheWindow_data();
    void darkThemeDoesNotReachTheWindow();
    void groupBoxesShowTheWindowsWhite_data();
    void groupBoxesShowTheWindowsWhite();
    void experimentPanelKeepsItsBevel();
    void cleanup();
};

void TestColours::cleanup()
{
    QApplication::setPalette(QPalette());
    for (const char *cls : {"QLabel", "QLineEdit", "QPushButton", "QGroupBox", "QFrame"})
        QApplication::setPalette(QPalette(), cls);
}

// With no theme, the toolkit draws with its own light palette; the fixed one
// is the same but for the window's white, so a light desktop sees no change.
void TestColours::lightPaletteIsTheToolkitsOwn()
{
    const QPalette toolkit = QApplication::palette();
    const QPalette fixed = app::lightPalette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto role = QPalette::ColorRole(r);
            if (role == QPalette::Window) {
                QCOMPARE(fixed.color(group, role), QColor(Qt::white));
                continue;
            }
            QVERIFY2(fixed.color(group, role).rgba() == toolkit.color(group, role).rgba(),
                     qPrintable(QStringLiteral("group %1 role %2: %3, the toolkit's %4")
                                    .arg(int(group)).arg(r)
                                    .arg(fixed.color(group, role).name(QColor::HexArgb),
                                         toolkit.color(group, role).name(QColor::HexArgb))));
        }
}

void TestColours::darkThemeDoesNotReachTheWindow_data()
{
    QTest::addColumn<bool>("perClass");
    QTest::newRow("dark application palette") << false;
    // Themes also give palettes of their own to edits, buttons and labels.
    QTest::newRow("dark palettes per kind of control") << true;
}

void TestColours::darkThemeDoesNotReachTheWindow()
{
    QFETCH(bool, perClass);
    QApplication::setPalette(darkPalette());
    if (perClass)
        for (const char *cls : {"QLabel", "QLineEdit", "QPushButton", "QGroupBox", "QFrame"})
            QApplication::setPalette(darkPalette(), cls);

    Lab lab;
    TForm1 *form = lab.form.get();
    form->Button2->click();
    form->Edit1->setFocus();
    QTest::keyClicks(form->Edit1, QStringLiteral("0,3"));
    QTest::keyClicks(form->Ed_c_a, QStringLiteral("0,02"));
    QCOMPARE(form->Edit1->text(), QStringLiteral("0,3"));
    const QImage shot = form->grab().toImage();

    // Captions: dark ink on the window's white.
    for (QLabel *caption : {form->Label8, form->Label7, form->Label11, form->Label13, form->Label5}) {
        const Ink ink = inkOf(shot, in(form, caption));
        QVERIFY2(ink.background == qRgb(255, 255, 255), qPrintable(caption->objectName()));
        QVERIFY2(luminance(ink.ink) < 0.05 && ink.ratio() >= 7,
                 qPrintable(QStringLiteral("%1: ink %2, contrast %3").arg(caption->objectName())
                                .arg(QColor(ink.ink).name()).arg(ink.ratio())));
    }
    // Typed answers: readable, on a light field.
    for (QLineEdit *edit : {static_cast<QLineEdit *>(form->Edit1), static_cast<QLineEdit *>(form->Ed_c_a)}) {
        const Ink ink = inkOf(shot, in(form, edit, QMargins(3, 3, 3, 3)));
        QVERIFY2(luminance(ink.background) > 0.8 && ink.ratio() >= 7,
                 qPrintable(QStringLiteral("%1: %2 on %3, contrast %4").arg(edit->objectName())
                                .arg(QColor(ink.ink).name(), QColor(ink.background).name()).arg(ink.ratio())));
    }
    // An empty edit shows a light field too.
    QVERIFY(luminance(inkOf(shot, in(form, form->Edit3, QMargins(3, 3, 3, 3))).background) > 0.8);
    // Buttons: their captions read on their faces.
    for (QPushButton *button : {form->Button8, form->Button6, form->Button5, form->Button1}) {
        const Ink ink = inkOf(shot, in(form, button, QMargins(4, 4, 4, 4)));
        QVERIFY2(luminance(ink.background) > 0.5 && ink.ratio() >= 7,
                 qPrintable(QStringLiteral("%1: %2 on %3, contrast %4").arg(button->objectName())
                                .arg(QColor(ink.ink).name(), QColor(ink.background).name()).arg(ink.ratio())));
    }
}

void TestColours::groupBoxesShowTheWindowsWhite_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("screen");
    QTest::newRow("GroupBox2, title") << QStringLiteral("GroupBox2") << QStringLiteral("Button4");
    QTest::newRow("GroupBox1, procedure") << QStringLiteral("GroupBox1") << QStringLiteral("Button1");
    QTest::newRow("GroupBox3, bench") << QStringLiteral("GroupBox3") << QStringLiteral("Button2");
    QTest::newRow("GroupBox4, quiz") << QStringLiteral("GroupBox4") << QStringLiteral("Button2");
}

void TestColours::groupBoxesShowTheWindowsWhite()
{
    QFETCH(QString, box);
    QFETCH(QString, screen);
    Lab lab;
    TForm1 *form = lab.form.get();
    form->findChild<QPushButton *>(screen)->click();
    auto *group = form->findChild<FrameGroupBox *>(box);
    QVERIFY(group);
    const QImage shot = form->grab().toImage();
    const QRect frame = group->frameLines().translated(group->mapTo(form, QPoint(0, 0)));

    // The frame is drawn: its edge is darker than white on every side that
    // shows (P2 stands 8 px left of the window, and cuts GroupBox1's right).
    const QPoint mid = frame.center();
    const QRect shown = in(form, group->parentWidget()).intersected(form->rect());
    for (const QPoint edge : {QPoint(frame.left(), mid.y()), QPoint(frame.right(), mid.y()),
                              QPoint(mid.x(), frame.top()), QPoint(mid.x(), frame.bottom())})
        if (shown.contains(edge))
            QVERIFY2(qGray(shot.pixel(edge)) < 245, qPrintable(QStringLiteral("edge at %1,%2")
                                                               .arg(edge.x()).arg(edge.y())));

    // Inside, every pixel no control covers is the window's white.
    QRegion free(frame.adjusted(2, 2, -2, -2).intersected(shown));
    for (QWidget *child : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(form))
            free -= QRect(child->mapTo(form, QPoint(0, 0)), child->size());
    int looked = 0;
    for (const QRect &r : free)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x, ++looked)
                if (shot.pixel(x, y) != qRgb(255, 255, 255))
                    QFAIL(qPrintable(QStringLiteral("(%1,%2) is %3").arg(x).arg(y).arg(QColor(shot.pixel(x, y)).name())));
    QVERIFY(looked > 1000);
}

// P3 keeps its raised 1-pixel bevel: light on the top and left, dark on the
// bottom and right, white just inside.
void TestColours::experimentPanelKeepsItsBevel()
{
    Lab lab;
    TForm1 *form = lab.form.get();
    form->Button2->click();
    const QImage shot = form->grab().toImage();
    const QRect p3 = in(form, form->P3);
    const int y = p3.top() + 300;
    const int x = p3.left() + 300;
    QVERIFY(qGray(shot.pixel(p3.right(), y)) < 200);
    QVERIFY(qGray(shot.pixel(x, p3.bottom())) < 200);
    QCOMPARE(shot.pixel(p3.left() + 2, y), qRgb(255, 255, 255));
    QCOMPARE(shot.pixel(x, p3.top() + 2), qRgb(255, 255, 255));
}

QTEST_MAIN(TestColours)
#include "test_colours.moc"
