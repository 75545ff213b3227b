/*
 * Holds the whole form as one constant table and turns it into widgets. build() walks the table
 * once from top to bottom, makes each row's widget inside the parent that the row names, and
 * applies font, geometry and flags in a fixed order, because later steps override earlier ones.
 * tabSequence() reads the same table again and looks the widgets up by object name, so build()
 * must have run on that form first. Places are relative to the parent, and a tab order of -1 keeps
 * a row out of the sequence.
 */
#include "app/layout.h"

#include "app/entry_edit.h"
#include "app/frame_group_box.h"
#include "app/picture_box.h"
#include "app/shape_rect.h"
#include "bench/bench_drawing.h"
#include "bench/bench_state.h"
#include "bench/picture_set.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <map>

namespace layout {

namespace {

using enum Kind;
// Short names so that a table row fits on one line.
constexpr FontRole Win = FontRole::WindowFont, Nav = FontRole::NavigationFont,
                   Head = FontRole::HeadingFont, Lab = FontRole::LabelFont, Ent = FontRole::EntryFont;
constexpr unsigned none = 0;
constexpr unsigned T = Transparent, A = AutoSize, H = HandCursor, W = WordWrap, Hid = Hidden;

// Bench places in the group box's coordinates.
constexpr QPoint kOsn = bench::kBenchOrigin;
constexpr QSize kOsnSize = bench::kBenchSize;
// litButtonAt() counts from the bench picture's corner; adding the origin gives a place in
// GroupBox3, the parent of both the bench and the five position pictures.
constexpr QPoint kl(int pos) { return bench::kBenchOrigin + bench::litButtonAt(pos); }
constexpr int kKl = bench::kButtonSize;

// clang-format off
constexpr std::array<Control, 70> kControls{{
    // name          kind       parent       left  top  width height text                     font        tab flags
    {"Button1",     Button,    "Form1",      141, 622, 120,  25, "Ход работы",             Nav,  0, none},
    {"P1",          Panel,     "Form1",        0,   0, 992, 617, nullptr,                  Win,      1, none},
    {"Button2",     Button,    "Form1",      277, 622, 120,  25, "Эксперимент",            Nav,  2, none},
    {"Button3",     Button,    "Form1",      413, 622, 120,  25, "Калькулятор",            Nav,  3, none},
    {"Button4",     Button,    "Form1",        5, 622, 120,  25, "Заставка",               Nav,  4, none},
    {"Button5",     Button,    "Form1",      840, 622, 120,  25, "Закрыть",                Nav,  5, none},
    {"P2",          Panel,     "Form1",       -8,   0, 992, 617, nullptr,                  Win,      6, none},
    {"P3",          Panel,     "Form1",        0,   0, 992, 617, nullptr,                  Win,      7, RaisedBevel | AlignTop},
    {"XPManifest1", Component, "Form1",        0,   0,   0,   0, nullptr,                  Win,     -1, none},

    // Title screen
    {"Label1",      Label,     "P1",          88,  72, 215,  24, "Лабораторная работа",    Head,    -1, T | A},
    {"GroupBox2",   GroupBox,  "P1",           8, 104, 977, 385, nullptr,                  Win,      0, none},
    {"Shape1",      Shape,     "GroupBox2",   80,   8, 221, 222, nullptr,                  Win,     -1, none},
    {"Image1",      Picture,   "GroupBox2",  320,  18, 491, 125, nullptr,                  Win,     -1, T | A},
    {"Image2",      Picture,   "GroupBox2",   82,  13, 211, 212, nullptr,                  Win,     -1, A},

    // Procedure screen
    {"GroupBox1",   GroupBox,  "P2",          16,   8, 977, 601, nullptr,                  Win,      0, none},
    {"Img_sh1",     Picture,   "GroupBox1",  472, 376, 293, 174, nullptr,                  Win,     -1, Hid | T | A},
    {"Image3",      Picture,   "GroupBox1",   16,  16, 716, 478, nullptr,                  Win,     -1, T | A},

    // Experiment screen
    {"Label8",      Label,     "P3",         672,  20, 201,  61, "Сила тока, протекающего через лампу (А) :", Lab, -1, T | W},
    {"Lbl_otv",     Label,     "P3",         674, 484,   4,  18, nullptr,                  Lab,      -1, T | A},
    {"Img_shema",   Picture,   "P3",         684, 317, 293, 180, nullptr,                  Win,     -1, T | A},
    {"Label7",      Label,     "P3",         672,  84, 233,  29, "Напряжение на лампе (В) :", Lab,   -1, T | W},
    {"Label11",     Label,     "P3",         672, 132, 209,  61, "Сопротивление \nлампы (Ом) :", Lab, -1, T | W},
    {"Lbl_prav_r",  Label,     "P3",         672, 196, 145,  18, "Правильно",              Lab,      -1, T | Centred},
    {"GroupBox3",   GroupBox,  "P3",           8,   8, 657, 490, nullptr,                  Win,      0, none},
    {"GroupBox4",   GroupBox,  "P3",           8, 504, 977, 105, nullptr,                  Win,      1, none},
    {"Edit1",       Edit,      "P3",         890,  31,  77,  36, nullptr,                  Ent,       2, none},
    {"Edit2",       Edit,      "P3",         890,  79,  77,  36, nullptr,                  Ent,       3, none},
    {"Edit3",       Edit,      "P3",         890, 135,  77,  36, nullptr,                  Ent,       4, none},
    {"Button8",     Button,    "P3",         848, 190, 120,  26, "Проверить",              Lab,       5, none},
    {"Button9",     Button,    "P3",         848, 222, 120,  26, "Сброс",                  Lab,       6, none},

    // The bench. Tab reaches the switch, then the five positions as one stop.
    {"Img_osn",     Picture,   "GroupBox3", kOsn.x(), kOsn.y(), kOsnSize.width(), kOsnSize.height(), nullptr, Win, -1, none},
    {"Img_akum",    Picture,   "GroupBox3",   40, 320, 166, 146, nullptr,                  Win,     -1, Hid | T | A},
    {"Img_reo",     Picture,   "GroupBox3",  220, 346, 142, 120, nullptr,                  Win,     -1, Hid | T | A},
    {"Img_kn",      Picture,   "GroupBox3",  224, 305,  16,  16, nullptr,                  Win,     -1, Hid | T | A | H},
    {"Img_vk0",     Picture,   "GroupBox3",   38, 188, 103, 103, nullptr,                  Win,     -1, Hid | T | A},
    {"Img_vk1",     Picture,   "GroupBox3",   88, 216, 103, 103, nullptr,                  Win,     -1, Hid | T | A},
    {"Img_vkl",     Picture,   "GroupBox3",   56, 208,  65,  60, nullptr,                  Win,      0, T | H},
    {"Img_lamp",    Picture,   "GroupBox3",  496,  56, 123, 138, nullptr,                  Win,     -1, Hid | T | A},
    {"Img_amp",     Picture,   "GroupBox3",  368, 290, 197, 159, nullptr,                  Win,     -1, Hid | T | A},
    {"Img_l",       Picture,   "GroupBox3",  592, 264,  59,  71, nullptr,                  Win,     -1, Hid | T | A},
    {"Img_str",     Picture,   "GroupBox3", bench::kZeroA, bench::kNeedleTop, 10, 42, nullptr, Win, -1, T | A},
    {"Img_volt",    Picture,   "GroupBox3",  368, 202, 197, 159, nullptr,                  Win,     -1, Hid | T | A},
    {"Img_str1",    Picture,   "GroupBox3", bench::kZeroV, bench::kNeedleTop, 10, 42, nullptr, Win, -1, T | A},
    {"Img_kl0",     Picture,   "GroupBox3", kl(0).x(), kl(0).y(), kKl, kKl, nullptr, Win,  1, T | H},
    {"Img_kl1",     Picture,   "GroupBox3", kl(1).x(), kl(1).y(), kKl, kKl, nullptr, Win,  1, T | H},
    {"Img_kl2",     Picture,   "GroupBox3", kl(2).x(), kl(2).y(), kKl, kKl, nullptr, Win,  1, T | H},
    {"Img_kl3",     Picture,   "GroupBox3", kl(3).x(), kl(3).y(), kKl, kKl, nullptr, Win,  1, T | H},
    {"Img_kl4",     Picture,   "GroupBox3", kl(4).x(), kl(4).y(), kKl, kKl, nullptr, Win,  1, T | H},
    {"Img_c0",      Picture,   "GroupBox3",  200, 209,  19,  33, nullptr,                  Win,     -1, Hid | A | H},
    {"Img_c8",      Picture,   "GroupBox3",  200, 249,  19,  33, nullptr,                  Win,     -1, Hid | A | H},
    {"Img_c1",      Picture,   "GroupBox3",  224, 209,  19,  33, nullptr,                  Win,     -1, Hid | A | H},
    {"Img_c3",      Picture,   "GroupBox3",  272, 209,  19,  33, nullptr,                  Win,     -1, Hid | A | H},
    {"Img_c2",      Picture,   "GroupBox3",  248, 209,  19,  33, nullptr,                  Win,     -1, Hid | A | H},
    {"Img_c4",      Picture,   "GroupBox3",  296, 209,  19,  33, nullptr,                  Win,     -1, Hid | A | H},
    {"Img_c9",      Picture,   "GroupBox3",  224, 249,  19,  33, nullptr,                  Win,     -1, Hid | A | H},

    // The instrument quiz
    {"Label13",     Label,     "GroupBox4",    6,  12, 222,  18, "Цена деления амперметра:",     Lab, -1, T | A | W},
    {"Label4",      Label,     "GroupBox4",    6,  44, 260,  18, "Предел измерения амперметра:", Lab, -1, T | A | W},
    {"Label5",      Label,     "GroupBox4",  349,  12,  45,  18, "А/дел",                        Lab, -1, T | A},
    {"Label6",      Label,     "GroupBox4",  349,  44,  12,  18, "А",                            Lab, -1, T | A},
    {"Lbl_prav",    Label,     "GroupBox4",  824,  12, 129,  18, "Правильно",                    Lab, -1, T | Centred},
    {"Label12",     Label,     "GroupBox4",  422,  12, 226,  18, "Цена деления вольтметра:",     Lab, -1, T | A | W},
    {"Label14",     Label,     "GroupBox4",  422,  44, 264,  18, "Предел измерения вольтметра:", Lab, -1, T | A | W},
    {"Label2",      Label,     "GroupBox4",  773,  12,  44,  18, "В/дел",                        Lab, -1, T | A},
    {"Label15",     Label,     "GroupBox4",  773,  44,  11,  18, "В",                            Lab, -1, T | A},
    {"Button6",     Button,    "GroupBox4",  832,  38, 120,  26, "Проверить",                    Lab,  0, none},
    {"Button7",     Button,    "GroupBox4",  832,  70, 120,  26, "Сброс",                        Lab,  1, none},
    {"Ed_c_a",      Edit,      "GroupBox4",  280,   7,  65,  36, "0",                            Ent,  2, none},
    {"Ed_pred_a",   Edit,      "GroupBox4",  280,  39,  65,  36, "0",                            Ent,  3, none},
    {"Ed_c_v",      Edit,      "GroupBox4",  696,   7,  73,  36, "0",                            Ent,  4, none},
    {"Ed_pred_v",   Edit,      "GroupBox4",  696,  39,  73,  36, "0",                            Ent,  5, none},
}};
// clang-format on

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

} // namespace

QString windowCaption()
{
    return QStringLiteral("  Измерение сопротивления с помощью амперметра и вольтметра  "
                          "(лабораторная работа Ohmlab, виртуальный кабинет физики, 2026)");
}

// The span views the constant table itself, so it stays valid for the whole run.
std::span<const Control> controls() { return kControls; }

// build() measures captions in this family, so the embedded faces must be registered before it
// runs; otherwise the labels are sized by a fallback font.
QString fontFamily() { return QStringLiteral("Liberation Sans"); }

QFont font(FontRole role)
{
    // Heights are pixel heights without internal leading, as the layout was
    // drawn at 96 pixels per inch. "Arial" and "MS Sans Serif" of the layout are
    // Liberation Sans, named directly: a family the font database must look up
    // through substitutes costs a fallback search at start-up.
    struct Face {
        FontRole role;
        // Given to setPixelSize(), so text keeps its proportion to the table's pixel geometry
        // whatever the screen's dots per inch.
        int pixelSize;
        // One flag for both styles, as no role uses bold or italic alone.
        bool boldItalic;
    };
    static constexpr Face kFaces[] = {
        {FontRole::WindowFont, 11, false},
        {FontRole::NavigationFont, 16, false},
        {FontRole::HeadingFont, 21, false},
        {FontRole::LabelFont, 16, true},
        {FontRole::EntryFont, 24, true},
    };
    QFont f(fontFamily());
    // Roles are distinct, so one face at most applies: LabelFont gives 16 pixels, bold and italic.
    // A role without a row here would keep the default size and style.
    for (const Face &face : kFaces)
        if (face.role == role) {
            f.setPixelSize(face.pixelSize);
            if (face.boldItalic) {
                f.setBold(true);
                f.setItalic(true);
            }
        }
    // Steers the choice of a substitute should the named family be absent.
    f.setStyleHint(QFont::SansSerif);
    return f;
}

// The form must already have its final width, because an AlignTop row copies it. Qt's parent-child
// ownership deletes the widgets with the form. A second call on the same form would add a second
// set under the same names.
void build(QWidget *form)
{
    // Finds parents by table name; the form is entered by hand, whatever its own object name is.
    // The keys are views of the table's literals, which outlive the map.
    std::map<std::string_view, QWidget *> made{{"Form1", form}};
    for (const Control &c : kControls) {
        // A parent's row must stand above its children's rows: at() throws std::out_of_range for a
        // name not made yet.
        QWidget *parent = made.at(c.parent);
        const QString text = c.text ? QString::fromUtf8(c.text) : QString();
        QWidget *w = nullptr;
        switch (c.kind) {
        case Component: {
            // The continue skips the widget steps below, where w would still be null, and leaves
            // the name out of the map, so such a row cannot be a parent.
            auto *o = new QObject(form); // no visual presence
            o->setObjectName(qs(c.name));
            continue;
        }
        case Button:
            w = new QPushButton(text, parent);
            // In a dialog, push buttons are auto-default and Enter could press one; this turns
            // that off.
            static_cast<QPushButton *>(w)->setAutoDefault(false);
            break;
        case Panel: {
            auto *frame = new QFrame(parent);
            if (c.flags & RaisedBevel) {
                frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
                frame->setLineWidth(1);
            } else {
                frame->setFrameStyle(QFrame::NoFrame);
            }
            w = frame;
            break;
        }
        case GroupBox:
            w = new FrameGroupBox(parent);
            // The box is no stop itself; tabSequence() goes through it to its children.
            w->setFocusPolicy(Qt::NoFocus);
            break;
        case Label: {
            auto *label = new QLabel(text, parent);
            // Keeps QLabel from guessing whether a caption is markup. A line break in the text, as
            // in Label11, still works.
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(c.flags & WordWrap);
            label->setAlignment((c.flags & Centred) ? Qt::AlignHCenter | Qt::AlignTop
                                                    : Qt::AlignLeft | Qt::AlignTop);
            w = label;
            break;
        }
        case Edit:
            w = new EntryEdit(parent);
            static_cast<EntryEdit *>(w)->setText(text);
            break;
        case Picture: {
            auto *box = new PictureBox(parent);
            // Must come before setPicture(), which decodes a GIF at once with the transparency set
            // at that moment.
            box->setTransparent(c.flags & Transparent);
            // A name without a picture leaves the box empty at the size given in the table.
            if (const auto *info = bench::findPicture(c.name))
                box->setPicture(bench::Picture::fromResource(*info));
            w = box;
            break;
        }
        case Shape: {
            auto *shape = new ShapeRect(parent);
            // The fill colour is read from the form's palette once, here; a later palette change
            // does not reach the shape through this code.
            shape->setColours(Qt::white, form->palette().color(QPalette::Active, QPalette::Highlight));
            w = shape;
            break;
        }
        }
        // tabSequence() finds the widget by this name.
        w->setObjectName(qs(c.name));
        // Set before the AutoSize step below, which measures the caption in the label's own font.
        w->setFont(font(c.font));
        w->setGeometry(c.left, c.top, c.width, c.height);
        // Stretches the row across its parent at the top, keeping only left and height from the
        // table. P3 is listed 992 wide, but in a form 980 wide it becomes 980 by 617. The width is
        // taken once and does not follow later resizing.
        if (c.flags & AlignTop)
            w->setGeometry(c.left, 0, parent->width(), c.height);
        if (c.flags & HandCursor)
            w->setCursor(Qt::PointingHandCursor);
        // Overrides the NoFocus set by PictureBox's constructor for the switch and the five
        // positions; the other pictures have tab order -1 and stay out of reach.
        if (c.kind == Picture && c.tabOrder >= 0)
            w->setFocusPolicy(Qt::TabFocus); // reached by Tab; a click takes no focus
        // Has to follow setGeometry(), which would put the table's size back. With AutoSize the
        // box takes its picture's size and keeps its place; without it, as for Img_vkl, the
        // table's 65 by 60 stands.
        if (auto *box = qobject_cast<PictureBox *>(w))
            box->setAutoSize(c.flags & AutoSize);
        // A label with no text yet keeps its table size: Lbl_otv is AutoSize but stays 4 by 18
        // here.
        if (auto *label = qobject_cast<QLabel *>(w); label && (c.flags & AutoSize) && !text.isEmpty()) {
            // Sized to its one line of text, as the layout's captions all fit one line.
            const QFontMetrics fm(label->font());
            // Grows only, never below the table's size. Label5 is listed 45 wide: a caption
            // measuring 50 makes it 51, one measuring 40 leaves it at 45. The added width also
            // keeps captions with WordWrap on one line.
            label->resize(std::max(c.width, fm.horizontalAdvance(text) + 1), std::max(c.height, fm.height()));
        }
        // An explicit hide: the widget stays hidden when its parent is shown, until it is shown by
        // its own call.
        if (c.flags & Hidden)
            w->setVisible(false);
        // Lets later rows name this widget as their parent. Names must be unique, since a repeated
        // one would replace the earlier entry.
        made[c.name] = w;
    }
}

// Walks the table depth first and lists the stops in Tab order without setting that order itself.
// A container is replaced by its own stops at its place among its siblings: P3 gives the stops of
// GroupBox3, then those of GroupBox4, then Edit1 to Button9. Widgets not built yet would come out
// as null entries.
QList<QWidget *> tabSequence(QWidget *form)
{
    QList<QWidget *> out;
    // A lambda cannot name itself, so it is passed to itself as self; the written return type is
    // what allows the recursive call inside its own body.
    const auto visit = [&](auto &&self, std::string_view parent) -> void {
        std::vector<const Control *> children;
        // Leaving out a container with a negative tab order would leave out everything inside it
        // too.
        for (const Control &c : kControls)
            if (c.parent == parent && c.tabOrder >= 0)
                children.push_back(&c);
        // Stable, because equal tab orders are used on purpose: Img_kl0 to Img_kl4 all have 1 and
        // must keep their table order.
        std::stable_sort(children.begin(), children.end(),
                         [](const Control *a, const Control *b) { return a->tabOrder < b->tabOrder; });
        for (const Control *c : children) {
            // These kinds are stops themselves; any other kind is treated as a container and
            // searched for children.
            if (c->kind == Button || c->kind == Edit || c->kind == Picture)
                out.push_back(form->findChild<QWidget *>(qs(c->name)));
            else
                self(self, c->name);
        }
    };
    visit(visit, "Form1");
    return out;
}

} // namespace layout
