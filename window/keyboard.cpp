/*
 * Makes the bench, buttons and entry fields work from the keyboard through one event filter
 * object, a direct child of the form. Its constructor looks the widgets up once, so they must
 * exist by then. Key presses become clicks or moves between positions, while focus changes move
 * the ring, swap a control's palette and decide which position Tab can reach. That choice rests on
 * the current focus and on the position last reported as drawn.
 */
#include "window/keyboard.h"

#include "window/widgets/entry_edit.h"
#include "window/layout.h"
#include "window/light_palette.h"
#include "window/widgets/picture_box.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

#include <array>

namespace keys {

namespace {

// The ring round a focused bench target: a dark core between two light
// edges, so that it stands out from dark and light parts of the bench alike.
constexpr int kMarkEdge = 1;
constexpr int kMarkWidth = 2;
constexpr QRgb kMarkCore = 0xff000000;
constexpr QRgb kMarkEdges = 0xffffffff;

void fillRing(QPainter &p, const QRect &outer, int width, const QColor &colour)
{
    p.fillRect(outer.left(), outer.top(), outer.width(), width, colour);
    // QRect::bottom() and right() name the last pixel inside, hence the + 1: with top 0, height 10
    // and width 2 the lower bar starts at 9 - 2 + 1 = 8 and fills rows 8 and 9.
    p.fillRect(outer.left(), outer.bottom() - width + 1, outer.width(), width, colour);
    p.fillRect(outer.left(), outer.top(), width, outer.height(), colour);
    p.fillRect(outer.right() - width + 1, outer.top(), width, outer.height(), colour);
}

class FocusMark : public QWidget {
public:
    explicit FocusMark(QWidget *parent) : QWidget(parent)
    {
        // The mark's widget also covers the target, so mouse events must pass through it to the
        // picture below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    void follow(const QWidget *target)
    {
        if (!target) {
            hide();
            return;
        }
        // The ring's four pixels (2 * 1 + 2) lie wholly outside the target: a 20 by 20 target at
        // (10, 10) gets a 28 by 28 mark at (6, 6).
        constexpr int out = 2 * kMarkEdge + kMarkWidth;
        setGeometry(target->geometry().adjusted(-out, -out, out, out));
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect r = rect();
        fillRing(p, r, kMarkEdge, QColor::fromRgba(kMarkEdges));
        fillRing(p, r.adjusted(kMarkEdge, kMarkEdge, -kMarkEdge, -kMarkEdge), kMarkWidth, QColor::fromRgba(kMarkCore));
        const int in = kMarkEdge + kMarkWidth;
        fillRing(p, r.adjusted(in, in, -in, -in), kMarkEdge, QColor::fromRgba(kMarkEdges));
    }
};

bool activates(const QKeyEvent *e)
{
    // Holding the key down must click just once.
    if (e->isAutoRepeat())
        return false;
    // Keypad Enter arrives with KeypadModifier set, which must not count as a modifier held down.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    return e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

class Keyboard : public QObject {
    Q_OBJECT
public:
    explicit Keyboard(QWidget *form)
        : QObject(form)
        , m_form(form)
    {
        // The bench targets, as the layout's rows name them.
        for (const layout::Control &c : layout::controls()) {
            if (c.access.role != layout::Role::Switch && c.access.role != layout::Role::Position)
                continue;
            auto *target = form->findChild<PictureBox *>(QString::fromUtf8(c.name.data(), qsizetype(c.name.size())));
            if (c.access.role == layout::Role::Switch)
                m_switch = target;
            else
                m_positions[size_t(c.access.which)] = target;
            target->installEventFilter(this);
        }
        // follow() uses the target's geometry, given in its parent's coordinates, so the mark fits
        // only targets that share the switch's parent.
        m_mark = new FocusMark(m_switch->parentWidget());
        for (QPushButton *b : form->findChildren<QPushButton *>())
            b->installEventFilter(this);
        for (EntryEdit *e : form->findChildren<EntryEdit *>())
            e->installEventFilter(this);
    }

    void benchDrawn(int shownPosition)
    {
        m_chosen = shownPosition;
        placeStops();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPress(w, static_cast<QKeyEvent *>(event));
        case QEvent::FocusIn:
            focusIn(w, static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::FocusOut:
            focusOut(w);
            break;
        default:
            break;
        }
        // Focus events are only observed here; the widget still receives them.
        return false;
    }

private:
    bool isBenchTarget(const QWidget *w) const { return w == m_switch || positionOf(w) >= 0; }

    int positionOf(const QWidget *w) const
    {
        for (int k = 0; k < int(m_positions.size()); ++k)
            if (m_positions[size_t(k)] == w)
                return k;
        return -1;
    }

    bool keyPress(QWidget *w, QKeyEvent *e)
    {
        if (isBenchTarget(w)) {
            if (activates(e)) {
                static_cast<PictureBox *>(w)->click(); // the mouse release's own signal
                return true;
            }
            // Auto-repeat is let through here, so a held arrow key keeps moving.
            if (const int k = positionOf(w); k >= 0 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                int step = 0;
                if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Up)
                    step = -1;
                else if (e->key() == Qt::Key_Right || e->key() == Qt::Key_Down)
                    step = 1;
                if (step != 0) {
                    const int n = int(m_positions.size());
                    // Wraps at both ends: from 0 backwards (0 - 1 + 5) % 5 = 4, from 4 forwards (4
                    // + 1 + 5) % 5 = 0. Only the focus moves, without a click; the focus events
                    // that follow shift the ring and the Tab stop.
                    m_positions[size_t((k + step + n) % n)]->setFocus(Qt::OtherFocusReason);
                    return true;
                }
            }
            return false;
        }
        // Space is left to the button's own handling. layout::build() turns autoDefault off, so
        // Return and Enter are made into clicks here.
        if (auto *button = qobject_cast<QPushButton *>(w); button && activates(e)
            && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
            button->click();
            return true;
        }
        return false;
    }

    void focusIn(QWidget *w, Qt::FocusReason reason)
    {
        if (isBenchTarget(w)) {
            m_mark->follow(w);
            placeStops();
            return;
        }
        // Setting a palette also sets WA_SetPalette, by which focusOut() knows there is one to
        // take back.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            w->setPalette(app::keyboardFocusPalette(m_form->palette()));
    }

    void focusOut(QWidget *w)
    {
        if (isBenchTarget(w)) {
            m_mark->follow(nullptr);
            placeStops();
            return;
        }
        if (w->testAttribute(Qt::WA_SetPalette))
            w->setPalette(QPalette()); // back to the window's
    }

    // One Tab stop for the five positions: the focused one, else the chosen one.
    void placeStops()
    {
        // With position 2 drawn and 4 focused the stop is 4; once the focus leaves, it is 2 again.
        // m_chosen must be 0 to 4, or no position would take Tab while none is focused.
        int stop = m_chosen;
        for (int k = 0; k < int(m_positions.size()); ++k)
            if (m_positions[size_t(k)]->hasFocus())
                stop = k;
        for (int k = 0; k < int(m_positions.size()); ++k)
            m_positions[size_t(k)]->setFocusPolicy(k == stop ? Qt::TabFocus : Qt::NoFocus);
    }

    QWidget *m_form;
    PictureBox *m_switch = nullptr;
    std::array<PictureBox *, 5> m_positions{};
    FocusMark *m_mark = nullptr;
    int m_chosen = 0;
};

} // namespace

void install(QWidget *form)
{
    new Keyboard(form);
}

void benchDrawn(QWidget *form, int shownPosition)
{
    // Does nothing if install() has not run for this form.
    if (auto *k = form->findChild<Keyboard *>(QString(), Qt::FindDirectChildrenOnly))
        k->benchDrawn(shownPosition);
}

} // namespace keys

#include "keyboard.moc"
