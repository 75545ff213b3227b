// The layout's table of controls, each bound to its member and handler of the
// window.
#include "window/form1.h"
#include "window/layout.h"
#include "window/reporter.h"
#include "window/widgets/entry_edit.h"
#include "window/widgets/picture_box.h"
#include "window/widgets/shape_rect.h"
#include "bench/bench_drawing.h"
#include "bench/bench_state.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <type_traits>

namespace layout {

namespace {

// The member is a template argument, not a run-time value, so every member gets its own plain
// function, whose address can stand in a constexpr table. The row with member<&TForm1::Edit1>, for
// instance, holds a function that puts the control it is given into the form's Edit1. The window
// passed in must really be a TForm1, because the cast does not check it.
template <auto Member>
void keep(QWidget *window, QObject *control)
{
    // The reference matters: slot is the form's member itself. With a plain auto it would be a
    // local copy of the pointer, the assignment below would go into that copy, and the form's
    // member would stay unset.
    auto &slot = static_cast<TForm1 *>(window)->*Member;
    // As slot is a reference, decltype gives a type such as QLabel *&; dropping the reference
    // leaves QLabel *, the type to cast to. The cast is not checked at run time, so the kind in a
    // row must agree with the declared type of the member beside it: a Label row naming a
    // QPushButton member would compile and leave a pointer of the wrong type. A downcast also
    // needs the complete class, so the header of each widget type used by a member has to be
    // included here.
    slot = static_cast<std::remove_reference_t<decltype(slot)>>(control);
}

// A click of a button or a picture, or a typed key of an edit; the sender is
// the control.
template <auto Handler>
void bind(QWidget *window, QObject *control)
{
    // The lambdas below capture this pointer by value, so they can run long after bind has
    // returned. As in keep, the window must be a TForm1.
    auto *form = static_cast<TForm1 *>(window);
    // The handler's signature picks this branch at compile time, not the control. Edit1KeyPress
    // takes (QObject *, QChar &) and matches; Button1Click takes only a QObject * and goes on to
    // the click branches. It has to be if constexpr: the branch not taken is discarded, whereas a
    // plain if would also have to compile the two-argument call for a one-argument click handler,
    // and the build would fail.
    if constexpr (std::is_invocable_v<decltype(Handler), TForm1 &, QObject *, QChar &>) {
        // The key travels by reference through the lambda to the handler, because handlers such as
        // Edit1KeyPress answer by assigning the filtered character to it; taken by value, that
        // answer would be lost. The cast is unchecked, so a handler with this signature belongs
        // only in the row of a control that is an EntryEdit.
        static_cast<EntryEdit *>(control)->setKeyPressHandler(
            app::guardedKey([form](QObject *sender, QChar &key) { (form->*Handler)(sender, key); }));
    } else if (auto *button = qobject_cast<QPushButton *>(control)) {
        // The form is the connection's context object: Qt drops the connection when either the
        // button or the form is destroyed, so the lambda cannot be called with a dead form. The
        // button is captured to be handed on as the handler's sender argument. Connections add up
        // rather than replace each other, so binding the same button twice would run its handler
        // twice for each click.
        QObject::connect(button, &QPushButton::clicked, form, app::guarded([form, button] { (form->*Handler)(button); }));
    } else {
        // Whatever takes a click handler and is not a QPushButton is taken for a PictureBox
        // without a check. In the table, click handlers stand only in Button and Picture rows;
        // giving one to a Label or a Panel would need a branch of its own before this one.
        auto *box = static_cast<PictureBox *>(control);
        // Mouse clicks are not the only source of this signal. For the switch Img_vkl and the
        // positions Img_kl0 to Img_kl4, a screen reader's action calls click() on the picture, and
        // so comes to the same handler with the same sender.
        QObject::connect(box, &PictureBox::clicked, form, app::guarded([form, box] { (form->*Handler)(box); }));
    }
}

// A variable template, so that a row can name the hook as a value: member<&TForm1::P1> is the
// address of keep<&TForm1::P1>, fixed at compile time. Nothing is stored until the hook is called
// with a window and a control. A member that TForm1 does not have stops the build instead of
// failing at run time.
template <auto Member>
constexpr Hook member = &keep<Member>;
// The counterpart for handlers. The handler's type is deduced from its address, so the name must
// not be overloaded in TForm1, or the address would be ambiguous. The rows are filled by position:
// member, handler, picture, accessibility. A row that skips one but needs a later one writes
// nullptr in the gap, as Image1 does for its missing handler and Edit1 for its missing picture.
template <auto Handler>
constexpr Hook handler = &bind<Handler>;

namespace pictures = bench::pictures;
using enum Role;

using enum Kind;
// Short names that keep the table's columns narrow. Each row fills the font column, even where
// there is no text to draw: the pictures, panels and group boxes all say Win. Nav is for the five
// buttons along the window's bottom edge, Head for the title screen's label, Lab for the labels
// and buttons of the experiment screen, and Ent for the edits.
constexpr FontRole Win = FontRole::WindowFont, Nav = FontRole::NavigationFont,
                   Head = FontRole::HeadingFont, Lab = FontRole::LabelFont, Ent = FontRole::EntryFont;
// The empty set of flags. It is written out because the columns are positional: left out, the
// member hook after it would land in the flags' place.
constexpr unsigned none = 0;
// Flags are joined with |, as in Hid | T | A | H for Img_kn. Those used in only one or two rows,
// RaisedBevel, AlignTop and Centred, keep their full names. H does not mark what can be clicked:
// Img_kn and the digit pictures carry it and have no handler. What makes a control answer a click
// is the handler column.
constexpr unsigned T = Transparent, A = AutoSize, H = HandCursor, W = WordWrap, Hid = Hidden;

// Bench places in the group box's coordinates.
constexpr QPoint kOsn = bench::kBenchOrigin;
// Img_osn takes its place and size from the bench's own constants instead of repeating numbers,
// and kl starts from the same origin, so moving the origin moves the picture and its five click
// targets together.
constexpr QSize kOsnSize = bench::kBenchSize;
// litButtonAt counts from the bench picture's corner, but the Img_kl targets are children of
// GroupBox3, so the picture's origin is added. With an origin of (8, 16), say, a button at (10,
// 20) on the picture would give a target at (18, 36). It must be constexpr to be used in the
// table. The same pos, 0 to 4, stands in the row's accessibility column, where a11y::install uses
// it to index an array of five; the spoken names count from 1, so position 0 is read out as 1.
constexpr QPoint kl(int pos) { return bench::kBenchOrigin + bench::litButtonAt(pos); }
// Used for both width and height, so each target is a square as large as a bench button.
constexpr int kKl = bench::kButtonSize;

// clang-format off
constexpr std::array<Control, 70> kControls{{
    // name          kind       parent       left  top  width height text                     font        tab flags
    {"Button1",     Button,    "Form1",      141, 622, 120,  25, "Ход работы",             Nav,  0, none,
         member<&TForm1::Button1>, handler<&TForm1::Button1Click>, nullptr, {nullptr, nullptr, Screen}},
    {"P1",          Panel,     "Form1",        0,   0, 992, 617, nullptr,                  Win,      1, none,
         member<&TForm1::P1>},
    {"Button2",     Button,    "Form1",      277, 622, 120,  25, "Эксперимент",            Nav,  2, none,
         member<&TForm1::Button2>, handler<&TForm1::Button2Click>, nullptr, {nullptr, nullptr, Screen}},
    {"Button3",     Button,    "Form1",      413, 622, 120,  25, "Калькулятор",            Nav,  3, none,
         member<&TForm1::Button3>, handler<&TForm1::Button3Click>},
    {"Button4",     Button,    "Form1",        5, 622, 120,  25, "Заставка",               Nav,  4, none,
         member<&TForm1::Button4>, handler<&TForm1::Button4Click>, nullptr, {nullptr, nullptr, Screen}},
    {"Button5",     Button,    "Form1",      840, 622, 120,  25, "Закрыть",                Nav,  5, none,
         member<&TForm1::Button5>, handler<&TForm1::Button5Click>},
    {"P2",          Panel,     "Form1",       -8,   0, 992, 617, nullptr,                  Win,      6, none,
         member<&TForm1::P2>},
    {"P3",          Panel,     "Form1",        0,   0, 992, 617, nullptr,                  Win,      7, RaisedBevel | AlignTop,
         member<&TForm1::P3>},
    {"XPManifest1", Component, "Form1",        0,   0,   0,   0, nullptr,                  Win,     -1, none},

    // Title screen
    {"Label1",      Label,     "P1",          88,  72, 215,  24, "Лабораторная работа",    Head,    -1, T | A,
         member<&TForm1::Label1>},
    {"GroupBox2",   GroupBox,  "P1",           8, 104, 977, 385, nullptr,                  Win,      0, none,
         member<&TForm1::GroupBox2>},
    {"Shape1",      Shape,     "GroupBox2",   80,   8, 221, 222, nullptr,                  Win,     -1, none,
         member<&TForm1::Shape1>},
    {"Image1",      Picture,   "GroupBox2",  320,  18, 491, 125, nullptr,                  Win,     -1, T | A,
         member<&TForm1::Image1>, nullptr, &pictures::titleLettering, {nullptr, nullptr, Graphic, 0, Words::Title}},
    {"Image2",      Picture,   "GroupBox2",   82,  13, 211, 212, nullptr,                  Win,     -1, A,
         member<&TForm1::Image2>, nullptr, &pictures::photograph, {"Фотография: два светящихся светодиода", nullptr, Graphic}},

    // Procedure screen
    {"GroupBox1",   GroupBox,  "P2",          16,   8, 977, 601, nullptr,                  Win,      0, none,
         member<&TForm1::GroupBox1>},
    {"Img_sh1",     Picture,   "GroupBox1",  472, 376, 293, 174, nullptr,                  Win,     -1, Hid | T | A,
         member<&TForm1::Img_sh1>, nullptr, &pictures::circuitDiagram, {"Схема цепи", nullptr, Graphic, 0, Words::Circuit}},
    {"Image3",      Picture,   "GroupBox1",   16,  16, 716, 478, nullptr,                  Win,     -1, T | A,
         member<&TForm1::Image3>, nullptr, &pictures::procedureSheet, {"Ход работы", nullptr, Graphic, 0, Words::Sheet}},

    // Experiment screen
    {"Label8",      Label,     "P3",         672,  20, 201,  61, "Сила тока, протекающего через лампу (А) :", Lab, -1, T | W,
         member<&TForm1::Label8>},
    {"Lbl_otv",     Label,     "P3",         674, 484,   4,  18, nullptr,                  Lab,      -1, T | A,
         member<&TForm1::Lbl_otv>},
    {"Img_shema",   Picture,   "P3",         684, 317, 293, 180, nullptr,                  Win,     -1, T | A,
         member<&TForm1::Img_shema>, nullptr, nullptr, {"Схема цепи", nullptr, Graphic, 0, Words::Circuit}},
    {"Label7",      Label,     "P3",         672,  84, 233,  29, "Напряжение на лампе (В) :", Lab,   -1, T | W,
         member<&TForm1::Label7>},
    {"Label11",     Label,     "P3",         672, 132, 209,  61, "Сопротивление \nлампы (Ом) :", Lab, -1, T | W,
         member<&TForm1::Label11>},
    {"Lbl_prav_r",  Label,     "P3",         672, 196, 145,  18, "Правильно",              Lab,      -1, T | Centred,
         member<&TForm1::Lbl_prav_r>, nullptr, nullptr, {nullptr, "Результат проверки сопротивления"}},
    {"GroupBox3",   GroupBox,  "P3",           8,   8, 657, 490, nullptr,                  Win,      0, none,
         member<&TForm1::GroupBox3>},
    {"GroupBox4",   GroupBox,  "P3",           8, 504, 977, 105, nullptr,                  Win,      1, none,
         member<&TForm1::GroupBox4>},
    {"Edit1",       Edit,      "P3",         890,  31,  77,  36, nullptr,                  Ent,       2, none,
         member<&TForm1::Edit1>, handler<&TForm1::Edit1KeyPress>, nullptr, {"Сила тока, протекающего через лампу (А)"}},
    {"Edit2",       Edit,      "P3",         890,  79,  77,  36, nullptr,                  Ent,       3, none,
         member<&TForm1::Edit2>, handler<&TForm1::Edit2KeyPress>, nullptr, {"Напряжение на лампе (В)"}},
    {"Edit3",       Edit,      "P3",         890, 135,  77,  36, nullptr,                  Ent,       4, none,
         member<&TForm1::Edit3>, handler<&TForm1::Edit3KeyPress>, nullptr, {"Сопротивление лампы (Ом)"}},
    {"Button8",     Button,    "P3",         848, 190, 120,  26, "Проверить",              Lab,       5, none,
         member<&TForm1::Button8>, handler<&TForm1::Button8Click>, nullptr, {nullptr, "Проверить сопротивление лампы по силе тока и напряжению"}},
    {"Button9",     Button,    "P3",         848, 222, 120,  26, "Сброс",                  Lab,       6, none,
         member<&TForm1::Button9>, handler<&TForm1::Button9Click>, nullptr, {nullptr, "Сбросить силу тока, напряжение и сопротивление лампы"}},

    // The bench. Tab reaches the switch, then the five positions as one stop.
    {"Img_osn",     Picture,   "GroupBox3", kOsn.x(), kOsn.y(), kOsnSize.width(), kOsnSize.height(), nullptr, Win, -1, none,
         member<&TForm1::Img_osn>, nullptr, nullptr, {"Стенд", nullptr, Graphic, 0, Words::Bench}},
    {"Img_akum",    Picture,   "GroupBox3",   40, 320, 166, 146, nullptr,                  Win,     -1, Hid | T | A,
         member<&TForm1::Img_akum>, nullptr, &pictures::battery},
    {"Img_reo",     Picture,   "GroupBox3",  220, 346, 142, 120, nullptr,                  Win,     -1, Hid | T | A,
         member<&TForm1::Img_reo>, nullptr, &pictures::rheostatBox},
    {"Img_kn",      Picture,   "GroupBox3",  224, 305,  16,  16, nullptr,                  Win,     -1, Hid | T | A | H,
         member<&TForm1::Img_kn>, nullptr, &pictures::litButton},
    {"Img_vk0",     Picture,   "GroupBox3",   38, 188, 103, 103, nullptr,                  Win,     -1, Hid | T | A,
         member<&TForm1::Img_vk0>, nullptr, &pictures::switchOff},
    {"Img_vk1",     Picture,   "GroupBox3",   88, 216, 103, 103, nullptr,                  Win,     -1, Hid | T | A,
         member<&TForm1::Img_vk1>, nullptr, &pictures::switchOn},
    {"Img_vkl",     Picture,   "GroupBox3",   56, 208,  65,  60, nullptr,                  Win,      0, T | H,
         member<&TForm1::Img_vkl>, handler<&TForm1::Img_vklClick>, nullptr, {"Ключ", nullptr, Switch}},
    {"Img_lamp",    Picture,   "GroupBox3",  496,  56, 123, 138, nullptr,                  Win,     -1, Hid | T | A,
         member<&TForm1::Img_lamp>, nullptr, &pictures::litLamp},
    {"Img_amp",     Picture,   "GroupBox3",  368, 290, 197, 159, nullptr,                  Win,     -1, Hid | T | A,
         member<&TForm1::Img_amp>, nullptr, &pictures::ammeter},
    {"Img_l",       Picture,   "GroupBox3",  592, 264,  59,  71, nullptr,                  Win,     -1, Hid | T | A,
         member<&TForm1::Img_l>, nullptr, &pictures::unlitLamp},
    {"Img_str",     Picture,   "GroupBox3", bench::kZeroA, bench::kNeedleTop, 10, 42, nullptr, Win, -1, T | A,
         member<&TForm1::Img_str>, nullptr, &pictures::needle, {"Стрелка амперметра", nullptr, Needle, 0}},
    {"Img_volt",    Picture,   "GroupBox3",  368, 202, 197, 159, nullptr,                  Win,     -1, Hid | T | A,
         member<&TForm1::Img_volt>, nullptr, &pictures::voltmeter},
    {"Img_str1",    Picture,   "GroupBox3", bench::kZeroV, bench::kNeedleTop, 10, 42, nullptr, Win, -1, T | A,
         member<&TForm1::Img_str1>, nullptr, &pictures::needle, {"Стрелка вольтметра", nullptr, Needle, 1}},
    {"Img_kl0",     Picture,   "GroupBox3", kl(0).x(), kl(0).y(), kKl, kKl, nullptr, Win,  1, T | H,
         member<&TForm1::Img_kl0>, handler<&TForm1::Img_kl0Click>, nullptr, {"Положение реостата 1", nullptr, Position, 0}},
    {"Img_kl1",     Picture,   "GroupBox3", kl(1).x(), kl(1).y(), kKl, kKl, nullptr, Win,  1, T | H,
         member<&TForm1::Img_kl1>, handler<&TForm1::Img_kl1Click>, nullptr, {"Положение реостата 2", nullptr, Position, 1}},
    {"Img_kl2",     Picture,   "GroupBox3", kl(2).x(), kl(2).y(), kKl, kKl, nullptr, Win,  1, T | H,
         member<&TForm1::Img_kl2>, handler<&TForm1::Img_kl2Click>, nullptr, {"Положение реостата 3", nullptr, Position, 2}},
    {"Img_kl3",     Picture,   "GroupBox3", kl(3).x(), kl(3).y(), kKl, kKl, nullptr, Win,  1, T | H,
         member<&TForm1::Img_kl3>, handler<&TForm1::Img_kl3Click>, nullptr, {"Положение реостата 4", nullptr, Position, 3}},
    {"Img_kl4",     Picture,   "GroupBox3", kl(4).x(), kl(4).y(), kKl, kKl, nullptr, Win,  1, T | H,
         member<&TForm1::Img_kl4>, handler<&TForm1::Img_kl4Click>, nullptr, {"Положение реостата 5", nullptr, Position, 4}},
    {"Img_c0",      Picture,   "GroupBox3",  200, 209,  19,  33, nullptr,                  Win,     -1, Hid | A | H,
         member<&TForm1::Img_c0>, nullptr, &pictures::digit0},
    {"Img_c8",      Picture,   "GroupBox3",  200, 249,  19,  33, nullptr,                  Win,     -1, Hid | A | H,
         member<&TForm1::Img_c8>, nullptr, &pictures::digit8},
    {"Img_c1",      Picture,   "GroupBox3",  224, 209,  19,  33, nullptr,                  Win,     -1, Hid | A | H,
         member<&TForm1::Img_c1>, nullptr, &pictures::digit1},
    {"Img_c3",      Picture,   "GroupBox3",  272, 209,  19,  33, nullptr,                  Win,     -1, Hid | A | H,
         member<&TForm1::Img_c3>, nullptr, &pictures::digit3},
    {"Img_c2",      Picture,   "GroupBox3",  248, 209,  19,  33, nullptr,                  Win,     -1, Hid | A | H,
         member<&TForm1::Img_c2>, nullptr, &pictures::digit2},
    {"Img_c4",      Picture,   "GroupBox3",  296, 209,  19,  33, nullptr,                  Win,     -1, Hid | A | H,
         member<&TForm1::Img_c4>, nullptr, &pictures::digit4},
    {"Img_c9",      Picture,   "GroupBox3",  224, 249,  19,  33, nullptr,                  Win,     -1, Hid | A | H,
         member<&TForm1::Img_c9>, nullptr, &pictures::digit9},

    // The instrument quiz
    {"Label13",     Label,     "GroupBox4",    6,  12, 222,  18, "Цена деления амперметра:",     Lab, -1, T | A | W,
         member<&TForm1::Label13>},
    {"Label4",      Label,     "GroupBox4",    6,  44, 260,  18, "Предел измерения амперметра:", Lab, -1, T | A | W,
         member<&TForm1::Label4>},
    {"Label5",      Label,     "GroupBox4",  349,  12,  45,  18, "А/дел",                        Lab, -1, T | A,
         member<&TForm1::Label5>},
    {"Label6",      Label,     "GroupBox4",  349,  44,  12,  18, "А",                            Lab, -1, T | A,
         member<&TForm1::Label6>},
    {"Lbl_prav",    Label,     "GroupBox4",  824,  12, 129,  18, "Правильно",                    Lab, -1, T | Centred,
         member<&TForm1::Lbl_prav>, nullptr, nullptr, {nullptr, "Результат проверки приборов"}},
    {"Label12",     Label,     "GroupBox4",  422,  12, 226,  18, "Цена деления вольтметра:",     Lab, -1, T | A | W,
         member<&TForm1::Label12>},
    {"Label14",     Label,     "GroupBox4",  422,  44, 264,  18, "Предел измерения вольтметра:", Lab, -1, T | A | W,
         member<&TForm1::Label14>},
    {"Label2",      Label,     "GroupBox4",  773,  12,  44,  18, "В/дел",                        Lab, -1, T | A,
         member<&TForm1::Label2>},
    {"Label15",     Label,     "GroupBox4",  773,  44,  11,  18, "В",                            Lab, -1, T | A,
         member<&TForm1::Label15>},
    {"Button6",     Button,    "GroupBox4",  832,  38, 120,  26, "Проверить",                    Lab,  0, none,
         member<&TForm1::Button6>, handler<&TForm1::Button6Click>, nullptr, {nullptr, "Проверить ответы о приборах: цену деления и предел измерения амперметра и вольтметра"}},
    {"Button7",     Button,    "GroupBox4",  832,  70, 120,  26, "Сброс",                        Lab,  1, none,
         member<&TForm1::Button7>, handler<&TForm1::Button7Click>, nullptr, {nullptr, "Сбросить ответы о приборах: цену деления и предел измерения амперметра и вольтметра"}},
    {"Ed_c_a",      Edit,      "GroupBox4",  280,   7,  65,  36, "0",                            Ent,  2, none,
         member<&TForm1::Ed_c_a>, handler<&TForm1::Ed_c_aKeyPress>, nullptr, {"Цена деления амперметра, А/дел"}},
    {"Ed_pred_a",   Edit,      "GroupBox4",  280,  39,  65,  36, "0",                            Ent,  3, none,
         member<&TForm1::Ed_pred_a>, handler<&TForm1::Ed_pred_aKeyPress>, nullptr, {"Предел измерения амперметра, А"}},
    {"Ed_c_v",      Edit,      "GroupBox4",  696,   7,  73,  36, "0",                            Ent,  4, none,
         member<&TForm1::Ed_c_v>, handler<&TForm1::Ed_c_vKeyPress>, nullptr, {"Цена деления вольтметра, В/дел"}},
    {"Ed_pred_v",   Edit,      "GroupBox4",  696,  39,  73,  36, "0",                            Ent,  5, none,
         member<&TForm1::Ed_pred_v>, handler<&TForm1::Ed_pred_vKeyPress>, nullptr, {"Предел измерения вольтметра, В"}},
}};
// clang-format on

} // namespace

// The span views the table without copying it; the array has static storage, so the view stays
// valid for as long as the program runs. In the table each parent's row comes before the rows of
// its children, Form1 alone having no row, so a single pass meets a parent first; a new row should
// keep that order. Names serve as keys: a11y::install looks up a widget by them, and a misspelt
// one trips its assertion. The array's size is written by hand: one row too many does not compile,
// while one too few leaves a blank entry at the end of this span.
std::span<const Control> controls() { return kControls; }

} // namespace layout
