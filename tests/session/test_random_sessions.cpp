// Random lessons. Each seed plays one pupil's lesson on a window as start-up
// leaves it: bench clicks, screen changes, typing, checks and resets, and more
// of the same arriving inside the pauses of running slides, nested to random
// depth; some lessons end with the window closed. After every action the
// bench must be at rest and show its state, and every measurement step must
// have found the answers emptied. The pauses run on a replaced clock, so they
// take no time.
//
// OHM_SESSION_SEED=<n> replays seed n on a new window; OHM_SESSION_COUNT=<k>
// plays k seeds (from n, or from the default first seed). A failure prints
// the seed and every action, those inside pauses indented.
#include "window/widgets/entry_edit.h"
#include "window/error_text.h"
#include "window/widgets/picture_box.h"
#include "tests/support/lab_fixture.h"
#include "tests/support/rest_state.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

using testing_support::Lab;

namespace {

constexpr quint32 kFirstSeed = 1000;
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultSessions = 300; // the sanitizers make each one several times slower
#else
constexpr int kDefaultSessions = 2000;
#endif

const QString kRight = QStringLiteral("Правильно");
const QString kWrong = QStringLiteral("Неправильно");

// How a window that was never clicked shows each rest state, indexed by
// switch_on 0/1 and reo_pos 0..4.
struct References {
    std::array<std::array<QImage, 5>, 2> bench; // the bench bitmap as paint_st draws it
    std::array<std::array<QImage, 5>, 2> group; // the bench group as it shows, needles included
    QImage diagram;                             // the circuit diagram as Img_shema shows it
};

enum class Op {
    Switch,
    Position,
    Title,
    Procedure,
    Experiment,
    Type,
    Answer, // a whole group typed, then checked
    CheckQuiz,
    CheckResistance,
    ResetQuiz,
    ResetResistance,
    Close,
};

struct Action {
    Op op = Op::Title;
    int arg = 0;  // a position 0..4, a field 0..6, or the group 0 quiz, 1 resistance
    QString text; // what is typed
    QStringList texts; // what is typed into each field of the group
    bool twice = false; // a bench target double-clicked; "Закрыть" as the title bar's button
};

const char *const kFieldNames[7] = {"Ed_c_a", "Ed_pred_a", "Ed_c_v", "Ed_pred_v", "Edit1", "Edit2", "Edit3"};

QString shown(const QString &text)
{
    if (text.size() > 24)
        return QStringLiteral("\"%1…\" (%2 characters)").arg(text.left(12)).arg(text.size());
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString describe(const Action &a)
{
    switch (a.op) {
    case Op::Switch: return a.twice ? QStringLiteral("double-click the switch") : QStringLiteral("switch");
    case Op::Position:
        return (a.twice ? QStringLiteral("double-click position %1") : QStringLiteral("position %1")).arg(a.arg);
    case Op::Title: return QStringLiteral("Заставка");
    case Op::Procedure: return QStringLiteral("Ход работы");
    case Op::Experiment: return QStringLiteral("Эксперимент");
    case Op::Type: return QStringLiteral("type %1 into %2").arg(shown(a.text), QLatin1String(kFieldNames[a.arg]));
    case Op::Answer:
        return QStringLiteral("answer the %1 with %2 and check").arg(a.arg == 0 ? QStringLiteral("quiz") : QStringLiteral("resistance"),
                                                                  a.texts.join(QStringLiteral(" | ")));
    case Op::CheckQuiz: return QStringLiteral("check the quiz");
    case Op::CheckResistance: return QStringLiteral("check the resistance");
    case Op::ResetQuiz: return QStringLiteral("reset the quiz");
    case Op::ResetResistance: return QStringLiteral("reset the resistance");
    case Op::Close: return a.twice ? QStringLiteral("close from the title bar") : QStringLiteral("Закрыть");
    }
    return {};
}

bool isBench(Op op) { return op == Op::Switch || op == Op::Position; }

// What a field holds after `typed` arrives at its end: digits pass, "." and
// "," give one comma while the field has none, everything else is dropped.
QString afterTyping(QString text, const QString &typed)
{
    for (const QChar c : typed) {
        if (c >= u'0' && c <= u'9')
            text += c;
        else if ((c == u'.' || c == u',') && !text.contains(u','))
            text += u',';
    }
    return text;
}

// Of a field's text, what the resistance check needs to know ahead: whether
// it reads as zero, and whether it lies beyond the double range (nullopt when
// it lies so close to the limit that only the reading itself can tell).
struct Magnitude {
    bool zero;
    std::optional<bool> overflow;
};

Magnitude magnitudeOf(const QString &text)
{
    const qsizetype comma = text.indexOf(u',');
    QString whole = comma < 0 ? text : text.left(comma);
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    Magnitude m;
    m.zero = !text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (whole.size() >= 310)
        m.overflow = true;
    else if (whole.size() < 309)
        m.overflow = false;
    return m;
}

// The four messages the resistance check can raise, as the error box shows them.
bool isKnownError(const QString &text)
{
    static const QRegularExpression forms(
        QStringLiteral("^(?:'.*' is not a valid floating point value\\.|Floating point overflow\\."
                       "|Floating point division by zero\\.|Invalid floating point operation\\.)$"),
        QRegularExpression::DotMatchesEverythingOption);
    return forms.match(text).hasMatch();
}

struct Stats {
    int sessions = 0;
    int actions = 0;
    int benchClicks = 0;
    int nestedOther = 0; // injected actions other than bench clicks
    int nestedBenchClicks = 0;
    int maxDepth = 0;
    int measurementSteps = 0;
    int closes = 0;
    int closesInsideSlides = 0;
    int errors = 0;
    int verdicts = 0;
    int right = 0;
    int droppedInjections = 0;
    void add(const Stats &o)
    {
        sessions += o.sessions;
        actions += o.actions;
        benchClicks += o.benchClicks;
        nestedOther += o.nestedOther;
        nestedBenchClicks += o.nestedBenchClicks;
        maxDepth = std::max(maxDepth, o.maxDepth);
        measurementSteps += o.measurementSteps;
        closes += o.closes;
        closesInsideSlides += o.closesInsideSlides;
        errors += o.errors;
        verdicts += o.verdicts;
        right += o.right;
        droppedInjections += o.droppedInjections;
    }
};

// An injection waiting in the event queue; the pause's own event processing
// delivers it, and it then clicks or types what is reachable at that moment.
class InjectEvent : public QEvent {
public:
    static QEvent::Type type()
    {
        static const auto t = QEvent::Type(QEvent::registerEventType());
        return t;
    }
    InjectEvent(int wait, bool close) : QEvent(type()), wait(wait), close(close) {}
    const int wait;
    const bool close;
};

class Session : public QObject {
public:
    // `lab` is a new window or one that Window::reused() brought back to the start.
    Session(quint32 seed, Lab &lab, const References &refs)
        : m_seed(seed), m_rng(seed), m_refs(refs), m_lab(lab)
    {
        TForm1 &f = form();
        f.setPauseClock([this] { return m_now; }, [this](int ms) { onWait(ms); });
        m_fields = {f.Ed_c_a, f.Ed_pred_a, f.Ed_c_v, f.Ed_pred_v, f.Edit1, f.Edit2, f.Edit3};
        m_benchTargets = {f.Img_vkl, f.Img_kl0, f.Img_kl1, f.Img_kl2, f.Img_kl3, f.Img_kl4};
        // Connected after the window's own bindings, so these run once the
        // reset handlers are done.
        connect(f.Button7, &QPushButton::clicked, this, [this] {
            m_quizResetSeen = true;
            m_quizResetAt = m_inputEvents;
        });
        connect(f.Button9, &QPushButton::clicked, this, [this] {
            // The measurement step runs both resets back to back, with no
            // input between them; a pupil's two clicks always have some.
            if (m_quizResetSeen && m_quizResetAt == m_inputEvents)
                onMeasurementResets();
            m_quizResetSeen = false;
        });
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~Session() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        if (m_lab.form)
            m_lab.form->setPauseClock({}, {});
    }

    bool play();
    QString report() const
    {
        return QStringLiteral("seed %1: %2\nreplay: OHM_SESSION_SEED=%1 tests/session/test_random_sessions\n%3")
            .arg(m_seed)
            .arg(m_failure, m_log.join(u'\n'));
    }
    Stats stats;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void customEvent(QEvent *event) override;

private:
    struct Frame {
        QEvent *event; // the release that started it
        int resets;    // measurement steps it ran
    };

    TForm1 &form() { return *m_lab.form; }
    void fail(const QString &what)
    {
        if (m_failure.isEmpty())
            m_failure = QStringLiteral("action %1: %2").arg(m_actionNumber).arg(what);
    }
    Action randomAction(bool nested);
    QString randomText();
    void perform(const Action &a);
    void click(QWidget *w, const char *name);
    void typeInto(EntryEdit *field, const QString &text);
    void onWait(int ms);
    void onMeasurementResets();
    void drain();
    void checkAtRest();
    void checkAfter(const Action &a, const QStringList &fieldsBefore, const QString &quizVerdictBefore,
                    const QString &resistanceVerdictBefore, qsizetype errorsBefore);
    bool answersEmpty(QString *which = nullptr) const;
    void verdictShown(const QLabel *label, bool right);
    void expectQuizVerdict(const QStringList &fields, qsizetype newErrors);
    void expectResistanceOutcome(const QStringList &fields, const QString &verdictBefore, qsizetype newErrors);
    QStringList fieldTexts() const
    {
        QStringList out;
        for (const EntryEdit *e : m_fields)
            out << e->text();
        return out;
    }

    const quint32 m_seed;
    QRandomGenerator m_rng;
    const References &m_refs;
    Lab &m_lab;
    std::array<EntryEdit *, 7> m_fields{};
    std::array<PictureBox *, 6> m_benchTargets{};
    QStringList m_log;
    QString m_failure;
    int m_actionNumber = 0;

    // The replaced pause clock.
    quint32 m_now = 0;
    int m_waitsThisAction = 0;
    int m_waitsAfterClose = 0;
    QList<int> m_plan;    // waits (counted from the action's start) that inject
    int m_closeAt = 0;    // the wait that injects "Закрыть", 0 none
    int m_maxDepth = 1;   // bench clicks nested deeper are not injected
    bool m_answersTouched = false;

    // Bench clicks being handled, outermost first.
    std::vector<Frame> m_frames;
    int m_modelPos = 0;
    int m_modelSwitch = 0;

    quint64 m_inputEvents = 0;
    quint64 m_quizResetAt = 0;
    bool m_quizResetSeen = false;
};

// Counts input events, and delivers each release on a bench target itself,
// so that it sees where that click's handler starts and where it ends.
bool Session::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        ++m_inputEvents;
        return false;
    case QEvent::MouseButtonRelease:
        ++m_inputEvents;
        break;
    default:
        return false;
    }
    const auto it = std::find(m_benchTargets.begin(), m_benchTargets.end(), watched);
    if (it == m_benchTargets.end())
        return false;
    if (!m_frames.empty() && m_frames.back().event == event)
        return false; // its own delivery, below
    // A bench click starts: the newest one decides where the bench comes to
    // rest. A click on the switch opens it while it is closed or a slide runs
    // (switch_on holds 1 then) and closes it otherwise.
    const int target = int(it - m_benchTargets.begin()) - 1;
    if (target >= 0) {
        m_modelPos = target;
        m_modelSwitch = 0;
    } else {
        m_modelSwitch = form().state.switch_on == 1 ? 0 : 1;
    }
    ++stats.benchClicks;
    if (!m_frames.empty())
        ++stats.nestedBenchClicks;
    m_frames.push_back({event, 0});
    stats.maxDepth = std::max(stats.maxDepth, int(m_frames.size()));
    QCoreApplication::instance()->notify(watched, event);
    const Frame done = m_frames.back();
    m_frames.pop_back();
    if (done.resets == 0)
        fail(QStringLiteral("a click on %1 did not reset both answer groups").arg(watched->objectName()));
    return true;
}

