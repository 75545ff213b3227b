#include "window/accessibility.h"

#include "window/layout.h"
#include "window/widgets/picture_box.h"
#include "bench/page_text.h"
#include "bench/scale_reading.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <string_view>

namespace a11y {

namespace {

constexpr const char *kCircuit = "Источник тока, ключ, амперметр, лампа и реостат соединены последовательно; "
                                 "вольтметр подключён параллельно лампе.";

// The scales as the instrument pictures print them.
QString benchDescription()
{
    const QString scale = QStringLiteral("шкала из %1, подписи через 5 делений")
                              .arg(bench::divisionsText(bench::kScaleDivisions));
    return QStringLiteral("Амперметр: %1: 0; 0,1; 0,2; 0,3; 0,4; 0,5 А. Вольтметр: %1: 0; 2; 4; 6; 8; 10 В.")
        .arg(scale);
}

// What the bench last showed: the accessible states follow the drawing, not
// the integers, which change while the needles are still on their way.
class BenchShown : public QObject {
    Q_OBJECT
public:
    explicit BenchShown(QObject *parent) : QObject(parent) {}
    int switchOn = 0;
    int position = 0;
    int divisions[2] = {0, 0};  // ammeter, voltmeter
    int zero[2] = {0, 0};       // the needles' left edges at a zero reading
    // The controls that show it, from the layout's roles.
    QWidget *switchTarget = nullptr;
    QWidget *positions[5] = {};
    QWidget *needles[2] = {};
};

const BenchShown *shownOf(const QWidget *w)
{
    const QWidget *form = w ? w->window() : nullptr;
    return form ? form->findChild<BenchShown *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The layout's row of a control of the lab window.
const layout::Control *rowOf(const QWidget *w)
{
    const QByteArray name = w->objectName().toUtf8();
    return layout::find(std::string_view(name.constData(), size_t(name.size())));
}

// The switch (position -1) and the five rheostat positions. Their one
// action is the click a mouse makes: the same signal, handler and re-entry.
class BenchTarget : public QAccessibleWidget {
public:
    BenchTarget(QWidget *w, int position)
        : QAccessibleWidget(w, position < 0 ? QAccessible::CheckBox : QAccessible::Button)
        , m_position(position)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        if (const BenchShown *shown = shownOf(widget()))
            s.checked = m_position < 0 ? shown->switchOn == 1 : shown->position == m_position;
        return s;
    }

    QStringList actionNames() const override
    {
        if (m_position < 0)
            return {toggleAction(), pressAction()};
        return {pressAction()};
    }

    void doAction(const QString &action) override
    {
        if (actionNames().contains(action))
            static_cast<PictureBox *>(widget())->click();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    int m_position;
};

// A needle reads where it stands, in divisions, taken from its place over the scale.
class NeedleReading : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    NeedleReading(QWidget *w, int which)
        : QAccessibleWidget(w, QAccessible::Graphic)
        , m_which(which)
    {
    }

    int divisions() const
    {
        const BenchShown *shown = shownOf(widget());
        if (!shown)
            return 0;
        return bench::divisionAt(widget()->x() - shown->zero[m_which]);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            return bench::divisionsText(divisions());
        return QAccessibleWidget::text(t);
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QVariant currentValue() const override { return divisions(); }
    void setCurrentValue(const QVariant &) override {} // only the bench moves a needle
    QVariant maximumValue() const override { return bench::kScaleDivisions; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    int m_which;
};

// The window: a frame named by its caption.
class LabWindow : public QAccessibleWidget {
public:
    explicit LabWindow(QWidget *w) : QAccessibleWidget(w, QAccessible::Window) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->windowTitle().trimmed();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *labInterface(const QString &key, QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    if (!w)
        return nullptr;
    if (key == QLatin1String("TForm1"))
        return new LabWindow(w);
    if (key != QLatin1String("PictureBox") || !w->window()->inherits("TForm1"))
        return nullptr;
    const layout::Control *row = rowOf(w);
    if (!row)
        return nullptr;
    switch (row->access.role) {
    case layout::Role::Switch: return new BenchTarget(w, -1);
    case layout::Role::Position: return new BenchTarget(w, row->access.which);
    case layout::Role::Needle: return new NeedleReading(w, row->access.which);
    case layout::Role::Graphic: return new QAccessibleWidget(w, QAccessible::Graphic);
    case layout::Role::Own: break;
    }
    return nullptr;
}

void announce(QObject *object, QAccessible::Event type)
{
    QAccessibleEvent event(object, type);
    QAccessible::updateAccessibility(&event);
}

void announceChecked(QObject *object)
{
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(object, changed);
    QAccessible::updateAccessibility(&event);
}

void announceReading(QWidget *needle, int divisions)
{
    announce(needle, QAccessible::DescriptionChanged);
    QAccessibleValueChangeEvent event(needle, divisions);
    QAccessible::updateAccessibility(&event);
}

// Known before any control exists: an interface that Qt made and cached for a
// control before this factory came would stay for the control's life.
void installFactory() { QAccessible::installFactory(labInterface); }
Q_CONSTRUCTOR_FUNCTION(installFactory)

} // namespace

void install(QWidget *form, const bench::BenchState &state)
{
    auto *shown = new BenchShown(form);
    shown->zero[0] = state.zero_a;
    shown->zero[1] = state.zero_v;
    const QString title = bench::titleText();
    for (const layout::Control &c : layout::controls()) {
        const layout::Accessible &a = c.access;
        if (!a.name && !a.description && a.role == layout::Role::Own)
            continue;
        auto *w = form->findChild<QWidget *>(qs(c.name));
        Q_ASSERT_X(w, "a11y::install", c.name.data());
        if (!w)
            continue;
        if (a.name)
            w->setAccessibleName(QString::fromUtf8(a.name));
        if (a.description)
            w->setAccessibleDescription(QString::fromUtf8(a.description));
        // The pages' words, as the pictures print them.
        switch (a.words) {
        case layout::Words::None: break;
        case layout::Words::Title:
            w->setAccessibleName(QString(title).replace(u'\n', u' '));
            w->setAccessibleDescription(title);
            break;
        case layout::Words::Sheet: w->setAccessibleDescription(bench::sheetText()); break;
        case layout::Words::Circuit: w->setAccessibleDescription(QString::fromUtf8(kCircuit)); break;
        case layout::Words::Bench: w->setAccessibleDescription(benchDescription()); break;
        }
        switch (a.role) {
        case layout::Role::Switch: shown->switchTarget = w; break;
        case layout::Role::Position: shown->positions[a.which] = w; break;
        case layout::Role::Needle: shown->needles[a.which] = w; break;
        case layout::Role::Own:
        case layout::Role::Graphic: break;
        }
    }
}

void benchDrawn(QWidget *form, const bench::BenchState &state)
{
    auto *shown = form->findChild<BenchShown *>(QString(), Qt::FindDirectChildrenOnly);
    if (!shown)
        return;

    const int switchOn = state.switch_on == 1 ? 1 : 0;
    if (switchOn != shown->switchOn) {
        shown->switchOn = switchOn;
        announceChecked(shown->switchTarget);
    }

    const int position = state.reo_pos;
    if (position >= 0 && position < int(std::size(shown->positions)) && position != shown->position) {
        const int before = shown->position;
        shown->position = position;
        announceChecked(shown->positions[before]);
        announceChecked(shown->positions[position]);
    }

    for (int which = 0; which < 2; ++which) {
        QWidget *needle = shown->needles[which];
        const int divisions = bench::divisionAt(needle->x() - shown->zero[which]);
        if (divisions != shown->divisions[which]) {
            shown->divisions[which] = divisions;
            announceReading(needle, divisions);
        }
    }
}

} // namespace a11y

#include "accessibility.moc"
