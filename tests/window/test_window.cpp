// The window as built: its frame, its 70 components, start-up state, screens'
// hidden pictures, cursors and tab order.
#include "tests/support/lab_fixture.h"
#include "tests/support/layout_table.h"

#include "window/widgets/entry_edit.h"
#include "window/layout.h"
#include "window/widgets/picture_box.h"
#include "window/widgets/shape_rect.h"
#include "bench/picture_set.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <string>

using testing_support::Lab;
using testing_support::sizes;

namespace {

// The names are what the meta-object reports, and components() compares them exactly, so a control
// built as a subclass with its own Q_OBJECT no longer matches even though it would pass a cast.
const char *className(layout::Kind kind)
{
    switch (kind) {
    case layout::Kind::Button: return "QPushButton";
    case layout::Kind::Panel: return "ScreenPanel"; // a plain QFrame, a pane to a screen reader
    case layout::Kind::GroupBox: return "FrameGroupBox"; // a QGroupBox that paints only its frame
    case layout::Kind::Label: return "QLabel";
    case layout::Kind::Edit: return "EntryEdit";
    case layout::Kind::Picture: return "PictureBox";
    case layout::Kind::Shape: return "ShapeRect";
    case layout::Kind::Component: return "QObject";
    }
    // Reached by a kind the switch doesn't list. The empty string equals no class name, so such a
    // row fails in components() instead of passing unnoticed.
    return "";
}

// One flag stands for both bold and italic: the checks compare the two properties with it in turn,
// so a font that is bold but upright can't be described here.
struct ExpectedFont {
    const char *family;
    int pixelSize;
    bool boldItalic;
};

// The five fonts of the window, by role. "Arial" and "MS Sans Serif" of the
// layout are both drawn with the embedded Liberation Sans, named directly.
ExpectedFont expectedFont(layout::FontRole role)
{
    switch (role) {
    case layout::FontRole::WindowFont: return {"Liberation Sans", 11, false};
    case layout::FontRole::NavigationFont: return {"Liberation Sans", 16, false};
    case layout::FontRole::HeadingFont: return {"Liberation Sans", 21, false};
    case layout::FontRole::LabelFont: return {"Liberation Sans", 16, true};
    case layout::FontRole::EntryFont: return {"Liberation Sans", 24, true};
    }
    // A role without a case gives a null family and size 0, which no dressed control matches.
    return {};
}

// Every control of the window as the layout is drawn, in creation order
// within each parent: kind, parent, place and size (for an auto-sized picture
// its picture's size), caption, font and flags.
struct Expected {
    const char *name;
    layout::Kind kind;
    // Object name of the direct parent. "Form1" is the window itself and has no row of its own,
    // which is what ends a walk up the parents.
    const char *parent;
    // Relative to the parent, not to the window, and may be negative. P2 starts at -8, so
    // GroupBox1 at 16 inside it begins at window column 8, in line with GroupBox2, which is at 8
    // inside P1.
    int left, top, width, height;
    // UTF-8, or nullptr for no caption. The "0" of the Ed_ fields and the "Правильно" of the two
    // verdicts are the layout's texts, which start-up clears, so the tests expect those controls
    // to be blank.
    const char *text;
    layout::FontRole font;
    // Layout bits joined with |. components() reads Transparent, AutoSize, WordWrap and Hidden
    // from here; the hand cursors are checked by handCursors() against a list of its own.
    unsigned flags;
};

using enum layout::Kind;
// Short names keep one control to a line in the table. Nav and Text are both 16 pixels high and
// differ in the bold italic.
constexpr layout::FontRole Win = layout::FontRole::WindowFont, Nav = layout::FontRole::NavigationFont,
                           Head = layout::FontRole::HeadingFont, Text = layout::FontRole::LabelFont,
                           Ent = layout::FontRole::EntryFont;
constexpr unsigned none = 0, T = layout::Transparent, A = layout::AutoSize, H = layout::HandCursor,
                   W = layout::WordWrap, Hid = layout::Hidden, RaisedBevel = layout::RaisedBevel,
                   AlignTop = layout::AlignTop, Centred = layout::Centred;

// clang-format off
constexpr Expected kExpected[] = {
    {"Button1", Button, "Form1", 141, 622, 120, 25, "Ход работы", Nav, none},
    {"P1", Panel, "Form1", 0, 0, 992, 617, nullptr, Win, none},
    {"Button2", Button, "Form1", 277, 622, 120, 25, "Эксперимент", Nav, none},
    {"Button3", Button, "Form1", 413, 622, 120, 25, "Калькулятор", Nav, none},
    {"Button4", Button, "Form1", 5, 622, 120, 25, "Заставка", Nav, none},
    {"Button5", Button, "Form1", 840, 622, 120, 25, "Закрыть", Nav, none},
    {"P2", Panel, "Form1", -8, 0, 992, 617, nullptr, Win, none},
    {"P3", Panel, "Form1", 0, 0, 992, 617, nullptr, Win, RaisedBevel | AlignTop},
    {"XPManifest1", Component, "Form1", 0, 0, 0, 0, nullptr, Win, none},
    {"Label1", Label, "P1", 88, 72, 215, 24, "Лабораторная работа", Head, T | A},
    {"GroupBox2", GroupBox, "P1", 8, 104, 977, 385, nullptr, Win, none},
    {"Shape1", Shape, "GroupBox2", 80, 8, 221, 222, nullptr, Win, none},
    {"Image1", Picture, "GroupBox2", 320, 18, 491, 125, nullptr, Win, T | A},
    {"Image2", Picture, "GroupBox2", 82, 13, 211, 212, nullptr, Win, A},
    {"GroupBox1", GroupBox, "P2", 16, 8, 977, 601, nullptr, Win, none},
    {"Img_sh1", Picture, "GroupBox1", 472, 376, 293, 174, nullptr, Win, Hid | T | A},
    {"Image3", Picture, "GroupBox1", 16, 16, 716, 478, nullptr, Win, T | A},
    {"Label8", Label, "P3", 672, 20, 201, 61, "Сила тока, протекающего через лампу (А) :", Text, T | W},
    {"Lbl_otv", Label, "P3", 674, 484, 4, 18, nullptr, Text, T | A},
    {"Img_shema", Picture, "P3", 684, 317, 293, 180, nullptr, Win, T | A},
    {"Label7", Label, "P3", 672, 84, 233, 29, "Напряжение на лампе (В) :", Text, T | W},
    {"Label11", Label, "P3", 672, 132, 209, 61, "Сопротивление \nлампы (Ом) :", Text, T | W},
    {"Lbl_prav_r", Label, "P3", 672, 196, 145, 18, "Правильно", Text, T | Centred},
    {"GroupBox3", GroupBox, "P3", 8, 8, 657, 490, nullptr, Win, none},
    {"GroupBox4", GroupBox, "P3", 8, 504, 977, 105, nullptr, Win, none},
    {"Edit1", Edit, "P3", 890, 31, 77, 36, nullptr, Ent, none},
    {"Edit2", Edit, "P3", 890, 79, 77, 36, nullptr, Ent, none},
    {"Edit3", Edit, "P3", 890, 135, 77, 36, nullptr, Ent, none},
    {"Button8", Button, "P3", 848, 190, 120, 26, "Проверить", Text, none},
    {"Button9", Button, "P3", 848, 222, 120, 26, "Сброс", Text, none},
    {"Img_osn", Picture, "GroupBox3", 8, 16, 641, 473, nullptr, Win, none},
    {"Img_akum", Picture, "GroupBox3", 40, 320, 166, 146, nullptr, Win, Hid | T | A},
    {"Img_reo", Picture, "GroupBox3", 220, 346, 142, 120, nullptr, Win, Hid | T | A},
    {"Img_kn", Picture, "GroupBox3", 224, 305, 16, 16, nullptr, Win, Hid | T | A | H},
    {"Img_vk0", Picture, "GroupBox3", 38, 188, 103, 103, nullptr, Win, Hid | T | A},
    {"Img_vk1", Picture, "GroupBox3", 88, 216, 103, 103, nullptr, Win, Hid | T | A},
    {"Img_vkl", Picture, "GroupBox3", 56, 208, 65, 60, nullptr, Win, T | H},
    {"Img_lamp", Picture, "GroupBox3", 496, 56, 123, 138, nullptr, Win, Hid | T | A},
    {"Img_amp", Picture, "GroupBox3", 368, 290, 197, 159, nullptr, Win, Hid | T | A},
    {"Img_l", Picture, "GroupBox3", 592, 264, 59, 71, nullptr, Win, Hid | T | A},
    {"Img_str", Picture, "GroupBox3", 63, 72, 10, 42, nullptr, Win, T | A},
    {"Img_volt", Picture, "GroupBox3", 368, 202, 197, 159, nullptr, Win, Hid | T | A},
    {"Img_str1", Picture, "GroupBox3", 398, 72, 10, 42, nullptr, Win, T | A},
    {"Img_kl0", Picture, "GroupBox3", 228, 414, 16, 16, nullptr, Win, T | H},
    {"Img_kl1", Picture, "GroupBox3", 254, 414, 16, 16, nullptr, Win, T | H},
    {"Img_kl2", Picture, "GroupBox3", 280, 414, 16, 16, nullptr, Win, T | H},
    {"Img_kl3", Picture, "GroupBox3", 306, 414, 16, 16, nullptr, Win, T | H},
    {"Img_kl4", Picture, "GroupBox3", 332, 414, 16, 16, nullptr, Win, T | H},
    {"Img_c0", Picture, "GroupBox3", 200, 209, 19, 33, nullptr, Win, Hid | A | H},
    {"Img_c8", Picture, "GroupBox3", 200, 249, 19, 33, nullptr, Win, Hid | A | H},
    {"Img_c1", Picture, "GroupBox3", 224, 209, 19, 33, nullptr, Win, Hid | A | H},
    {"Img_c3", Picture, "GroupBox3", 272, 209, 19, 33, nullptr, Win, Hid | A | H},
    {"Img_c2", Picture, "GroupBox3", 248, 209, 19, 33, nullptr, Win, Hid | A | H},
    {"Img_c4", Picture, "GroupBox3", 296, 209, 19, 33, nullptr, Win, Hid | A | H},
    {"Img_c9", Picture, "GroupBox3", 224, 249, 19, 33, nullptr, Win, Hid | A | H},
    {"Label13", Label, "GroupBox4", 6, 12, 222, 18, "Цена деления амперметра:", Text, T | A | W},
    {"Label4", Label, "GroupBox4", 6, 44, 260, 18, "Предел измерения амперметра:", Text, T | A | W},
    {"Label5", Label, "GroupBox4", 349, 12, 45, 18, "А/дел", Text, T | A},
    {"Label6", Label, "GroupBox4", 349, 44, 12, 18, "А", Text, T | A},
    {"Lbl_prav", Label, "GroupBox4", 824, 12, 129, 18, "Правильно", Text, T | Centred},
    {"Label12", Label, "GroupBox4", 422, 12, 226, 18, "Цена деления вольтметра:", Text, T | A | W},
    {"Label14", Label, "GroupBox4", 422, 44, 264, 18, "Предел измерения вольтметра:", Text, T | A | W},
    {"Label2", Label, "GroupBox4", 773, 12, 44, 18, "В/дел", Text, T | A},
    {"Label15", Label, "GroupBox4", 773, 44, 11, 18, "В", Text, T | A},
    {"Button6", Button, "GroupBox4", 832, 38, 120, 26, "Проверить", Text, none},
    {"Button7", Button, "GroupBox4", 832, 70, 120, 26, "Сброс", Text, none},
    {"Ed_c_a", Edit, "GroupBox4", 280, 7, 65, 36, "0", Ent, none},
    {"Ed_pred_a", Edit, "GroupBox4", 280, 39, 65, 36, "0", Ent, none},
    {"Ed_c_v", Edit, "GroupBox4", 696, 7, 73, 36, "0", Ent, none},
    {"Ed_pred_v", Edit, "GroupBox4", 696, 39, 73, 36, "0", Ent, none},
};
// clang-format on

const Expected *expected(std::string_view name)
{
    // Comparing a string_view with the row's pointer compares the characters, so any spelling of
    // the name in memory will do. The first match wins; nothingBeyondTheTable() makes sure there
    // is no second one.
    for (const Expected &e : kExpected)
        if (name == e.name)
            return &e;
    // Null for a name without a row. onHiddenScreen() relies on this for "Form1"; the other
    // callers check the result before using it.
    return nullptr;
}

// The pictures that only serve as sources for the bench drawing and the diagram.
const QStringList kNeverShown{
    QStringLiteral("Img_sh1"), QStringLiteral("Img_akum"), QStringLiteral("Img_reo"),
    QStringLiteral("Img_kn"),  QStringLiteral("Img_vk0"),  QStringLiteral("Img_vk1"),
    QStringLiteral("Img_lamp"), QStringLiteral("Img_amp"), QStringLiteral("Img_l"),
    QStringLiteral("Img_volt"), QStringLiteral("Img_c0"),  QStringLiteral("Img_c8"),
    QStringLiteral("Img_c1"),  QStringLiteral("Img_c3"),  QStringLiteral("Img_c2"),
    QStringLiteral("Img_c4"),  QStringLiteral("Img_c9"),
};

} // namespace

