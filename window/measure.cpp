// The measurement step, the bench click handlers and the pause between needle steps.
#include "window/form1.h"
#include "window/accessibility.h"
#include "window/lab_application.h"
#include "window/widgets/picture_box.h"
#include "bench/slide.h"
#include "platform/tick_count.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

void TForm1::waitForEvents(int ms)
{
    // Sleep until an event arrives or the deadline passes: the timer's own
    // event ends the wait.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(ms);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TForm1::setPauseClock(std::function<quint32()> now, std::function<void(int)> wait)
{
    if (!now)
        now = [] { return quint32(app::tickCountMs()); }; // the system's tick count, wrapping at 2^32
    if (!wait)
        wait = &TForm1::waitForEvents;
    m_now = std::move(now);
    m_wait = std::move(wait);
}

void TForm1::pause_step()
{
    // Paced like a 10-16 ms system tick, so a full sweep of 15 pauses takes
    // about 0.2 s; the difference of two readings survives the wrap-around.
    const quint32 start = m_now();
    for (;;) {
        const quint32 elapsed = m_now() - start;
        if (elapsed >= kPausePeriodMs)
            return;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (app::LabApplication::terminating())
            return;
        const quint32 left = kPausePeriodMs - (m_now() - start);
        if (left == 0 || left > kPausePeriodMs)
            return;
        m_wait(int(left));
    }
}

void TForm1::izmer()
{
    const unsigned click = m_benchClicks;
    performResets();
    state.target_a = bench::targetFor(state.reo_pos);
    state.target_v = bench::targetFor(state.reo_pos);
    if (state.switch_on != 1)
        return;
    const auto pause = [this, click] {
        pause_step();
        return m_benchClicks == click;
    };
    const auto placeA = [this](int left) { Img_str->move(left, Img_str->y()); };
    const auto placeV = [this](int left) { Img_str1->move(left, Img_str1->y()); };
    if (!bench::slideNeedle(state.needle_a, state.target_a, state.zero_a, placeA, pause))
        return;
    bench::slideNeedle(state.needle_v, state.target_v, state.zero_v, placeV, pause);
}

// A newer bench click that ran inside one of this click's pauses has already
// brought the bench to rest and drawn it; the older click then stops.
void TForm1::toggleSwitch(unsigned click)
{
    if (state.switch_on == 1) {
        if (state.reo_pos != bench::kSwitchedOffPos)
            m_positionBeforeOff = state.reo_pos;
        state.reo_pos = bench::kSwitchedOffPos;
        izmer();
        if (m_benchClicks != click)
            return;
        state.switch_on = 0;
        state.reo_pos = m_positionBeforeOff;
    } else {
        state.switch_on = 1;
        izmer();
        if (m_benchClicks != click)
            return;
    }
    paint_st();
}

void TForm1::Img_vklClick(QObject *)
{
    const unsigned click = ++m_benchClicks;
    toggleSwitch(click);
    if (m_benchClicks == click)
        a11y::benchClickAnswered(this, a11y::BenchClick::Switch);
}

void TForm1::choosePosition(int position)
{
    const unsigned click = ++m_benchClicks;
    state.reo_pos = position;
    state.switch_on = 1;
    toggleSwitch(click); // takes the switch-off path: needles back to zero
    if (m_benchClicks != click)
        return;
    izmer(); // the switch is open: clears the answers and sets the targets
    if (m_benchClicks != click)
        return;
    paint_st();
    a11y::benchClickAnswered(this, a11y::BenchClick::Position);
}

void TForm1::Img_kl0Click(QObject *) { choosePosition(0); }
void TForm1::Img_kl1Click(QObject *) { choosePosition(1); }
void TForm1::Img_kl2Click(QObject *) { choosePosition(2); }
void TForm1::Img_kl3Click(QObject *) { choosePosition(3); }
void TForm1::Img_kl4Click(QObject *) { choosePosition(4); }
