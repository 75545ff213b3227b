#include "window/keyboard.h"

#include "window/widgets/entry_edit.h"
#include "window/layout.h"
#include "window/light_palette.h"
#include "window/widgets/picture_box.h"
#include "bench/bench_drawing.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

#include <array>
#include <functional>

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

    // Rings `around` (in the parent's coordinates) from outside.
    void follow(const QRect &around)
    {
        if (around.isNull()) {
            hide();
            return;
        }
        constexpr int out = 2 * kMarkEdge + kMarkWidth;
        setGeometry(around.adjusted(-out, -out, out, out));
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

// Sees every key and mouse press of the application before its target does.
class InputWatch : public QObject {
public:
    InputWatch(QObject *parent, std::function<void(QObject *, bool mouse)> seen)
        : QObject(parent)
        , m_seen(std::move(seen))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
            m_seen(watched, event->type() == QEvent::MouseButtonPress);
        return false;
    }

private:
    std::function<void(QObject *, bool)> m_seen;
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
        m_mark = new FocusMark(m_switch->parentWidget());
        // The switch's ring goes round the whole drawn plate, clear of its
        // lettering, not round the click target over the button.
        for (const layout::Control &c : layout::controls())
            if (c.picture == &bench::pictures::switchOff)
                m_switchPlate = QRect(bench::kBenchOrigin + bench::kSwitchAt, QSize(c.width, c.height));
        for (QPushButton *b : form->findChildren<QPushButton *>())
            b->installEventFilter(this);
        for (EntryEdit *e : form->findChildren<EntryEdit *>())
            e->installEventFilter(this);

        // The procedure sheet is a stop after the navigation row, so that its
        // text can be read from the keyboard.
        for (const layout::Control &c : layout::controls())
            if (c.access.words == layout::Words::Sheet)
                m_sheet = form->findChild<QWidget *>(QString::fromUtf8(c.name.data(), qsizetype(c.name.size())));
        if (m_sheet) {
            m_sheet->setFocusPolicy(Qt::TabFocus);
            m_sheet->installEventFilter(this);
            m_sheetMark = new FocusMark(m_sheet->parentWidget());
            QWidget *lastOfRow = nullptr;
            for (QWidget *w : layout::tabSequence(form))
                if (w->parentWidget() == form)
                    lastOfRow = w;
            if (lastOfRow)
                QWidget::setTabOrder(lastOfRow, m_sheet);
        }
        // Whether the last thing the pupil did was with the mouse.
        qApp->installEventFilter(new InputWatch(this, [this](QObject *o, bool mouse) { inputArrives(o, mouse); }));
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
        case QEvent::FocusIn: {
            if (m_refocusing)
                break;
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            focusIn(w, reason);
            // Tab into a field leaves its text as it was, the caret at its
            // end, rather than selecting it all: a screen reader then says
            // the value once, not again as a selection (and "unselected" on
            // leaving).
            if (qobject_cast<EntryEdit *>(w) && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
                m_refocusing = true;
                QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
                QCoreApplication::sendEvent(w, &plain);
                m_refocusing = false;
                return true;
            }
            break;
        }
        case QEvent::FocusOut:
            focusOut(w);
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool isBenchTarget(const QWidget *w) const { return w == m_switch || positionOf(w) >= 0; }

    // A mouse press takes the marks away, until a key brings them back.
    void inputArrives(QObject *watched, bool mouse)
    {
        if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != m_form)
            return;
        if (mouse == m_mouseUser)
            return;
        m_mouseUser = mouse;
        if (mouse) {
            m_form->setAttribute(Qt::WA_KeyboardFocusChange, false);
            if (QWidget *focused = m_form->focusWidget())
                unmark(focused);
        }
    }

    void mark(QWidget *w)
    {
        m_form->setAttribute(Qt::WA_KeyboardFocusChange, true); // the style's own focus frame
        if (w == m_switch) {
            m_mark->follow(m_switchPlate);
        } else if (isBenchTarget(w)) {
            m_mark->follow(w->geometry());
        } else if (w == m_sheet) {
            m_sheetMark->follow(w->geometry());
        } else {
            w->setPalette(app::keyboardFocusPalette(m_form->palette()));
            if (qobject_cast<EntryEdit *>(w))
                raiseWhole(w);
        }
        w->update();
    }

    void unmark(QWidget *w)
    {
        if (isBenchTarget(w))
            m_mark->follow({});
        else if (w == m_sheet)
            m_sheetMark->follow({});
        if (w->testAttribute(Qt::WA_SetPalette))
            w->setPalette(QPalette()); // back to the window's
        if (m_raised == w) {
            if (m_under)
                w->stackUnder(m_under);
            m_raised = m_under = nullptr;
        }
        w->update();
    }

    // A field that the next one covers in part is lifted while focused, so
    // that its whole frame shows.
    void raiseWhole(QWidget *w)
    {
        const QObjectList &siblings = w->parentWidget()->children();
        const qsizetype at = siblings.indexOf(w);
        m_under = nullptr;
        for (qsizetype i = at + 1; i < siblings.size() && !m_under; ++i)
            if (siblings[i]->isWidgetType() && static_cast<QWidget *>(siblings[i])->geometry().intersects(w->geometry()))
                m_under = static_cast<QWidget *>(siblings[i]);
        if (!m_under)
            return;
        m_raised = w;
        w->raise();
    }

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

    // Marked unless the mouse gave the focus, or gave it back (a box closed
    // by a click, say). Before any input, the control focused at start is.
    void focusIn(QWidget *w, Qt::FocusReason reason)
    {
        const bool byMouse = reason == Qt::MouseFocusReason || (m_mouseUser && reason != Qt::TabFocusReason
                                                                 && reason != Qt::BacktabFocusReason
                                                                 && reason != Qt::ShortcutFocusReason);
        if (!byMouse)
            mark(w);
        if (isBenchTarget(w))
            placeStops();
    }

    void focusOut(QWidget *w)
    {
        unmark(w);
        if (isBenchTarget(w))
            placeStops();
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
    QRect m_switchPlate;
    QWidget *m_sheet = nullptr;
    FocusMark *m_sheetMark = nullptr;
    QWidget *m_raised = nullptr; // a field lifted above `m_under` while focused
    QWidget *m_under = nullptr;
    bool m_mouseUser = false;
    bool m_refocusing = false;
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