// The class keeps no members: a test that needs the window builds its own Lab, so no clicked
// screen or moved needle carries over into the next test. A slot ending in _data supplies the rows
// for the slot of the same name.
class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void startsOnTheTitleScreen();
    void fixedFrame();
    void panelsPlaces();
    void answersEmptyAtStart();
    void needlesAtZero();
    void displaySwitchedOnceAtStart();
    void caption();
    void icon();

    void components_data();
    void components();
    void hiddenScreensDressedWhenNeeded_data();
    void hiddenScreensDressedWhenNeeded();
    void nothingBeyondTheTable();
    void creationOrderFollowsTheTable();
    void label11HasTwoLines();
    void hiddenPicturesStayHidden();

    void clientSizeStays();
    void handCursors();

    void tabOrder_data();
    void tabOrder();
};

void TestWindow::startsOnTheTitleScreen()
{
    // The table loads every screen visible; start-up hides two of them.
    for (const char *panel : {"P1", "P2", "P3"}) {
        // Both tables are asked, the one above and the program's own. With neither marking the
        // screens hidden, a hidden P2 or P3 further down can only come from start-up.
        const Expected *e = expected(panel);
        QVERIFY(e);
        QVERIFY(!(e->flags & layout::Hidden));
        const layout::Control *c = testing_support::layoutRow(panel);
        QVERIFY(c);
        QVERIFY(!(c->flags & layout::Hidden));
    }
    Lab lab;
    TForm1 *form = lab.form.get();
    // The window isn't shown yet, so isVisible() would be false for everything in it.
    // isVisibleTo(form) answers as if the window were on screen, and so tells the screens apart
    // already.
    QVERIFY(form->P1->isVisibleTo(form));
    QVERIFY(!form->P2->isVisibleTo(form));
    QVERIFY(!form->P3->isVisibleTo(form));

    // Once the window is exposed the real visibility is checked, including two controls inside P1,
    // which show only if their whole chain of parents does.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(form->P1->isVisible());
    QVERIFY(form->Label1->isVisible());
    QVERIFY(form->GroupBox2->isVisible());
    QVERIFY(!form->P2->isVisible());
    QVERIFY(!form->P3->isVisible());
}

