#pragma once

// The lab's notice, on its event loop, that its guardian may have ended: by
// what tells it on each system (the guardian's end of the socket closing on
// Linux, its process on Windows), so that one that died is replaced.

#include <QObject>

#include <functional>
#include <memory>

namespace app {

class Guardian;

class GuardianEndWatch : public QObject {
public:
    // No more notices, for one that is about to go.
    virtual void stop() = 0;
};

// Calls `gone` on the event loop each time `guardian` may have ended, until
// stopped or deleted. Only once the application object exists.
std::unique_ptr<GuardianEndWatch> watchGuardianEnd(const Guardian &guardian, std::function<void()> gone);

} // namespace app
