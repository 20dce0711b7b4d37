// The throttle of what listeners hear, on a clock and a timer of the
// test's own: a change goes out at once where the last sending is an
// interval past, changes in between go out together once it is, and no
// sending starts within an interval of the end of the one before, however
// early the timer fires, however long a sending takes.
#include "throttle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace {

using std::chrono::milliseconds;
using Clock = TThrottle::Clock;
using Delay = std::function<Clock::duration(milliseconds armed)>;

constexpr milliseconds interval(500);

// A time or a span in milliseconds, for the messages.
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A sending, from its start to its end.
struct Sending {
    Clock::duration start, end;
};

// The changes, at each of the given times, through a throttle whose timer
// fires after `delay(armed)` and whose sending takes `cost`; the sendings,
// in order.
std::vector<Sending> run(const std::vector<milliseconds> &changes, const Delay &delay, milliseconds cost)
{
    const Clock::time_point origin {};
    Clock::time_point now = origin;
    std::optional<Clock::time_point> fires; // the armed timer
    std::vector<Sending> sendings;
    TThrottle throttle(interval,
        {[&] {
             const Clock::duration start = now - origin;
             now += cost;
             sendings.push_back({start, now - origin});
         },
            [&](milliseconds armed) {
                EXPECT_FALSE(fires) << "armed twice";
                EXPECT_GE(armed, milliseconds(0));
                fires = now + delay(armed);
            },
            [&] { return now; }});
    std::size_t next = 0;
    for (int steps = 0; steps < 100000 && (next < changes.size() || fires); ++steps) {
        // At one time, the timer comes first.
        if (fires && (next == changes.size() || *fires <= origin + changes[next])) {
            now = std::max(now, *fires);
            fires.reset();
            throttle.due();
        } else {
            now = std::max(now, origin + changes[next++]);
            throttle.changed();
        }
    }
    EXPECT_FALSE(fires) << "the timer armed for ever";
    EXPECT_FALSE(throttle.pending());
    return sendings;
}

// The sendings a throttle owes, from its description alone: a change with
// none due is sent an interval after the last sending ended, or at once.
std::vector<milliseconds> owed(const std::vector<milliseconds> &changes, milliseconds cost)
{
    std::vector<milliseconds> starts;
    std::optional<milliseconds> due;
    for (const milliseconds c : changes) {
        if (due && *due <= c) {
            starts.push_back(*due);
            due.reset();
        }
        if (!due)
            due = starts.empty() ? c : std::max(c, starts.back() + cost + interval);
    }
    if (due)
        starts.push_back(*due);
    return starts;
}

// Ticks of an animation, every 40 ms for three seconds, then changes now
// and then: one alone, two close together, one just after the interval.
std::vector<milliseconds> changes()
{
    std::vector<milliseconds> at;
    for (int t = 3; t < 3000; t += 40)
        at.push_back(milliseconds(t));
    for (const int t : {4000, 4700, 4710, 5211})
        at.push_back(milliseconds(t));
    return at;
}

TEST(Throttle, NoTwoSendingsWithinTheIntervalWhateverTheTimer)
{
    std::mt19937 random(39);
    struct Case {
        const char *name;
        Delay delay;
        milliseconds cost; // of a sending
        bool onTime; // the timer fires when asked, and so the sendings come when owed
    };
    const Case cases[] = {
        {"on time", [](milliseconds armed) { return armed; }, milliseconds(0), true},
        {"on time, slow sendings", [](milliseconds armed) { return armed; }, milliseconds(30), true},
        {"2 ms early, or at half the time where that is later",
            [](milliseconds armed) {
                return std::max(Clock::duration(armed) / 2, Clock::duration(armed - milliseconds(2)));
            },
            milliseconds(0), false},
        {"at half the time", [](milliseconds armed) { return Clock::duration(armed) / 2; }, milliseconds(0),
            false},
        {"at half the time, slow sendings", [](milliseconds armed) { return Clock::duration(armed) / 2; },
            milliseconds(30), false},
        {"30 ms late", [](milliseconds armed) { return armed + milliseconds(30); }, milliseconds(0), false},
        {"early or late by chance",
            [&random](milliseconds armed) {
                const milliseconds by(int(random() % 150) - 100);
                return std::max(Clock::duration(armed) / 2, Clock::duration(armed + by));
            },
            milliseconds(3), false},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        const std::vector<milliseconds> changed = changes();
        const std::vector<Sending> sent = run(changed, tc.delay, tc.cost);
        ASSERT_FALSE(sent.empty());
        for (std::size_t i = 1; i < sent.size(); ++i)
            EXPECT_GE(ms(sent[i].start - sent[i - 1].end), ms(interval)) << "sending " << i;
        // Every change is heard of: the last sending starts after the last
        // change; and nothing is sent while nothing changes.
        EXPECT_GE(ms(sent.back().start), ms(changed.back()));
        for (std::size_t i = 1; i < sent.size(); ++i)
            EXPECT_TRUE(std::any_of(changed.begin(), changed.end(),
                [&](milliseconds c) { return c > sent[i - 1].start && c <= sent[i].start; }))
                << "sending " << i << " without a change before it";
        if (tc.onTime) {
            std::vector<double> starts, owes;
            for (const Sending &s : sent)
                starts.push_back(ms(s.start));
            for (const milliseconds t : owed(changed, tc.cost))
                owes.push_back(ms(t));
            EXPECT_EQ(starts, owes);
        } else {
            EXPECT_LE(sent.size(), owed(changed, tc.cost).size()) << "a sending for each one owed at most";
        }
    }
}

} // namespace