void TestWindow::fixedFrame()
{
    Lab lab;
    TForm1 *form = lab.form.get();
    // Equal smallest and largest sizes are what hold the window at 992 x 657; the flags below only
    // settle which buttons its frame offers.
    QCOMPARE(form->minimumSize(), QSize(992, 657));
    QCOMPARE(form->maximumSize(), QSize(992, 657));
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags & Qt::Window);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
}

void TestWindow::panelsPlaces()
{
    Lab lab;
    TForm1 *form = lab.form.get();
    // P3 is expected to be exactly as wide as the window. P2 is as wide too but shifted 8 to the
    // left, so it covers window columns -8 to 983 and leaves the last 8 uncovered.
    QCOMPARE(form->P3->geometry(), QRect(0, 0, form->width(), 617));
    QCOMPARE(form->P3->width(), 992);
    QCOMPARE(form->P2->geometry(), QRect(-8, 0, 992, 617));
    QCOMPARE(form->P1->geometry(), QRect(0, 0, 992, 617));
}

void TestWindow::answersEmptyAtStart()
{
    Lab lab;
    TForm1 *form = lab.form.get();
    // Four of these seven fields carry "0" in the table, so finding them blank shows that start-up
    // emptied them after the layout was loaded.
    for (EntryEdit *edit : {form->Ed_c_a, form->Ed_pred_a, form->Ed_c_v, form->Ed_pred_v,
                            form->Edit1, form->Edit2, form->Edit3})
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName() + QLatin1String(": ") + edit->text()));
    QCOMPARE(form->Lbl_prav->text(), QString());
    QCOMPARE(form->Lbl_prav_r->text(), QString());
    QVERIFY(lab.reporter.texts.isEmpty());
}

