#include "app/display_mode_guarded.h"

#include "app/guardian.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>

#if defined(OHM_HAVE_X11)
#include "app/display_mode_x11.h"
#endif

namespace display {

namespace {
GuardedDisplayMode *g_active = nullptr;
bool g_atExitRegistered = false;
bool g_saidUnguarded = false;
} // namespace

GuardedDisplayMode::GuardedDisplayMode(std::unique_ptr<DisplayMode> inner, std::string displayName,
                                       int sharedFd)
    : m_inner(std::move(inner)), m_displayName(std::move(displayName)), m_sharedFd(sharedFd)
{
}

GuardedDisplayMode::~GuardedDisplayMode()
{
    if (g_active == this)
        g_active = nullptr;
    // A guardian still held here (the restore never ran) restores once the
    // socket closes.
    m_guardianWatch.reset();
}

ScreenSize GuardedDisplayMode::screenSize() const { return m_inner->screenSize(); }

Mode GuardedDisplayMode::currentMode() const { return m_inner->currentMode(); }

bool GuardedDisplayMode::switches(std::uint16_t width, std::uint16_t height) const
{
    return m_inner->switches(width, height);
}

pid_t GuardedDisplayMode::guardianPid() const { return m_guardian ? m_guardian->pid() : 0; }

void GuardedDisplayMode::setSize(std::uint16_t width, std::uint16_t height)
{
    if (m_saved) {
        if (ScreenSize{width, height} == m_saved->size)
            restoreSaved();
        else
            m_inner->setSize(width, height);
        return;
    }
    if (!m_inner->switches(width, height)) {
        m_inner->setSize(width, height);
        return;
    }
    const Mode before = m_inner->currentMode();
    m_saved = before;
    startGuardian();
    g_active = this;
    if (!g_atExitRegistered)
        g_atExitRegistered = std::atexit(&GuardedDisplayMode::restoreAtExit) == 0;
    m_inner->setSize(width, height);
    // Refused after all: there is nothing to watch over.
    if (m_inner->currentMode() == before)
        release();
}

void GuardedDisplayMode::restore(const Mode &mode)
{
    if (m_saved && mode == *m_saved)
        restoreSaved();
    else
        m_inner->restore(mode);
}

void GuardedDisplayMode::restoreSaved()
{
    if (!m_saved)
        return;
    m_inner->restore(*m_saved);
    release();
}

void GuardedDisplayMode::startGuardian()
{
    m_guardianWatch.reset();
    m_guardian = app::Guardian::start(m_displayName, *m_saved, m_sharedFd);
    if (!m_guardian) {
        if (!g_saidUnguarded)
            std::fprintf(stderr, "ohmlab: no guardian for the display mode could be started: "
                                 "if the lab is killed, the display stays at its mode\n");
        g_saidUnguarded = true;
        return;
    }
    // Its end of the socket closes only as it ends: the notice comes then.
    if (QCoreApplication::instance()) {
        m_guardianWatch = std::make_unique<QSocketNotifier>(m_guardian->socket(), QSocketNotifier::Read);
        QObject::connect(m_guardianWatch.get(), &QSocketNotifier::activated, m_guardianWatch.get(),
                         [this] { guardianGone(); });
    }
}

void GuardedDisplayMode::guardianGone()
{
    if (!m_guardian || !m_guardian->reapIfGone())
        return;
    // This notifier is the caller: off now, so that it never watches the
    // closed socket, and deleted once it has returned.
    m_guardianWatch->setEnabled(false);
    m_guardianWatch.release()->deleteLater();
    m_guardian.reset();
    if (m_saved)
        startGuardian();
}

void GuardedDisplayMode::release()
{
    m_saved.reset();
    m_guardianWatch.reset();
    if (m_guardian) {
        m_guardian->release();
        m_guardian.reset();
    }
    if (g_active == this)
        g_active = nullptr;
}

void GuardedDisplayMode::restoreAtExit()
{
    GuardedDisplayMode *self = g_active;
    if (!self || !self->m_saved)
        return;
#if defined(OHM_HAVE_X11)
    // Qt's own connection may be the one that broke: a new one, best effort.
    display::x11::exitQuietlyOnBrokenConnection();
    const auto mode = display::x11::openX11DisplayMode(self->m_displayName);
    if (!mode)
        return; // the guardian tries again once the program has ended
    mode->restore(*self->m_saved);
#endif
    self->release();
}

} // namespace display
