#pragma once

// The window's layout: every control, its kind, parent, place, caption,
// font, tab order and flags, in creation order (a later control lies above an
// earlier sibling). Coordinates are pixels of the parent's client area.

#include <QFont>
#include <QSize>
#include <QString>

#include <span>
#include <string_view>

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

struct Control {
    std::string_view name;
    Kind kind;
    std::string_view parent; // "Form1" for the window itself
    int left, top, width, height;
    const char *text;        // UTF-8 caption or initial text; nullptr for none
    FontRole font;
    int tabOrder;            // -1: takes no part
    unsigned flags;
};

inline constexpr QSize kClientSize{992, 657};
// The outer size the layout was drawn for: the client inside 8 px borders and a 30 px title.
inline constexpr QSize kOuterSize{1008, 695};

QString windowCaption();
std::span<const Control> controls();
QFont font(FontRole role);
// The family every font of the layout is drawn with ("Arial" and "MS Sans
// Serif" as the layout names them).
QString fontFamily();

// Creates every control as a child of `form` (the picture controls with their pictures).
void build(QWidget *form);

// The order in which Tab visits the keyboard controls, from the tab orders of
// the table: siblings by tab order, a container's controls in its place.
QList<QWidget *> tabSequence(QWidget *form);

} // namespace layout