void TestWindow::needlesAtZero()
{
    Lab lab;
    QCOMPARE(lab.form->Img_str->pos(), QPoint(63, 72));
    QCOMPARE(lab.form->Img_str1->pos(), QPoint(398, 72));
}

void TestWindow::displaySwitchedOnceAtStart()
{
    Lab lab;
    // The requests are joined into one text, so this also proves there was a single one: a second
    // would lengthen it, as in "1024x768 1280x1024" once the window is destroyed.
    QCOMPARE(sizes(lab.display.requests), QStringLiteral("1024x768"));
    // Checked before it is dereferenced below. The saved size is the one the display had before
    // the switch, which is needed to set it back.
    QVERIFY(lab.guarded->saved());
    QCOMPARE(lab.guarded->saved()->size.width, quint16(1280));
    QCOMPARE(lab.guarded->saved()->size.height, quint16(1024));
}

void TestWindow::caption()
{
    Lab lab;
    const QString title = lab.form->windowTitle();
    const QString head = QStringLiteral("  Измерение сопротивления с помощью амперметра и вольтметра  (");
    QVERIFY2(title.startsWith(head), qPrintable(title));
    QVERIFY2(title.endsWith(u')'), qPrintable(title));
    // Head already ends in the opening bracket. An empty pair would make the title exactly one
    // character longer than head, so at least one character has to stand between the brackets;
    // which one is not checked.
    QVERIFY(title.size() > head.size() + 1);
}

