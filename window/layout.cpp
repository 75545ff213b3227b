#include "window/layout.h"

#include "window/widgets/entry_edit.h"
#include "window/widgets/frame_group_box.h"
#include "window/widgets/picture_box.h"
#include "window/widgets/screen_panel.h"
#include "window/widgets/shape_rect.h"
#include "bench/picture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <map>

namespace layout {

namespace {

using enum Kind;

// A string_view need not end in a null character, so the length is passed along.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Whether `c` is one of the screens in `screens` or lies on one.
bool on(const Control &c, std::span<const std::string_view> screens)
{
    // Climbs from the control through its parents and ends at a parent name that has no row.
    for (const Control *at = &c; at; at = find(at->parent))
        if (std::find(screens.begin(), screens.end(), at->name) != screens.end())
            return true;
    return false;
}

// The control's font, and a caption's size from it.
void dress(QWidget *w, const Control &c)
{
    // The font has to be set first, because the metrics below are read from the label's font.
    w->setFont(font(c.font));
    if (auto *label = qobject_cast<QLabel *>(w); label && (c.flags & AutoSize) && c.text && *c.text) {
        // Sized to its one line of text, as the layout's captions all fit one line.
        const QString text = QString::fromUtf8(c.text);
        const QFontMetrics fm(label->font());
        // The table's size is a minimum: a caption 63 pixels wide in a row of width 50 gets 64,
        // while in a row of width 80 it keeps 80.
        label->resize(std::max(c.width, fm.horizontalAdvance(text) + 1), std::max(c.height, fm.height()));
    }
}

} // namespace

QString windowCaption()
{
    return QStringLiteral("  Измерение сопротивления с помощью амперметра и вольтметра  "
                          "(лабораторная работа Ohmlab, виртуальный кабинет физики, 2026)");
}

const Control *find(std::string_view name)
{
    for (const Control &c : controls())
        if (c.name == name)
            return &c;
    return nullptr;
}

QString fontFamily() { return QStringLiteral("Liberation Sans"); }

QFont font(FontRole role)
{
    // Heights are pixel heights without internal leading, as the layout was
    // drawn at 96 pixels per inch. "Arial" and "MS Sans Serif" of the layout are
    // Liberation Sans, named directly: a family the font database must look up
    // through substitutes costs a fallback search at start-up.
    struct Face {
        FontRole role;
        int pixelSize;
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
    for (const Face &face : kFaces)
        if (face.role == role) {
            f.setPixelSize(face.pixelSize);
            if (face.boldItalic) {
                f.setBold(true);
                f.setItalic(true);
            }
        }
    f.setStyleHint(QFont::SansSerif);
#ifdef Q_OS_WIN
    // FreeType on Windows hints fully unless told, which widens the glyphs;
    // Debian's fontconfig asks for slight hinting, and the layout is Linux's.
    f.setHintingPreference(QFont::PreferVerticalHinting);
#endif
    return f;
}

namespace {
void buildControls(QWidget *form, std::span<const std::string_view> later)
{
    std::map<std::string_view, QWidget *> made{{"Form1", form}};
    for (const Control &c : controls()) {
        QWidget *parent = made.at(c.parent);
        const QString text = c.text ? QString::fromUtf8(c.text) : QString();
        QWidget *w = nullptr;
        switch (c.kind) {
        case Component: {
            auto *o = new QObject(form); // no visual presence
            o->setObjectName(qs(c.name));
            continue;
        }
        case Button:
            w = new QPushButton(text, parent);
            static_cast<QPushButton *>(w)->setAutoDefault(false);
            break;
        case Panel: {
            auto *frame = new ScreenPanel(parent);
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
            w->setFocusPolicy(Qt::NoFocus);
            if (!c.text) // measured in the navigation buttons' font, which the first frame loads anyway
                static_cast<FrameGroupBox *>(w)->setCaptionlessMetrics(font(FontRole::NavigationFont));
            break;
        case Label: {
            auto *label = new QLabel(text, parent);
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
            box->setTransparent(c.flags & Transparent);
            if (c.picture)
                box->setPicture(bench::Picture::fromResource(*c.picture));
            w = box;
            break;
        }
        case Shape: {
            auto *shape = new ShapeRect(parent);
            shape->setColours(Qt::white, form->palette().color(QPalette::Active, QPalette::Highlight));
            w = shape;
            break;
        }
        }
        w->setObjectName(qs(c.name));
        if (std::find(later.begin(), later.end(), c.name) != later.end())
            w->setFont(font(FontRole::NavigationFont));
        w->setGeometry(c.left, c.top, c.width, c.height);
        if (c.flags & AlignTop)
            w->setGeometry(c.left, 0, parent->width(), c.height);
        if (c.flags & HandCursor)
            w->setCursor(Qt::PointingHandCursor);
        if (c.kind == Picture && c.tabOrder >= 0)
            w->setFocusPolicy(Qt::TabFocus); // reached by Tab; a click takes no focus
        if (auto *box = qobject_cast<PictureBox *>(w))
            box->setAutoSize(c.flags & AutoSize);
        if (!on(c, later))
            dress(w, c);
        if (c.flags & Hidden)
            w->setVisible(false);
        if (c.member)
            c.member(form, w);
        if (c.handler)
            c.handler(form, w);
        made[c.name] = w;
    }
}

} // namespace

void build(QWidget *form, std::span<const std::string_view> later)
{
    // A line edit lays its empty text out in the application's font before it
    // takes its own. Lent a font the window loads anyway, the toolkit loads
    // no face of its own choosing, found through substitutes, for nothing.
    const QFont applicationFont = QApplication::font();
    QApplication::setFont(font(FontRole::NavigationFont));
    buildControls(form, later);
    QApplication::setFont(applicationFont);
}

void finishLater(QWidget *form, std::span<const std::string_view> later)
{
    // Pass the same screens as to build(), or some keep the stand-by font. A second call changes
    // nothing, as sizes are worked out from the table again.
    for (const Control &c : controls())
        if (c.kind != Component && on(c, later))
            if (auto *w = form->findChild<QWidget *>(qs(c.name)))
                dress(w, c);
}

QList<QWidget *> tabSequence(QWidget *form)
{
    QList<QWidget *> out;
    const auto visit = [&](auto &&self, std::string_view parent) -> void {
        std::vector<const Control *> children;
        // A container with tab order -1 is left out together with everything on it.
        for (const Control &c : controls())
            if (c.parent == parent && c.tabOrder >= 0)
                children.push_back(&c);
        // The stable sort keeps siblings with equal tab orders in table order.
        std::stable_sort(children.begin(), children.end(),
                         [](const Control *a, const Control *b) { return a->tabOrder < b->tabOrder; });
        for (const Control *c : children) {
            // Other kinds count as containers and add only their contents: a panel of order 0
            // holding two edits, beside a button of order 1, gives edit, edit, button.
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
