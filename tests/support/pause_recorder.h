#pragma once

// The needle slides' pauses, stepped through by the test instead of waited.

#include "window/form1.h"

#include <QCoreApplication>
#include <QList>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <map>
#include <utility>

namespace testing_support {

// Replaces the pause's clock: every wait records what look(form) sees, runs
// what the test injected for that pause (as events posted to the window,
// handled by the pause's own event processing), and lets the time pass at
// once.
template <typename Seen>
struct PauseRecorder {
    PauseRecorder(TForm1 &f, std::function<Seen(TForm1 &)> look) : form(f)
    {
        form.setPauseClock([this] { return now; }, [this, look = std::move(look)](int ms) {
            pauses.push_back(look(form));
            if (const auto it = inject.find(int(pauses.size())); it != inject.end()) {
                const auto action = it->second;
                inject.erase(it);
                action();
            }
            QCoreApplication::processEvents();
            now += quint32(ms);
        });
    }
    TForm1 &form;
    quint32 now = 0;
    QList<Seen> pauses;
    std::map<int, std::function<void()>> inject; // 1-based pause number
};

// A left click posted to the middle of w, as the window system delivers one:
// handled when events are next processed (inside a pause, say).
inline void postClick(QWidget *w)
{
    const QPointF c = QRectF(w->rect()).center();
    const QPointF g = w->mapToGlobal(c);
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, c, g, Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, c, g, Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier));
}

} // namespace testing_support