void Session::onMeasurementResets()
{
    ++stats.measurementSteps;
    if (m_frames.empty()) {
        fail(QStringLiteral("the answers were reset as by a measurement step outside any bench click"));
        return;
    }
    ++m_frames.back().resets;
    QString which;
    if (!answersEmpty(&which))
        fail(QStringLiteral("right after a measurement step's resets %1 is not empty").arg(which));
}

bool Session::answersEmpty(QString *which) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (!m_fields[i]->text().isEmpty()) {
            if (which)
                *which = QStringLiteral("%1 (%2)").arg(QLatin1String(kFieldNames[i]), shown(m_fields[i]->text()));
            return false;
        }
    }
    const TForm1 &f = *m_lab.form;
    for (const QLabel *l : {f.Lbl_prav, f.Lbl_prav_r}) {
        if (!l->text().isEmpty()) {
            if (which)
                *which = QStringLiteral("%1 (%2)").arg(l->objectName(), l->text());
            return false;
        }
    }
    return true;
}

void Session::onWait(int ms)
{
    ++m_waitsThisAction;
    if (app::LabApplication::terminating()) {
        ++m_waitsAfterClose;
        m_now += quint32(ms);
        return;
    }
    bool posted = false;
    if (m_closeAt > 0 && m_waitsThisAction >= m_closeAt) {
        m_closeAt = 0;
        QCoreApplication::postEvent(this, new InjectEvent(m_waitsThisAction, true));
        posted = true;
    } else if (!m_plan.isEmpty() && m_plan.front() <= m_waitsThisAction) {
        m_plan.removeFirst();
        if (int(m_frames.size()) <= m_maxDepth) {
            QCoreApplication::postEvent(this, new InjectEvent(m_waitsThisAction, false));
            posted = true;
        }
    }
    if (posted && m_rng.bounded(2) == 0) {
        // As the real wait does: an arriving event ends it and is handled there.
        QCoreApplication::processEvents();
        m_now += quint32(ms);
        return;
    }
    // Otherwise the pause's own loop handles what was posted on its next pass.
    m_now += posted ? 1u : quint32(ms);
}

