#include "throttle.h"

#include <algorithm>
#include <utility>

TThrottle::TThrottle(Clock::duration interval, Hooks hooks)
    : m_interval(interval)
    , m_hooks(std::move(hooks))
{
}

TThrottle::Clock::duration TThrottle::remaining() const
{
    if (!m_sentOnce)
        return Clock::duration::zero();
    return std::max(Clock::duration::zero(), m_sent + m_interval - m_hooks.now());
}

void TThrottle::changed()
{
    if (m_armed)
        return; // the change goes out with the sending already due
    m_armed = true;
    // Rounded up: a timer given the whole milliseconds left is never armed
    // short by a fraction of one.
    m_hooks.arm(std::chrono::ceil<std::chrono::milliseconds>(remaining()));
}

void TThrottle::due()
{
    if (!m_armed)
        return;
    if (const Clock::duration rest = remaining(); rest > Clock::duration::zero()) {
        m_hooks.arm(std::chrono::ceil<std::chrono::milliseconds>(rest));
        return;
    }
    // Disarmed first: a change made while sending goes out with the next.
    m_armed = false;
    m_hooks.send();
    m_sent = m_hooks.now();
    m_sentOnce = true;
}
