#include "platform/display_mode_guarded.h"

#include "platform/guardian.h"

#include <cstdlib>

#if defined(OHM_HAVE_X11)
#include "platform/x11/display_mode_x11.h"
#endif

namespace display {

namespace {
GuardedDisplayMode *g_active = nullptr;
bool g_atExitRegistered = false;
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
}

ScreenSize GuardedDisplayMode::screenSize() const { return m_inner->screenSize(); }

bool GuardedDisplayMode::switches(quint16 width, quint16 height) const
{
    return m_inner->switches(width, height);
}

pid_t GuardedDisplayMode::guardianPid() const { return m_guardian ? m_guardian->pid() : 0; }

void GuardedDisplayMode::setSize(quint16 width, quint16 height)
{
    if (m_saved) {
        const bool back = ScreenSize{width, height} == *m_saved;
        m_inner->setSize(width, height);
        if (back)
            release();
        return;
    }
    if (!m_inner->switches(width, height)) {
        m_inner->setSize(width, height);
        return;
    }
    const ScreenSize before = m_inner->screenSize();
    m_saved = before;
    m_guardian = app::Guardian::start(m_displayName, before, m_sharedFd);
    g_active = this;
    if (!g_atExitRegistered)
        g_atExitRegistered = std::atexit(&GuardedDisplayMode::restoreAtExit) == 0;
    m_inner->setSize(width, height);
    // Refused after all: there is nothing to watch over.
    if (m_inner->screenSize() == before)
        release();
}

void GuardedDisplayMode::release()
{
    m_saved.reset();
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
    mode->setSize(self->m_saved->width, self->m_saved->height);
#endif
    self->release();
}

} // namespace display