void TestWindow::icon()
{
    // Built in: a program without its icon must not pass.
    QVERIFY2(QFile::exists(QString::fromLatin1(bench::kIconResource.data(), qsizetype(bench::kIconResource.size()))),
             "the window icon is not built in");
    Lab lab;
    // A QIcon made from a file name is not null even when the file can't be read, so this alone
    // would pass without the picture. The resource check above covers that case.
    QVERIFY(!lab.form->windowIcon().isNull());
}

void TestWindow::components_data()
{
    QTest::addColumn<QString>("name");
    // One row per control, tagged with its name, so a failure names the control at once. Only the
    // name is passed on; components() looks up the rest of the row itself.
    for (const Expected &e : kExpected)
        QTest::newRow(e.name) << QString::fromLatin1(e.name);
}

void TestWindow::components()
{
    QFETCH(QString, name);
    const Expected *c = expected(name.toStdString());
    QVERIFY(c);

    Lab lab;
    TForm1 *form = lab.form.get();
    // Without this the font and caption checks would fail for controls on P2 and P3, whose
    // dressing is put off at start, as hiddenScreensDressedWhenNeeded() shows.
    form->finishHiddenScreens(); // as each screen is once shown
    QObject *object = form->findChild<QObject *>(name);
    QVERIFY2(object, "missing");
    QCOMPARE(object->metaObject()->className(), className(c->kind));
    QVERIFY(object->parent());
    QCOMPARE(object->parent()->objectName(), QString::fromLatin1(c->parent));

    auto *w = qobject_cast<QWidget *>(object);
    // XPManifest1 is the one such row. It is a plain QObject with no place, font or caption, so
    // the test ends here for it.
    if (c->kind == layout::Kind::Component) {
        QVERIFY(!w); // no visual presence
        return;
    }
    QVERIFY(w);

    // Place and size
    const QRect table(c->left, c->top, c->width, c->height);
    auto *picture = qobject_cast<PictureBox *>(w);
    auto *label = qobject_cast<QLabel *>(w);
    // An auto-sized picture box must fit the picture it really holds, so its size is compared with
    // that picture and only its position with the table. A box with an empty picture has nothing
    // to fit and falls through to the exact comparison at the end.
    if (picture && (c->flags & layout::AutoSize) && !picture->picture().isEmpty()) {
        QCOMPARE(w->pos(), table.topLeft());
        QCOMPARE(w->size(), picture->picture().size());
    } else if (label && (c->flags & layout::AutoSize) && c->text) {
        // Sized to its one line of text. The embedded font has Arial's metrics,
        // so that size is the table's within a few pixels.
        QCOMPARE(w->pos(), table.topLeft());
        const QFontMetrics metrics(label->font());
        QVERIFY(w->width() >= metrics.horizontalAdvance(label->text()));
        QVERIFY(w->height() >= metrics.height());
        // For Label1, 215 x 24 in the table, widths from 211 to 219 and heights from 20 to 28
        // pass. The two checks before it set the stricter lower bound: the caption must not be cut
        // off.
        QVERIFY2(qAbs(w->width() - table.width()) <= 4 && qAbs(w->height() - table.height()) <= 4,
                 qPrintable(QStringLiteral("%1x%2").arg(w->width()).arg(w->height())));
    } else {
        // Everything else must match to the pixel. That includes Lbl_otv, which is auto-sized but
        // has no caption to be measured, and so keeps the table's 4 x 18.
        QCOMPARE(w->geometry(), table);
    }

    // Font
    const ExpectedFont font = expectedFont(c->font);
    // QFont::family() gives the family that was asked for, not the one the system found for it, so
    // this checks the window's choice and not whether the font loaded.
    QCOMPARE(w->font().family(), QString::fromLatin1(font.family));
    QCOMPARE(w->font().pixelSize(), font.pixelSize);
    QCOMPARE(w->font().bold(), font.boldItalic);
    QCOMPARE(w->font().italic(), font.boldItalic);

    // Captions (the verdicts and the edits are emptied by start-up)
    const QString text = c->text ? QString::fromUtf8(c->text) : QString();
    if (auto *button = qobject_cast<QPushButton *>(w))
        QCOMPARE(button->text(), text);
    if (label) {
        // The same two names decide both the blank text and the centring below, since these are
        // the two labels marked Centred in the table. A further centred label has to be added here
        // as well.
        const bool verdict = name == u"Lbl_prav" || name == u"Lbl_prav_r";
        QCOMPARE(label->text(), verdict ? QString() : text);
        QCOMPARE(label->wordWrap(), bool(c->flags & layout::WordWrap));
        QCOMPARE(bool(label->alignment() & Qt::AlignHCenter), verdict);
    }
    if (picture) {
        QCOMPARE(picture->transparent(), bool(c->flags & layout::Transparent));
        QCOMPARE(picture->autoSize(), bool(c->flags & layout::AutoSize));
    }

    // Visibility: P2 and P3 are hidden by start-up, the rest as the table says.
    const bool startHidden = (c->flags & layout::Hidden) || name == u"P2" || name == u"P3";
    // isHidden() tells whether the control itself was hidden, whatever its parents are. So Button8
    // must report false although P3 around it is hidden, and a control hidden on its own can't
    // pass unnoticed behind a hidden screen.
    QCOMPARE(w->isHidden(), startHidden);
}