void Session::customEvent(QEvent *event)
{
    if (event->type() != InjectEvent::type())
        return;
    const auto *inject = static_cast<InjectEvent *>(event);
    const QString where = QStringLiteral("    in wait %1, %2 bench click(s) running: ").arg(inject->wait).arg(m_frames.size());
    if (m_frames.empty() || !form().isVisible() || app::LabApplication::terminating()) {
        // Nothing is sliding any more, or the window is gone: a pupil could
        // not have clicked inside a pause.
        ++stats.droppedInjections;
        m_log << where + QStringLiteral("(dropped)");
        return;
    }
    Action a;
    if (inject->close) {
        a.op = Op::Close;
        a.twice = m_rng.bounded(2) == 0;
        ++stats.closesInsideSlides;
    } else {
        a = randomAction(true);
    }
    if (!isBench(a.op))
        ++stats.nestedOther;
    if (a.op == Op::Type || a.op == Op::Answer || a.op == Op::CheckQuiz || a.op == Op::CheckResistance)
        m_answersTouched = true;
    m_log << where + describe(a);
    perform(a);
}

QString Session::randomText()
{
    const int r = int(m_rng.bounded(100));
    if (r < 3) {
        // Long enough to reach past the double range, or nearly.
        QString digits(1, QChar(u'1' + int(m_rng.bounded(9))));
        const int more = 299 + int(m_rng.bounded(21));
        for (int i = 0; i < more; ++i)
            digits += QChar(u'0' + int(m_rng.bounded(10)));
        return digits;
    }
    if (r < 30) {
        static const char *const words[] = {"0,02", "0,5", "0,4", "10", "20", "0,3", "6", "0", "0,0",
                                            ",",    "00",  "8",   "2",  "0,1", "4",   "0.5", "1,5,", "0,"};
        return QString::fromLatin1(words[m_rng.bounded(int(std::size(words)))]);
    }
    static const QString pool = QStringLiteral("0123456789012345678901234567890123456789,,..  ")
                                + QStringLiteral("aZeE+-xабвЖшЯ");
    QString text;
    const int length = 1 + int(m_rng.bounded(8));
    for (int i = 0; i < length; ++i)
        text += pool.at(m_rng.bounded(int(pool.size())));
    return text;
}

