#pragma once

// The lab's one window.
//
// How a click becomes a redraw: every control is built from its row of the
// layout table (controls.cpp), put into its member below and bound to its
// handler of this class through app::guarded, so an exception leaving a
// handler is shown in the error box. A bench click
// (Img_vklClick, Img_kl0Click..Img_kl4Click, measure.cpp) changes the eight
// bench integers, runs the measurement step izmer, which slides the needle
// controls (moving them, never drawing them) with a pause after each step, and
// then calls paint_st (paint_st.cpp), which redraws the whole bench bitmap of
// Img_osn; Qt repaints the changed controls at the next paint. A pause
// processes pending events, so any other click runs nested inside a slide; a
// newer bench click supersedes an older one, which then stops where it is.
// Space or Return on a focused bench target (keyboard.cpp) emits the same
// clicked() signal as the mouse, so it runs the same handler and re-entry.
// Check and reset buttons (answer_checks.cpp) read the answer fields and
// write the verdict labels; the key-press handlers there run the entry rule
// on every typed character. The navigation row's handlers are in screens.cpp.

#include "platform/display_mode_guarded.h"
#include "window/window_scale.h"
#include "bench/bench_state.h"

#include <QChar>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class EntryEdit;
class PictureBox;
class ShapeRect;
class ScaledView;
class BenchDrawing;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // `display` is the lab's display: FormCreate switches it, FormDestroy sets
    // back the mode it saved.
    explicit TForm1(display::GuardedDisplayMode &display, QWidget *parent = nullptr);
    ~TForm1() override;

    // Shows the window centred on the screen as it is now, drawn smaller
    // where the scale chosen at start is below 1.
    void showCentred(const app::WindowPlacement &placement = {});
    // The top-level window the desktop sees: the view that draws the window
    // smaller, where there is one, else the window itself.
    QWidget *shownWindow();

    // The screens hidden at start get their fonts after the first frame, or
    // as one is first shown, whichever comes first; this gives them now.
    void finishHiddenScreens();

    // Start-up and shutdown
    void FormCreate(QObject *Sender);
    void FormDestroy(QObject *Sender);

    // Screens, calculator, close
    void Button4Click(QObject *Sender);
    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void Button3Click(QObject *Sender);
    void Button5Click(QObject *Sender);

    // Answer checks
    void Button6Click(QObject *Sender);
    void Button7Click(QObject *Sender);
    void Button8Click(QObject *Sender);
    void Button9Click(QObject *Sender);

    // Entry filter
    void Ed_c_aKeyPress(QObject *Sender, QChar &Key);
    void Ed_pred_aKeyPress(QObject *Sender, QChar &Key);
    void Ed_c_vKeyPress(QObject *Sender, QChar &Key);
    void Ed_pred_vKeyPress(QObject *Sender, QChar &Key);
    void Edit1KeyPress(QObject *Sender, QChar &Key);
    void Edit2KeyPress(QObject *Sender, QChar &Key);
    void Edit3KeyPress(QObject *Sender, QChar &Key);

    // The bench
    void Img_vklClick(QObject *Sender);
    void Img_kl0Click(QObject *Sender);
    void Img_kl1Click(QObject *Sender);
    void Img_kl2Click(QObject *Sender);
    void Img_kl3Click(QObject *Sender);
    void Img_kl4Click(QObject *Sender);
    void izmer();
    void paint_st();
    void pause_step();
    // paint_st as things stand now, its drawing put off until the bench is
    // first needed (shown, grabbed or read); a paint_st before then replaces it.
    void paintStWhenNeeded();

    // The pause's clock can be replaced (tests record every pause and run
    // fast). `now` is a millisecond counter that may wrap around; `wait(ms)`
    // blocks until an event arrives or ms have passed.
    void setPauseClock(std::function<quint32()> now, std::function<void(int)> wait);
    // The pause's own wait: until an event arrives or ms have passed.
    static void waitForEvents(int ms);
    static constexpr quint32 kPausePeriodMs = 13;
    // A reading of the pause's clock.
    quint32 clockMs() const { return m_now(); }

    bench::BenchState state;

    // Controls, named as in the layout.
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5;
    QFrame *P1, *P2, *P3;
    QLabel *Label1;
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3, *GroupBox4;
    ShapeRect *Shape1;
    PictureBox *Image1, *Image2, *Image3, *Img_sh1, *Img_shema;
    QLabel *Label8, *Lbl_otv, *Label7, *Label11, *Lbl_prav_r;
    EntryEdit *Edit1, *Edit2, *Edit3;
    QPushButton *Button8, *Button9;
    PictureBox *Img_osn, *Img_akum, *Img_reo, *Img_kn, *Img_vk0, *Img_vk1, *Img_vkl, *Img_lamp,
        *Img_amp, *Img_l, *Img_str, *Img_volt, *Img_str1, *Img_kl0, *Img_kl1, *Img_kl2, *Img_kl3,
        *Img_kl4, *Img_c0, *Img_c8, *Img_c1, *Img_c3, *Img_c2, *Img_c4, *Img_c9;
    QLabel *Label13, *Label4, *Label5, *Label6, *Lbl_prav, *Label12, *Label14, *Label2, *Label15;
    QPushButton *Button6, *Button7;
    EntryEdit *Ed_c_a, *Ed_pred_a, *Ed_c_v, *Ed_pred_v;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void switchScreen(bool p1, bool p2, bool p3);
    void setVerdict(QLabel *label, bool right);
    void toggleSwitch(unsigned generation);
    void choosePosition(int position);
    // The two resets' clicks, as start-up and the measurement step perform them.
    void performResets();

    display::GuardedDisplayMode &m_display;
    std::unique_ptr<ScaledView> m_scaledView; // only on a screen too small for the layout
    std::array<PictureBox *, 10> m_digits{}; // display digit pictures by value, where one exists
    std::function<quint32()> m_now;
    std::function<void(int)> m_wait;
    // Counts bench clicks; a slide whose click is no longer the newest stops.
    unsigned m_benchClicks = 0;
    // The chosen position while the switch is being opened (reo_pos holds 5 then).
    int m_positionBeforeOff = 0;
    bool m_hiddenScreensFinished = false;
    bool m_performingResets = false;
    // What paint_st keeps between redraws (paint_st.cpp).
    std::shared_ptr<BenchDrawing> m_benchDrawing;
};

// The program-wide window; set before its construction runs FormCreate.
extern TForm1 *Form1;