namespace {

// Whether the control `e` lies on one of the screens hidden at start.
bool onHiddenScreen(const Expected &e)
{
    // Starts at the control itself, so P2 and P3 count as well. Button6 goes to GroupBox4 and then
    // P3 and gives true; Label1 goes to P1 and then "Form1", which has no row, and gives false.
    for (const Expected *at = &e; at; at = expected(at->parent))
        if (std::string_view(at->name) == "P2" || std::string_view(at->name) == "P3")
            return true;
    return false;
}

// The first control on the hidden screens whose font, or caption's size,
// is not yet the table's; empty when there is none.
QString firstUndressed(TForm1 *form)
{
    for (const Expected &e : kExpected) {
        // A component has no font, and P1's controls are not part of the delayed work.
        if (e.kind == layout::Kind::Component || !onHiddenScreen(e))
            continue;
        auto *w = form->findChild<QWidget *>(QString::fromLatin1(e.name));
        // A missing control is reported as undressed, so it can't slip through as a success.
        if (!w)
            return QString::fromLatin1(e.name);
        const ExpectedFont font = expectedFont(e.font);
        if (w->font().family() != QLatin1String(font.family) || w->font().pixelSize() != font.pixelSize
            || w->font().bold() != font.boldItalic || w->font().italic() != font.boldItalic)
            return QString::fromLatin1(e.name);
        auto *label = qobject_cast<QLabel *>(w);
        // A caption still sized for another, smaller font is narrower than its text in the final
        // one. Labels without a caption, such as Lbl_otv, have no such size to check.
        if (label && (e.flags & layout::AutoSize) && e.text
            && w->width() < QFontMetrics(label->font()).horizontalAdvance(label->text()))
            return QString::fromLatin1(e.name);
    }
    return {};
}

} // namespace

void TestWindow::hiddenScreensDressedWhenNeeded_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the experiment screen shown") << "experiment";
    QTest::newRow("the procedure screen shown") << "procedure";
    QTest::newRow("the first frame painted") << "first frame";
}

// Fonts and the captions' sizes on the screens hidden at start are left out
// of the first frame's way, and are the table's by the time any of them can
// be seen.
void TestWindow::hiddenScreensDressedWhenNeeded()
{
    QFETCH(QString, how);
    Lab lab;
    TForm1 *form = lab.form.get();
    // Something must still be undressed right after start-up. Otherwise the three cases below
    // would pass without the delayed work ever having been seen to happen.
    QVERIFY(!firstUndressed(form).isEmpty());
    if (how == u"experiment") {
        form->Button2->click();
        // Compared straight after the click, with no waiting: the dressing has to be finished when
        // click() returns. Since firstUndressed() looks at P2 and P3 together, opening either
        // screen must dress both.
        QCOMPARE(firstUndressed(form), QString());
    } else if (how == u"procedure") {
        form->Button1->click();
        QCOMPARE(firstUndressed(form), QString());
    } else {
        form->showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Here no click asks for the work, so it may come at some later turn of the event loop.
        // QTRY_COMPARE keeps events running until it is done or the time is up.
        QTRY_COMPARE(firstUndressed(form), QString());
        // Dressing the other screens must not bring one of them to the front.
        QVERIFY(form->P1->isVisible());
        QVERIFY(!form->P3->isVisible());
    }
}

void TestWindow::nothingBeyondTheTable()
{
    Lab lab;
    QSet<QString> table;
    for (const Expected &e : kExpected)
        table.insert(QString::fromLatin1(e.name));
    // A set drops repeats, so 70 also proves that no name stands twice in the table above.
    QCOMPARE(table.size(), 70);
    QCOMPARE(layout::controls().size(), std::size_t(70));
    const auto all = lab.form->findChildren<QObject *>();
    QSet<QString> named;
    for (const QObject *o : all) {
        const QString name = o->objectName();
        // Widgets may create children of their own, unnamed or with Qt's "qt_" prefix; these are
        // not part of the layout.
        if (name.isEmpty() || name.startsWith(u"qt_"))
            continue;
        QVERIFY2(table.contains(name), qPrintable(name));
        QVERIFY2(!named.contains(name), qPrintable(QLatin1String("twice: ") + name));
        named.insert(name);
    }
    // The loop has shown that nothing extra exists; equality adds the other direction, that no row
    // of the table is missing from the window.
    QCOMPARE(named, table);
}