Action Session::randomAction(bool nested)
{
    Action a;
    if (!form().P3->isVisible()) {
        // Off the experiment screen only the navigation buttons can be reached.
        const int r = int(m_rng.bounded(100));
        a.op = r < 70 ? Op::Experiment : r < 85 ? Op::Title : Op::Procedure;
        return a;
    }
    struct Weight {
        Op op;
        int top;
        int nested;
    };
    static const Weight weights[] = {
        {Op::Switch, 22, 24},        {Op::Position, 22, 24},   {Op::Type, 14, 12}, {Op::Answer, 8, 4},
        {Op::CheckQuiz, 5, 5},       {Op::CheckResistance, 7, 7}, {Op::ResetQuiz, 3, 3},
        {Op::ResetResistance, 3, 3}, {Op::Title, 5, 6},        {Op::Procedure, 5, 6},
        {Op::Experiment, 2, 8},
    };
    int total = 0;
    for (const Weight &w : weights)
        total += nested ? w.nested : w.top;
    int r = int(m_rng.bounded(total));
    for (const Weight &w : weights) {
        r -= nested ? w.nested : w.top;
        if (r < 0) {
            a.op = w.op;
            break;
        }
    }
    if (a.op == Op::Position)
        a.arg = int(m_rng.bounded(5));
    if (isBench(a.op))
        a.twice = m_rng.bounded(10) == 0;
    if (a.op == Op::Answer) {
        // Mostly what the pupil should type: the quiz answers, or the reading
        // the bench shows at this position and the lamp's resistance.
        static const char *const quiz[] = {"0,02", "0,5", "0,4", "10"};
        static const char *const currents[] = {"0,5", "0,4", "0,3", "0,2", "0,1"};
        static const char *const voltages[] = {"10", "8", "6", "4", "2"};
        a.arg = int(m_rng.bounded(2));
        const int pos = std::clamp(form().state.reo_pos, 0, 4);
        const char *const *right = quiz;
        const char *resistance[] = {currents[pos], voltages[pos], "20"};
        if (a.arg == 1)
            right = resistance;
        for (int i = 0; i < (a.arg == 0 ? 4 : 3); ++i)
            a.texts << (m_rng.bounded(100) < 80 ? QString::fromLatin1(right[i]) : randomText());
    }
    if (a.op == Op::Type) {
        // Half the typing goes to the resistance answers, which bench clicks empty most often.
        a.arg = m_rng.bounded(2) == 0 ? 4 + int(m_rng.bounded(3)) : int(m_rng.bounded(4));
        a.text = randomText();
    }
    return a;
}

void Session::click(QWidget *w, const char *name)
{
    // A pupil reaches only what shows, and the click lands on whatever lies on top.
    const QPoint centre = w->mapTo(&form(), w->rect().center());
    if (!w->isVisible() || form().childAt(centre) != w) {
        fail(QStringLiteral("%1 cannot be clicked: %2").arg(QLatin1String(name),
             w->isVisible() ? QStringLiteral("covered") : QStringLiteral("hidden")));
        return;
    }
    QTest::mouseClick(w, Qt::LeftButton);
}

