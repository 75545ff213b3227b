#pragma once

// The window's layout: every control, written once, in creation order (a
// later control lies above an earlier sibling): its kind, parent, place,
// caption, font, tab order and flags, and what the window needs of it: the
// TForm1 member that holds it, the handler its event runs, the picture it
// shows and what a screen reader meets in it. Coordinates are pixels of the
// parent's client area.

#include "bench/picture_set.h"

#include <QFont>
#include <QSize>
#include <QString>

#include <span>
#include <string_view>

class QObject;
class QWidget;

namespace layout {

enum class Kind { Button, Panel, GroupBox, Label, Edit, Picture, Shape, Component };
enum class FontRole { WindowFont, NavigationFont, HeadingFont, LabelFont, EntryFont };

enum Flag : unsigned {
    Hidden = 1u << 0,
    Transparent = 1u << 1,
    AutoSize = 1u << 2,
    HandCursor = 1u << 3,
    WordWrap = 1u << 4,
    Centred = 1u << 5,
    RaisedBevel = 1u << 6, // P3's 1-pixel raised outer bevel
    AlignTop = 1u << 7,    // spans the parent's client width
};

// What a screen reader meets in a control, beyond its kind's own.
enum class Role {
    Own,      // what the toolkit gives its kind
    Graphic,  // a picture
    Switch,   // the bench's switch: a check box whose action clicks it
    Position, // a rheostat position (`which` 0..4): a button whose action clicks it
    Needle,   // a needle that reads in divisions (`which` 0: ammeter, 1: voltmeter)
    Screen,   // a button that shows a screen, and names it when clicked
};
// The words a picture prints, given as its description (and as its name
// where it has none of its own).
enum class Words { None, Title, Sheet, Circuit, Bench };

struct Accessible {
    const char *name = nullptr;        // nullptr: the control's own caption or state
    const char *description = nullptr; // nullptr: none, or its words
    Role role = Role::Own;
    int which = 0;
    Words words = Words::None;
};

// Puts a control into its member of the window, or binds its event (a click,
// or a typed key) to its handler, through the window's one error net.
using Hook = void (*)(QWidget *window, QObject *control);

struct Control {
    std::string_view name;
    Kind kind;
    std::string_view parent; // "Form1" for the window itself
    int left, top, width, height;
    const char *text;        // UTF-8 caption or initial text; nullptr for none
    FontRole font;
    int tabOrder;            // -1: takes no part
    unsigned flags;
    Hook member = nullptr;   // none for a component without a member
    Hook handler = nullptr;
    const bench::PictureInfo *picture = nullptr;
    Accessible access = {};
};

inline constexpr QSize kClientSize{992, 657};
// The outer size the layout was drawn for: the client inside 8 px borders and a 30 px title.
inline constexpr QSize kOuterSize{1008, 695};

QString windowCaption();
std::span<const Control> controls(); // controls.cpp
// The row of a control, or nullptr.
const Control *find(std::string_view name);
QFont font(FontRole role);
// The family every font of the layout is drawn with ("Arial" and "MS Sans
// Serif" as the layout names them).
QString fontFamily();

// Creates every control as a child of `form` (the picture controls with
// their pictures), puts each into its member and binds its handler. The
// screens named in `later` and what lies on them get their fonts (and the
// captions among them their sizes) only from finishLater(): a font's first
// use costs the toolkit about a millisecond, and the first frame shows none
// of them. Meanwhile those screens carry the navigation buttons' font,
// which the first frame loads anyway.
void build(QWidget *form, std::span<const std::string_view> later = {});
// Gives the controls that build() left for later their fonts and sizes, as
// build() would have given them.
void finishLater(QWidget *form, std::span<const std::string_view> later);

// The order in which Tab visits the keyboard controls, from the tab orders of
// the table: siblings by tab order, a container's controls in its place.
QList<QWidget *> tabSequence(QWidget *form);

} // namespace layout