void TestWindow::creationOrderFollowsTheTable()
{
    Lab lab;
    TForm1 *form = lab.form.get();
    // Form1 comes first by hand because it has no row. The loop then adds each further parent
    // once, in the order the table first mentions it.
    QStringList parents{QStringLiteral("Form1")};
    for (const Expected &e : kExpected)
        if (!parents.contains(QString::fromLatin1(e.parent)))
            parents << QString::fromLatin1(e.parent);

    for (const QString &parentName : parents) {
        QStringList expected;
        for (const Expected &e : kExpected)
            if (QString::fromLatin1(e.parent) == parentName)
                expected << QString::fromLatin1(e.name);
        QObject *parent = parentName == u"Form1" ? static_cast<QObject *>(form)
                                                 : form->findChild<QObject *>(parentName);
        QVERIFY(parent);
        QStringList actual;
        // The order of children() is also the stacking order, later siblings lying over earlier
        // ones. Img_kl0 to Img_kl4 have to follow Img_osn, whose area covers them, or the bench
        // would take their clicks. Raising or lowering a widget changes this order too.
        for (const QObject *child : parent->children())
            if (expected.contains(child->objectName()))
                actual << child->objectName();
        QCOMPARE(actual, expected);
    }
}

void TestWindow::label11HasTwoLines()
{
    Lab lab;
    // The first part keeps the space before the line break, so the caption must match the table to
    // the character.
    QCOMPARE(lab.form->Label11->text().split(u'\n'),
             QStringList({QStringLiteral("Сопротивление "), QStringLiteral("лампы (Ом) :")}));
    QCOMPARE(lab.form->Lbl_otv->text(), QString());
}

void TestWindow::hiddenPicturesStayHidden()
{
    Lab lab;
    TForm1 *form = lab.form.get();
    testing_support::skipPauses(*form);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));

    // A failing QVERIFY2 returns from the lambda alone: the failure is recorded, and the walk
    // through the screens goes on.
    const auto check = [&](const char *where) {
        for (const QString &name : kNeverShown) {
            auto *w = form->findChild<QWidget *>(name);
            QVERIFY2(w, qPrintable(name));
            // Neither call notices a picture that was wrongly unhidden while its screen is hidden,
            // which is why the check is repeated on each screen in turn.
            QVERIFY2(!w->isVisibleTo(form) && !w->isVisible(), qPrintable(name + QLatin1String(" on ") + QLatin1String(where)));
        }
        // Lbl_otv is allowed to be visible as long as it has nothing to show.
        QVERIFY2(!form->Lbl_otv->isVisible() || form->Lbl_otv->text().isEmpty(), where);
    };
    check("start");
    // From the title this goes to the procedure, the experiment, the title, the experiment and the
    // procedure, so the experiment screen is entered from both of the others.
    for (QPushButton *b : {form->Button1, form->Button2, form->Button4, form->Button2, form->Button1}) {
        QTest::mouseClick(b, Qt::LeftButton);
        check(qPrintable(b->objectName()));
    }
    // A measurement step redraws the bench from these pictures and must not show them.
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    // The position is chosen before the switch is closed.
    QTest::mouseClick(form->Img_kl2, Qt::LeftButton);
    QTest::mouseClick(form->Img_vkl, Qt::LeftButton);
    check("after a measurement");
}

void TestWindow::clientSizeStays()
{
    Lab lab;
    TForm1 *form = lab.form.get();
    form->showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->size(), QSize(992, 657));
    // 16 wider and 38 higher than the client area. The resize must be cut back to the fixed size,
    // and events are then processed so that a late answer from the window system is also seen.
    form->resize(1008, 695);
    QCoreApplication::processEvents();
    QCOMPARE(form->size(), QSize(992, 657));
    QVERIFY(form->windowHandle());
    // The limits must have reached the native window's object as well, since that is where the
    // window system's side takes them from.
    QCOMPARE(form->windowHandle()->minimumSize(), QSize(992, 657));
    QCOMPARE(form->windowHandle()->maximumSize(), QSize(992, 657));
}