void Session::typeInto(EntryEdit *field, const QString &text)
{
    click(field, "an answer field");
    QTest::keyClick(field, Qt::Key_End);
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(field, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}

void Session::perform(const Action &a)
{
    TForm1 &f = form();
    PictureBox *const positions[] = {f.Img_kl0, f.Img_kl1, f.Img_kl2, f.Img_kl3, f.Img_kl4};
    switch (a.op) {
    case Op::Switch:
    case Op::Position: {
        QWidget *target = a.op == Op::Switch ? static_cast<QWidget *>(f.Img_vkl) : positions[a.arg];
        if (a.twice) {
            // The second half of a double click is already queued when the
            // first click's handler starts: its slide's first pause takes it.
            const QPointF c = QRectF(target->rect()).center();
            const QPointF g = target->mapToGlobal(c);
            QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonDblClick, c, g, Qt::LeftButton,
                                                                Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, c, g, Qt::LeftButton,
                                                                Qt::NoButton, Qt::NoModifier));
        }
        click(target, a.op == Op::Switch ? "Img_vkl" : "a position button");
        break;
    }
    case Op::Title: click(f.Button4, "Заставка"); break;
    case Op::Procedure: click(f.Button1, "Ход работы"); break;
    case Op::Experiment: click(f.Button2, "Эксперимент"); break;
    case Op::Type: typeInto(m_fields[size_t(a.arg)], a.text); break;
    case Op::Answer:
        for (qsizetype i = 0; i < a.texts.size(); ++i)
            typeInto(m_fields[size_t(a.arg * 4 + i)], a.texts[i]);
        click(a.arg == 0 ? f.Button6 : f.Button8, a.arg == 0 ? "Button6" : "Button8");
        break;
    case Op::CheckQuiz: click(f.Button6, "Button6"); break;
    case Op::CheckResistance: click(f.Button8, "Button8"); break;
    case Op::ResetQuiz: click(f.Button7, "Button7"); break;
    case Op::ResetResistance: click(f.Button9, "Button9"); break;
    case Op::Close:
        if (a.twice)
            f.close(); // as the title bar's close button does
        else
            click(f.Button5, "Закрыть");
        break;
    }
}

void Session::drain()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void Session::checkAtRest()
{
    const TForm1 &f = form();
    const bench::BenchState &s = f.state;
    const QString st = QStringLiteral("switch_on %1, reo_pos %2, needle_a %3, needle_v %4")
                           .arg(s.switch_on).arg(s.reo_pos).arg(s.needle_a).arg(s.needle_v);
    if (!testing_support::isRestState(s)) {
        fail(QStringLiteral("the bench is not at rest: ") + st);
        return;
    }
    if (f.Img_str->pos() != QPoint(s.zero_a + s.needle_a, bench::kNeedleTop)
        || f.Img_str1->pos() != QPoint(s.zero_v + s.needle_v, bench::kNeedleTop)) {
        fail(QStringLiteral("the needles stand at (%1, %2) and (%3, %4) for ")
                 .arg(f.Img_str->x()).arg(f.Img_str->y()).arg(f.Img_str1->x()).arg(f.Img_str1->y())
             + st);
        return;
    }
    if (s.reo_pos != m_modelPos || s.switch_on != m_modelSwitch) {
        fail(QStringLiteral("the newest bench click should leave switch_on %1, reo_pos %2; the bench has ")
                 .arg(m_modelSwitch).arg(m_modelPos)
             + st);
        return;
    }
    if (f.Img_osn->canvas() != m_refs.bench[size_t(s.switch_on)][size_t(s.reo_pos)])
        fail(QStringLiteral("the bench drawing does not show ") + st);
    else if (f.Img_shema->shownCanvas() != m_refs.diagram)
        fail(QStringLiteral("the circuit diagram is not shown as drawn"));
    else if (f.updatesEnabled() && f.P3->isVisible()
             && f.GroupBox3->grab().toImage() != m_refs.group[size_t(s.switch_on)][size_t(s.reo_pos)])
        fail(QStringLiteral("the bench group on the screen does not show ") + st);
}

