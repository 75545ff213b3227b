#include "platform/display_mode_guarded.h"

#include "platform/guardian.h"

#include <cstdlib>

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

void GuardedDisplayMode::setSize(quint16 width, quint16 height) { m_inner->setSize(width, height); }

void GuardedDisplayMode::switchTo(ScreenSize size, ScreenSize saved)
{
    if (!m_inner->switches(size.width, size.height)) {
        m_inner->setSize(size.width, size.height);
        return;
    }
    m_saved = saved;
    m_guardian = app::Guardian::start(m_displayName, saved, m_sharedFd);
    g_active = this;
    if (!g_atExitRegistered)
        g_atExitRegistered = std::atexit(&GuardedDisplayMode::restoreAtExit) == 0;
    m_inner->setSize(size.width, size.height);
    // Refused after all: the switch is still to be made, and there is
    // nothing to watch over.
    if (m_inner->switches(size.width, size.height))
        release();
}

void GuardedDisplayMode::restore(ScreenSize saved)
{
    m_inner->setSize(saved.width, saved.height);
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
    // Qt's own connection may be the one that broke: a new one, best effort.
    exitQuietlyOnBrokenConnection();
    const auto mode = openDisplayMode(self->m_displayName);
    if (!mode)
        return; // the guardian tries again once the program has ended
    mode->setSize(self->m_saved->width, self->m_saved->height);
    self->release();
}

} // namespace display
