// Sendings held at least an interval apart, whatever the timer that wakes
// them does. The interval is measured on a monotonic clock, from the end
// of one sending to the start of the next, so that a listener that notes
// when each part of a sending reaches it never finds two closer than that;
// a timer that fires early is armed again for the rest. Changes that come
// while a sending is due go out with it. The clock and the timer are the
// owner's, so that a test can drive both.
#pragma once

#include <chrono>
#include <functional>

class TThrottle {
public:
    using Clock = std::chrono::steady_clock;

    struct Hooks {
        std::function<void()> send; // tells listeners of everything that changed
        // Starts a single-shot timer that calls due() after about so long
        // (sooner or later, as the timer will).
        std::function<void(std::chrono::milliseconds)> arm;
        std::function<Clock::time_point()> now = Clock::now; // never goes back
    };

    TThrottle(Clock::duration interval, Hooks hooks);

    // Something changed: a sending is armed, due at once where the last one
    // is an interval past, or else when it will be.
    void changed();
    // The armed timer has fired: the sending goes out if the interval has
    // passed, and is armed again for the rest if not.
    void due();
    // A sending is armed and has not gone out yet.
    bool pending() const { return m_armed; }

private:
    Clock::duration remaining() const;

    Clock::duration m_interval;
    Hooks m_hooks;
    bool m_armed = false;
    bool m_sentOnce = false;
    Clock::time_point m_sent; // when the last sending ended
};