void Session::checkAfter(const Action &a, const QStringList &fieldsBefore, const QString &quizVerdictBefore,
                         const QString &resistanceVerdictBefore, qsizetype errorsBefore)
{
    TForm1 &f = form();
    checkAtRest();

    static const QRegularExpression answerText(QStringLiteral("^[0-9]*,?[0-9]*$"));
    const QStringList fields = fieldTexts();
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (!answerText.match(fields[i]).hasMatch())
            fail(QStringLiteral("%1 holds %2, which cannot be typed")
                     .arg(QLatin1String(kFieldNames[i]), shown(fields[i])));
    for (const QLabel *l : {f.Lbl_prav, f.Lbl_prav_r})
        if (!l->text().isEmpty() && l->text() != kRight && l->text() != kWrong)
            fail(QStringLiteral("%1 shows %2").arg(l->objectName(), l->text()));

    const QStringList &errors = m_lab.reporter.texts;
    for (qsizetype i = errorsBefore; i < errors.size(); ++i) {
        ++stats.errors;
        m_log << QStringLiteral("    error box: ") + shown(errors[i]);
        if (!isKnownError(errors[i]))
            fail(QStringLiteral("unexpected error box text %1").arg(shown(errors[i])));
    }
    const qsizetype newErrors = errors.size() - errorsBefore;

    // What each kind of action leaves, when nothing ran inside it.
    if (isBench(a.op)) {
        QString which;
        if (!m_answersTouched && !answersEmpty(&which))
            fail(QStringLiteral("after a bench click %1 is not empty").arg(which));
        return;
    }
    const bool answersAlone = fields == fieldsBefore && f.Lbl_prav->text() == quizVerdictBefore
                              && f.Lbl_prav_r->text() == resistanceVerdictBefore;
    switch (a.op) {
    case Op::Title:
    case Op::Procedure:
    case Op::Experiment: {
        const bool p1 = a.op == Op::Title, p2 = a.op == Op::Procedure, p3 = a.op == Op::Experiment;
        if (f.P1->isVisible() != p1 || f.P2->isVisible() != p2 || f.P3->isVisible() != p3)
            fail(QStringLiteral("screens shown: P1 %1, P2 %2, P3 %3")
                     .arg(f.P1->isVisible()).arg(f.P2->isVisible()).arg(f.P3->isVisible()));
        if (!answersAlone)
            fail(QStringLiteral("a screen change altered the answers"));
        break;
    }
    case Op::Type:
    case Op::Answer: {
        QStringList expected = fieldsBefore;
        if (a.op == Op::Type)
            expected[a.arg] = afterTyping(expected[a.arg], a.text);
        for (qsizetype i = 0; i < a.texts.size(); ++i)
            expected[a.arg * 4 + i] = afterTyping(expected[a.arg * 4 + i], a.texts[i]);
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (fields[i] != expected[i])
                fail(QStringLiteral("%1 holds %2 after typing, expected %3")
                         .arg(QLatin1String(kFieldNames[i]), shown(fields[i]), shown(expected[i])));
        if (a.op == Op::Answer && a.arg == 0)
            expectQuizVerdict(fields, newErrors);
        if (a.op == Op::Answer && a.arg == 1)
            expectResistanceOutcome(fields, resistanceVerdictBefore, newErrors);
        break;
    }
    case Op::ResetQuiz:
        if (!fields.mid(0, 4).join(QString()).isEmpty() || !f.Lbl_prav->text().isEmpty()
            || fields.mid(4) != fieldsBefore.mid(4) || f.Lbl_prav_r->text() != resistanceVerdictBefore)
            fail(QStringLiteral("the quiz reset left %1 / %2").arg(fields.join(u'|'), f.Lbl_prav->text()));
        break;
    case Op::ResetResistance:
        if (!fields.mid(4).join(QString()).isEmpty() || !f.Lbl_prav_r->text().isEmpty()
            || fields.mid(0, 4) != fieldsBefore.mid(0, 4) || f.Lbl_prav->text() != quizVerdictBefore)
            fail(QStringLiteral("the resistance reset left %1 / %2").arg(fields.join(u'|'), f.Lbl_prav_r->text()));
        break;
    case Op::CheckQuiz:
        if (fields != fieldsBefore)
            fail(QStringLiteral("the quiz check changed the answers"));
        expectQuizVerdict(fields, newErrors);
        break;
    case Op::CheckResistance:
        if (fields != fieldsBefore)
            fail(QStringLiteral("the resistance check changed the answers"));
        expectResistanceOutcome(fields, resistanceVerdictBefore, newErrors);
        break;
    default:
        break;
    }
}

void Session::verdictShown(const QLabel *label, bool right)
{
    ++stats.verdicts;
    stats.right += right ? 1 : 0;
    const QRgb colour = label->palette().color(QPalette::WindowText).rgb();
    if (label->text() != (right ? kRight : kWrong) || colour != (right ? 0xFF008000u : 0xFFFF0000u))
        fail(QStringLiteral("%1 shows \"%2\" in #%3, expected \"%4\"")
                 .arg(label->objectName(), label->text(), QString::number(colour & 0xFFFFFF, 16),
                      right ? kRight : kWrong));
}

void Session::expectQuizVerdict(const QStringList &fields, qsizetype newErrors)
{
    // The four answers are compared as typed: 0,020 is wrong.
    verdictShown(form().Lbl_prav, fields.mid(0, 4) == QStringList{"0,02", "0,5", "0,4", "10"});
    if (newErrors != 0)
        fail(QStringLiteral("the quiz check raised an error"));
}

