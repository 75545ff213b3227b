#include "platform/guardian_end.h"

#include "platform/guardian.h"

#include <QSocketNotifier>

namespace app {

namespace {

// Its end of the socket closes only as it ends: the notice comes then.
class SocketEndWatch final : public GuardianEndWatch {
public:
    SocketEndWatch(int socket, std::function<void()> gone) : m_notifier(socket, QSocketNotifier::Read)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, this, [gone = std::move(gone)] { gone(); });
    }
    void stop() override { m_notifier.setEnabled(false); }

private:
    QSocketNotifier m_notifier;
};

} // namespace

std::unique_ptr<GuardianEndWatch> watchGuardianEnd(const Guardian &guardian, std::function<void()> gone)
{
    return std::make_unique<SocketEndWatch>(guardian.socket(), std::move(gone));
}

} // namespace app
