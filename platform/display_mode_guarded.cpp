#include "platform/display_mode_guarded.h"

#include "platform/guardian.h"
#include "platform/guardian_end.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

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

bool GuardedDisplayMode::shows(const Mode &mode) const { return m_inner->shows(mode); }

bool GuardedDisplayMode::switches(std::uint16_t width, std::uint16_t height) const
{
    return m_inner->switches(width, height);
}

void GuardedDisplayMode::setSize(std::uint16_t width, std::uint16_t height) { m_inner->setSize(width, height); }

void GuardedDisplayMode::restore(const Mode &mode) { m_inner->restore(mode); }

pid_t GuardedDisplayMode::guardianPid() const { return m_guardian ? m_guardian->pid() : 0; }

void GuardedDisplayMode::switchTo(ScreenSize size)
{
    if (m_saved && m_asked == size)
        return;
    const Mode before = m_inner->currentMode();
    m_saved = before;
    m_asked = size;
    if (!m_inner->switches(size.width, size.height)) {
        m_inner->setSize(size.width, size.height);
        return;
    }
    m_switched = true;
    startGuardian();
    g_active = this;
    if (!g_atExitRegistered)
        g_atExitRegistered = std::atexit(&GuardedDisplayMode::restoreAtExit) == 0;
    m_inner->setSize(size.width, size.height);
    // Refused after all: there is nothing to watch over.
    if (m_inner->currentMode() == before)
        release();
}

void GuardedDisplayMode::restoreSaved()
{
    if (!m_saved)
        return;
    // The saved mode itself where a switch of ours is in effect; else the
    // size, as asked for at the switch.
    if (m_switched) {
        m_inner->restore(*m_saved);
        // Not set back (the backend cannot reach the display switched): the
        // way back at exit tries on a connection of its own, and the
        // guardian, still held, once the program has ended.
        if (!m_inner->shows(*m_saved))
            return;
    } else {
        m_inner->setSize(m_saved->size.width, m_saved->size.height);
    }
    m_saved.reset();
    m_asked.reset();
    release();
}

void GuardedDisplayMode::applicationStarted()
{
    if (m_guardian && !m_guardianWatch)
        watchGuardian();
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
    watchGuardian();
}

void GuardedDisplayMode::watchGuardian()
{
    // Before the application object exists nothing can watch; a guardian
    // that dies meanwhile is noticed once something can.
    if (!m_guardian || !QCoreApplication::instance())
        return;
    m_guardianWatch = app::watchGuardianEnd(*m_guardian, [this] { guardianGone(); });
}

void GuardedDisplayMode::guardianGone()
{
    if (!m_guardian || !m_guardian->reapIfGone())
        return;
    // This watch is the caller: off now, so that it never watches what has
    // ended, and deleted once it has returned.
    m_guardianWatch->stop();
    m_guardianWatch.release()->deleteLater();
    m_guardian.reset();
    if (m_switched)
        startGuardian();
}

void GuardedDisplayMode::release()
{
    m_switched = false;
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
    if (!self || !self->m_switched || !self->m_saved)
        return;
    // Qt's own connection may be the one that broke: a new one, best effort.
    exitQuietlyOnBrokenConnection();
    const auto mode = openDisplayMode(self->m_displayName);
    if (!mode)
        return; // the guardian tries again once the program has ended
    mode->restore(*self->m_saved);
    if (!mode->shows(*self->m_saved))
        return; // the guardian, still held, tries once the program has ended
    self->m_saved.reset();
    self->m_asked.reset();
    self->release();
}

} // namespace display