void Session::expectResistanceOutcome(const QStringList &fields, const QString &verdictBefore, qsizetype newErrors)
{
    const QString &current = fields[4], &voltage = fields[5], &resistance = fields[6];
    const QLabel *label = form().Lbl_prav_r;
    QString expectedError;
    if (!current.isEmpty() && !voltage.isEmpty()) {
        const Magnitude i = magnitudeOf(current), u = magnitudeOf(voltage);
        if (!i.overflow || (!*i.overflow && !u.overflow))
            return; // at the edge of the double range: nothing to foresee
        if (*i.overflow || *u.overflow)
            expectedError = QStringLiteral("Floating point overflow.");
        else if (i.zero)
            expectedError = u.zero ? QStringLiteral("Invalid floating point operation.")
                                   : QStringLiteral("Floating point division by zero.");
    }
    const QStringList &errors = m_lab.reporter.texts;
    const QString got = newErrors > 0 ? errors.back() : QString();
    if (newErrors > 1 || got != expectedError) {
        fail(QStringLiteral("checking current %1 and voltage %2 gave error %3, expected %4")
                 .arg(shown(current), shown(voltage), shown(got), shown(expectedError)));
        return;
    }
    if (current.isEmpty() || voltage.isEmpty() || !expectedError.isEmpty()) {
        // Nothing to judge, or an error: the verdict stays as it was.
        if (label->text() != verdictBefore)
            fail(QStringLiteral("checking current %1 and voltage %2 changed the verdict to \"%3\"")
                     .arg(shown(current), shown(voltage), label->text()));
        return;
    }
    // The readings of the bench give 20 at every position; a current of 1
    // gives back the voltage as written.
    static const QStringList readings{"0,5|10", "0,4|8", "0,3|6", "0,2|4", "0,1|2"};
    static const QRegularExpression plainWhole(QStringLiteral("^[1-9][0-9]{0,13}$"));
    if (readings.contains(current + u'|' + voltage))
        verdictShown(label, resistance == u"20");
    else if (current == u"1" && plainWhole.match(voltage).hasMatch())
        verdictShown(label, resistance == voltage);
    else if (resistance.isEmpty())
        verdictShown(label, false); // no quotient is written as nothing
    else
        verdictShown(label, label->text() == kRight);
}

bool Session::play()
{
    TForm1 &f = form();
    // Drawing the screen costs more than all the rest; a few sessions draw it.
    f.setUpdatesEnabled(m_seed % 20 == 0);
    f.showCentred();
    for (int i = 0; i < 100 && !(f.windowHandle() && f.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents();
    // Half the sessions run their pauses across the clock's wrap-around.
    m_now = m_rng.bounded(2) == 0 ? 0u : 0xFFFFFFFFu - m_rng.bounded(3000u);
    m_log << QStringLiteral("start: title screen, switch open, position 0; clock at %1").arg(m_now);
    checkAtRest();

    const int count = 20 + int(m_rng.bounded(41));
    const bool closing = m_rng.bounded(100) < 15;
    const bool closeInsideSlide = closing && m_rng.bounded(2) == 0;
    for (m_actionNumber = 1; m_actionNumber <= count && m_failure.isEmpty(); ++m_actionNumber) {
        const bool last = m_actionNumber == count;
        Action a;
        m_closeAt = 0;
        if (last && closing && !(closeInsideSlide && f.P3->isVisible())) {
            a.op = Op::Close;
            a.twice = m_rng.bounded(2) == 0;
        } else if (last && closing) {
            // A bench click, and "Закрыть" clicked inside one of its pauses.
            a = randomAction(false);
            while (!isBench(a.op))
                a = randomAction(false);
            m_closeAt = 1 + int(m_rng.bounded(20));
        } else {
            a = randomAction(false);
        }
        m_plan.clear();
        if (m_rng.bounded(100) < 55) {
            const int injections = 1 + int(m_rng.bounded(5));
            for (int i = 0; i < injections; ++i)
                m_plan << 1 + int(m_rng.bounded(40));
            std::sort(m_plan.begin(), m_plan.end());
        }
        m_maxDepth = 1 + int(m_rng.bounded(4));
        m_waitsThisAction = 0;
        m_answersTouched = false;
        ++stats.actions;

        m_log << QStringLiteral("%1. %2").arg(m_actionNumber).arg(describe(a))
                     + (m_closeAt ? QStringLiteral(" (Закрыть at wait %1)").arg(m_closeAt) : QString());
        const QStringList fieldsBefore = fieldTexts();
        const QString quizVerdict = f.Lbl_prav->text(), resistanceVerdict = f.Lbl_prav_r->text();
        const qsizetype errorsBefore = m_lab.reporter.texts.size();

        perform(a);
        drain();
        if (m_closeAt > 0) {
            m_log << QStringLiteral("    the slides ended before that wait: Закрыть after them");
            m_closeAt = 0;
            Action close;
            close.op = Op::Close;
            perform(close);
            drain();
        }
        checkAfter(a, fieldsBefore, quizVerdict, resistanceVerdict, errorsBefore);
    }

    if (closing && m_failure.isEmpty()) {
        ++stats.closes;
        if (!app::LabApplication::terminating())
            fail(QStringLiteral("Закрыть did not set the terminating flag"));
        if (f.isVisible())
            fail(QStringLiteral("the window still shows after Закрыть"));
        if (m_waitsAfterClose > 0)
            fail(QStringLiteral("%1 pauses still waited after Закрыть").arg(m_waitsAfterClose));
        m_lab.form.reset();
        const auto &requests = m_lab.display.requests;
        if (requests.size() != 2 || requests.back().width != 1280 || requests.back().height != 1024)
            fail(QStringLiteral("destroying the window left %1 display requests").arg(requests.size()));
    }
    ++stats.sessions;
    return m_failure.isEmpty();
}

int envInt(const char *name, int fallback, bool *given = nullptr)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    if (given)
        *given = ok;
    return ok ? v : fallback;
}

// The window the sessions play on. Building one costs more than a whole
// session, so a window is used again once restoreStart() has brought it back
// to how start-up leaves it; a session that closes it gets a new one.
struct Window {
    std::unique_ptr<Lab> lab;
    QPalette verdictPalettes[2];

    Lab &fresh()
    {
        lab.reset();
        lab = std::make_unique<Lab>();
        verdictPalettes[0] = lab->form->Lbl_prav->palette();
        verdictPalettes[1] = lab->form->Lbl_prav_r->palette();
        return *lab;
    }
    Lab &reused()
    {
        if (!lab || !lab->form)
            return fresh();
        TForm1 &f = *lab->form;
        f.state = bench::BenchState{};
        f.Img_str->move(f.state.zero_a, bench::kNeedleTop);
        f.Img_str1->move(f.state.zero_v, bench::kNeedleTop);
        f.Button7->click();
        f.Button9->click();
        f.Lbl_prav->setPalette(verdictPalettes[0]);
        f.Lbl_prav_r->setPalette(verdictPalettes[1]);
        f.Button4->click();
        f.paint_st();
        lab->reporter.captions.clear();
        lab->reporter.texts.clear();
        return *lab;
    }
};

} // namespace

