#pragma once

// Shared pieces of the window tests: a display that records what it is asked,
// an error reporter that records instead of showing a modal box, and a
// window built as the program builds it.

#include "platform/display_mode.h"
#include "platform/display_mode_guarded.h"
#include "window/form1.h"
#include "window/lab_application.h"
#include "window/reporter.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace testing_support {

class FakeDisplay final : public display::DisplayMode {
public:
    explicit FakeDisplay(display::ScreenSize start = {1280, 1024}) : current(start) {}
    display::ScreenSize screenSize() const override { return current; }
    void setSize(quint16 w, quint16 h) override
    {
        requests.push_back({w, h});
        current = {w, h};
    }
    display::ScreenSize current;
    QList<display::ScreenSize> requests;
};

// Sizes as "WxH", space-separated: a list of requests in one comparison.
inline QString sizes(const QList<display::ScreenSize> &list)
{
    QStringList out;
    for (const auto &s : list)
        out << QStringLiteral("%1x%2").arg(s.width).arg(s.height);
    return out.join(u' ');
}

// The lab's display over a display the test keeps, as the program guards
// its platform's; no guardian is started where the display switches nothing.
class LabDisplay final : public display::DisplayMode {
public:
    explicit LabDisplay(display::DisplayMode &shown) : m_shown(shown) {}
    display::ScreenSize screenSize() const override { return m_shown.screenSize(); }
    void setSize(quint16 w, quint16 h) override { m_shown.setSize(w, h); }
    bool switches(quint16 w, quint16 h) const override { return m_shown.switches(w, h); }
    display::Mode currentMode() const override { return m_shown.currentMode(); }
    void restore(const display::Mode &mode) override { m_shown.restore(mode); }

    // The guarded display a window is given.
    static std::unique_ptr<display::GuardedDisplayMode> over(display::DisplayMode &shown)
    {
        return std::make_unique<display::GuardedDisplayMode>(std::make_unique<LabDisplay>(shown), std::string());
    }

private:
    display::DisplayMode &m_shown;
};

class RecordingReporter final : public app::ErrorReporter {
public:
    RecordingReporter() { m_previous = app::setErrorReporter(this); }
    ~RecordingReporter() override { app::setErrorReporter(m_previous); }
    void showError(const QString &caption, const QString &text) override
    {
        captions << caption;
        texts << text;
    }
    QStringList captions;
    QStringList texts;

private:
    app::ErrorReporter *m_previous = nullptr;
};

// A window with a recording display and reporter, its pauses real.
struct Lab {
    Lab()
    {
        app::LabApplication::installFonts();
        app::LabApplication::resetTerminating();
        form = std::make_unique<TForm1>(*guarded);
    }
    ~Lab()
    {
        form.reset();
        app::LabApplication::resetTerminating();
    }
    FakeDisplay display;
    std::unique_ptr<display::GuardedDisplayMode> guarded = LabDisplay::over(display);
    RecordingReporter reporter;
    std::unique_ptr<TForm1> form;
};

// Pauses that end at once and process no events: a clock that has moved on
// a whole second at every reading.
inline void skipPauses(TForm1 &form)
{
    form.setPauseClock([t = quint32(0)]() mutable { return t += 1000; }, [](int) {});
}

// The bench drawn as it stands with the switch and the rheostat at these
// places, without a slide.
inline void drawBench(TForm1 &form, int switchOn, int pos)
{
    form.state.switch_on = switchOn;
    form.state.reo_pos = pos;
    form.paint_st();
}

} // namespace testing_support