void TestWindow::handCursors()
{
    Lab lab;
    TForm1 *form = lab.form.get();
    const QStringList bench{QStringLiteral("Img_vkl"), QStringLiteral("Img_kl0"), QStringLiteral("Img_kl1"),
                            QStringLiteral("Img_kl2"), QStringLiteral("Img_kl3"), QStringLiteral("Img_kl4")};
    QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
    for (QPushButton *screen : {form->Button4, form->Button1, form->Button2}) {
        screen->click();
        // cursor() falls back to the parent's when a widget has none of its own, so a hand set on
        // a whole panel would show up here through its children. Source pictures such as Img_kn
        // have the hand too but are hidden, and isVisibleTo() leaves them out.
        QStringList hands;
        for (QWidget *w : form->findChildren<QWidget *>())
            if (w->isVisibleTo(form) && w->cursor().shape() == Qt::PointingHandCursor)
                hands << w->objectName();
        // Both lists are sorted because only the set of names matters, not the order in which
        // findChildren() comes across them.
        hands.sort();
        QStringList expected = screen == form->Button2 ? bench : QStringList();
        expected.sort();
        QCOMPARE(hands, expected);
    }
}

void TestWindow::tabOrder_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("position"); // chosen before the walk; -1: none
    QTest::addColumn<bool>("backwards");
    // The full list of names that hold the focus, beginning with Button1, where the walk starts.
    // The closing Button1 shows that the tab chain wraps round: "experiment" has 19 names and so
    // takes 18 key presses.
    QTest::addColumn<QStringList>("visits");
    const QStringList nav{QStringLiteral("Button1"), QStringLiteral("Button2"), QStringLiteral("Button3"),
                          QStringLiteral("Button4"), QStringLiteral("Button5")};
    // The quiz before its fields and the resistance fields before their
    // buttons, as ever; the switch and the positions (one stop, at the
    // chosen one) between the navigation row and the answers.
    const QStringList answers{"Button6", "Button7", "Ed_c_a", "Ed_pred_a", "Ed_c_v", "Ed_pred_v",
                              "Edit1", "Edit2", "Edit3", "Button8", "Button9"};
    QTest::newRow("experiment")
        << "Button2" << -1 << false << nav + QStringList{"Img_vkl", "Img_kl0"} + answers + QStringList{"Button1"};
    // Positions count from 0 in the code and from 1 in the row's name, so 3 means Img_kl3. It
    // replaces Img_kl0 in the walk instead of adding a stop.
    QTest::newRow("experiment, position 4 chosen")
        << "Button2" << 3 << false << nav + QStringList{"Img_vkl", "Img_kl3"} + answers + QStringList{"Button1"};
    QStringList back = nav + QStringList{"Img_vkl", "Img_kl0"} + answers;
    // Reversed, the list runs from Button9 down to Button1. Button1 is then put in front as the
    // starting point, so it stands at both ends here too.
    std::reverse(back.begin(), back.end());
    back.prepend(QStringLiteral("Button1"));
    // Shift+Tab from the quiz's "Проверить" reaches the bench, not "Закрыть".
    QTest::newRow("experiment backwards") << "Button2" << -1 << true << back;
    QTest::newRow("title") << "Button4" << -1 << false << nav + QStringList{"Button1"};
    // The sheet's text is a stop of its own after the navigation row.
    QTest::newRow("procedure") << "Button1" << -1 << false << nav + QStringList{"Image3", "Button1"};
    QStringList navBack{"Button1", "Button5", "Button4", "Button3", "Button2", "Button1"};
    QTest::newRow("title backwards") << "Button4" << -1 << true << navBack;
    QTest::newRow("procedure backwards")
        << "Button1" << -1 << true << QStringList{"Button1", "Image3", "Button5", "Button4", "Button3", "Button2", "Button1"};
}

void TestWindow::tabOrder()
{
    QFETCH(QString, screen);
    QFETCH(int, position);
    QFETCH(bool, backwards);
    QFETCH(QStringList, visits);
    Lab lab;
    TForm1 *form = lab.form.get();
    testing_support::skipPauses(*form);
    form->show();
    // Qt reports a focus widget only while one of the program's windows is active, so being
    // exposed is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(form));
    form->findChild<QPushButton *>(screen)->click();
    if (position >= 0)
        form->findChild<PictureBox *>(QStringLiteral("Img_kl%1").arg(position))->click();
    // Set after the clicks above, so that the walk starts from Button1 whatever they did to the
    // focus.
    form->Button1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->Button1));

    QStringList seen{QApplication::focusWidget()->objectName()};
    for (qsizetype i = 1; i < visits.size(); ++i) {
        // Shift+Tab reaches a widget as Key_Backtab with Shift held, so that is what is sent. The
        // key goes to whichever widget has the focus now, as real typing would.
        QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        // Ends the test if the focus was lost, before the next line reads the name of a widget
        // that isn't there.
        QVERIFY(QApplication::focusWidget());
        seen << QApplication::focusWidget()->objectName();
    }
    // Compared as a whole at the end, so a failure comes with the complete walk and not just its
    // first wrong stop.
    QCOMPARE(seen, visits);
}

QTEST_MAIN(TestWindow)
#include "test_window.moc"