class TestRandomSessions : public QObject {
    Q_OBJECT

    References refs;

private slots:
    void initTestCase()
    {
        // Drawn once, by a window of their own, its state set directly.
        Lab other;
        TForm1 &f = *other.form;
        f.showCentred();
        f.Button2->click();
        for (int on = 0; on < 2; ++on) {
            for (int pos = 0; pos < 5; ++pos) {
                bench::BenchState &s = f.state;
                s.switch_on = on;
                s.reo_pos = pos;
                s.needle_a = s.needle_v = on ? bench::targetFor(pos) : 0;
                f.Img_str->move(s.zero_a + s.needle_a, bench::kNeedleTop);
                f.Img_str1->move(s.zero_v + s.needle_v, bench::kNeedleTop);
                f.paint_st();
                refs.bench[size_t(on)][size_t(pos)] = f.Img_osn->canvas().copy();
                refs.group[size_t(on)][size_t(pos)] = f.GroupBox3->grab().toImage();
            }
        }
        refs.diagram = f.Img_shema->shownCanvas();
        QVERIFY(refs.bench[0][0] != refs.bench[1][0]);
        QVERIFY(refs.bench[0][0] != refs.bench[0][1]);
        QVERIFY(refs.group[1][0] != refs.group[1][1]); // the needles show
        QVERIFY(!refs.diagram.isNull());
    }

    void randomSessions()
    {
        bool replay = false;
        const quint32 first = quint32(envInt("OHM_SESSION_SEED", int(kFirstSeed), &replay));
        const int count = envInt("OHM_SESSION_COUNT", replay ? 1 : kDefaultSessions);
        Window window;
        Stats total;
        QStringList failedSeeds;
        QString firstReport;
        for (int i = 0; i < count; ++i) {
            const quint32 seed = first + quint32(i);
            QString report;
            {
                // A replay always starts from a new window.
                Session session(seed, replay ? window.fresh() : window.reused(), refs);
                const bool passed = session.play();
                total.add(session.stats);
                if (passed)
                    continue;
                report = session.report();
            }
            if (!replay) {
                // Make sure the replay shows it too: the same seed on a new window.
                Session again(seed, window.fresh(), refs);
                if (again.play())
                    report += QStringLiteral("\n(on a new window this seed passes: the fault needs what "
                                             "the earlier sessions left in the window)");
            }
            failedSeeds << QString::number(seed);
            if (firstReport.isEmpty())
                firstReport = report;
            if (failedSeeds.size() <= 3)
                qWarning().noquote() << report;
        }
        qInfo("%d sessions from seed %u: %d actions, %d bench clicks (%d nested, depth up to %d), "
              "%d other actions inside pauses, %d measurement steps, %d verdicts (%d right), %d error boxes, "
              "%d closes (%d inside a slide), %d injections dropped",
              total.sessions, first, total.actions, total.benchClicks, total.nestedBenchClicks,
              total.maxDepth, total.nestedOther, total.measurementSteps,
              total.verdicts, total.right, total.errors, total.closes, total.closesInsideSlides, total.droppedInjections);
        if (!failedSeeds.isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 of %2 sessions failed; seeds %3%4\nfirst: %5")
                                 .arg(failedSeeds.size())
                                 .arg(count)
                                 .arg(failedSeeds.mid(0, 20).join(u' '),
                                      failedSeeds.size() > 20 ? QStringLiteral(" …") : QString(), firstReport)));
    }
};

int main(int argc, char **argv)
{
    app::LabApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    TestRandomSessions test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_random_sessions.moc"
