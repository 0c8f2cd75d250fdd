// The animation's clock against a fake timer: when its one timeout is set
// to come, for Start and Stopp, ticks on time and late, rest and waking,
// and a page out of sight. Each case is a few moments in a row (40 ms
// period), each with when the timeout then comes and the ticks so far.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "animationclock.h"

using namespace tavrin;

namespace {

// Stands for "no timeout set". It cannot be mistaken for a real time, as the cases start at 0 and
// delays must not be negative.
constexpr double never = -1;

// One timeout at a time, on a clock the test moves.
class FakeTimer final : public AnimationTimer {
public:
    double now() const override { return now_; }
    // Turns the delay into a point in time, so that cases can state when a tick is due: a delay of
    // 33 set at 47 is kept as 80. The timeout before it must have come or been cancelled.
    void setTimeout(double delayMs) override
    {
        EXPECT_EQ(comesAt, never) << "a second timeout set";
        EXPECT_GE(delayMs, 0);
        comesAt = now_ + delayMs;
    }
    // Strict on purpose: a cancel with nothing set fails the test, so the clock has to know
    // whether its timeout is still to come.
    void cancelTimeout() override
    {
        EXPECT_NE(comesAt, never) << "no timeout to cancel";
        comesAt = never;
    }

    double now_ = 0;
    double comesAt = never;
};

enum class Act { Start, Stop, Rest, Wake, Hide, Show, TimeoutComes };

// What the tick does besides counting, at every tick.
enum class InTick { Nothing, Rests, Stops, Throws };

// One act at a given time, and what must hold right after it. The ticks are the total since the
// case began, not those of this moment, and times within a case never go backwards.
struct Moment {
    double at;
    Act act;
    double timeoutComesAt;  // or never
    int ticks;
    bool resting = false;
};

struct ClockCase {
    const char* name;
    InTick inTick;
    std::vector<Moment> moments;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class AnimationClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(AnimationClockTest, SetsItsTimeout)
{
    FakeTimer timer;
    int ticks = 0;
    // The tick callback needs the clock, which does not exist yet when the callback is handed to
    // its constructor. The pointer is filled in straight afterwards, before the first moment can
    // cause a tick.
    AnimationClock* running = nullptr;
    AnimationClock clock(timer, 40, [&] {
        ++ticks;
        if (GetParam().inTick == InTick::Rests)
            running->rest();
        else if (GetParam().inTick == InTick::Stops)
            running->stop();
        else if (GetParam().inTick == InTick::Throws)
            throw std::runtime_error("a tick that fails");
    });
    running = &clock;
    int i = 0;
    for (const Moment& m : GetParam().moments) {
        // Time moves before the act, so whatever the clock reads from now() during the act is this
        // moment's time.
        timer.now_ = m.at;
        switch (m.act) {
        case Act::Start: clock.start(); break;
        case Act::Stop: clock.stop(); break;
        case Act::Rest: clock.rest(); break;
        case Act::Wake: clock.wake(); break;
        case Act::Hide: clock.setHidden(true); break;
        case Act::Show: clock.setHidden(false); break;
        case Act::TimeoutComes:
            // As a platform's timer does: once, when it is due (a late
            // one later); one that was cancelled may still come.
            EXPECT_TRUE(timer.comesAt == never || m.at >= timer.comesAt) << "moment " << i << ": before it was due";
            // A timeout is used up once it comes. It is cleared before the clock hears of it,
            // because a tick sets the next one from within timeoutElapsed() and setTimeout() would
            // otherwise report a second.
            timer.comesAt = never;
            // An exception from the tick may come out of timeoutElapsed(), but only in a case
            // whose tick throws. It is caught here so that the checks below still run and show
            // that the next timeout was set despite it.
            try {
                clock.timeoutElapsed();
            } catch (const std::runtime_error&) {
                EXPECT_EQ(GetParam().inTick, InTick::Throws) << "moment " << i;
            }
            break;
        }
        // Exact comparison of doubles works here, since the times are whole milliseconds, which a
        // double holds without rounding.
        EXPECT_EQ(timer.comesAt, m.timeoutComesAt) << "moment " << i;
        EXPECT_EQ(clock.timeoutSet(), m.timeoutComesAt != never) << "moment " << i;
        EXPECT_EQ(ticks, m.ticks) << "moment " << i;
        EXPECT_EQ(clock.resting(), m.resting) << "moment " << i;
        ++i;
    }
}

// A Start while running must not move the beat: at 25 the tick stays due at 40, not 65. After a
// Stopp the beat begins anew, so a Start at 55 gives 95. A timeout that still arrives at 40 after
// a Stopp at 10 must neither tick nor set another. In the failing case the tick at 86 is 6 ms
// late, yet the next stays due at 120.
INSTANTIATE_TEST_SUITE_P(
    StartAndStopp, AnimationClockTest,
    ::testing::Values(
        ClockCase{"start_sets_a_full_period", InTick::Nothing, {{0, Act::Start, 40, 0}}},
        ClockCase{"ticks_every_period",
                  InTick::Nothing,
                  {{0, Act::Start, 40, 0}, {40, Act::TimeoutComes, 80, 1}, {80, Act::TimeoutComes, 120, 2}}},
        ClockCase{"start_while_running_keeps_the_rhythm",
                  InTick::Nothing,
                  {{0, Act::Start, 40, 0}, {25, Act::Start, 40, 0}, {40, Act::TimeoutComes, 80, 1},
                   {63, Act::Start, 80, 1}}},
        ClockCase{"stop_sets_nothing",
                  InTick::Nothing,
                  {{0, Act::Start, 40, 0}, {10, Act::Stop, never, 0}, {40, Act::TimeoutComes, never, 0}}},
        ClockCase{"start_after_stop_a_full_period_from_it",
                  InTick::Nothing,
                  {{0, Act::Start, 40, 0}, {10, Act::Stop, never, 0}, {55, Act::Start, 95, 0},
                   {95, Act::TimeoutComes, 135, 1}}},
        ClockCase{"stopped_in_a_tick", InTick::Stops, {{0, Act::Start, 40, 0}, {40, Act::TimeoutComes, never, 1}}},
        // Out of memory in a tick: the next one is set all the same, and
        // Stopp and Start go on as ever.
        ClockCase{"a_tick_that_fails_leaves_the_next_set",
                  InTick::Throws,
                  {{0, Act::Start, 40, 0}, {40, Act::TimeoutComes, 80, 1}, {86, Act::TimeoutComes, 120, 2},
                   {90, Act::Stop, never, 2}, {95, Act::Start, 135, 2}}}),
    [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

// Ticks are due at whole periods from the Start, however late one comes. A timeout at 47 is
// followed by one at 80, not 87. One at 135 ticks once for 40, drops those due at 80 and 120, and
// sets 160. At exactly 80 the tick due at that very moment is dropped too, so the next is 120 and
// no delay of zero is set.
INSTANTIATE_TEST_SUITE_P(
    LateTicks, AnimationClockTest,
    ::testing::Values(ClockCase{"a_late_tick_keeps_the_rhythm",
                                InTick::Nothing,
                                {{0, Act::Start, 40, 0}, {47, Act::TimeoutComes, 80, 1}, {80, Act::TimeoutComes, 120, 2}}},
                      ClockCase{"ticks_missed_are_skipped",
                                InTick::Nothing,
                                {{0, Act::Start, 40, 0}, {135, Act::TimeoutComes, 160, 1},
                                 {160, Act::TimeoutComes, 200, 2}}},
                      ClockCase{"a_tick_as_late_as_a_period_skips_the_next",
                                InTick::Nothing,
                                {{0, Act::Start, 40, 0}, {80, Act::TimeoutComes, 120, 1}}}),
    [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

// Waking starts a new beat instead of going back to the old one: woken at 123, the clock ticks at
// 163, where the old beat would have given 160. Start does not end a rest, but Stopp does, so a
// Start at 70 after it gives 110. While stopped, rest and wake have no effect, and the clock does
// not report itself as resting.
INSTANTIATE_TEST_SUITE_P(
    Rest, AnimationClockTest,
    ::testing::Values(
        ClockCase{"a_tick_that_rests_sets_nothing",
                  InTick::Rests,
                  {{0, Act::Start, 40, 0}, {40, Act::TimeoutComes, never, 1, true}}},
        ClockCase{"wakes_a_full_period_from_the_change",
                  InTick::Rests,
                  {{0, Act::Start, 40, 0}, {40, Act::TimeoutComes, never, 1, true}, {123, Act::Wake, 163, 1},
                   {163, Act::TimeoutComes, never, 2, true}}},
        ClockCase{"resting_outside_a_tick",
                  InTick::Nothing,
                  {{0, Act::Start, 40, 0}, {20, Act::Rest, never, 0, true}, {40, Act::TimeoutComes, never, 0, true},
                   {61, Act::Wake, 101, 0}, {101, Act::TimeoutComes, 141, 1}}},
        ClockCase{"start_at_rest_changes_nothing",
                  InTick::Rests,
                  {{0, Act::Start, 40, 0}, {40, Act::TimeoutComes, never, 1, true}, {60, Act::Start, never, 1, true}}},
        ClockCase{"stopp_at_rest_then_start",
                  InTick::Rests,
                  {{0, Act::Start, 40, 0}, {40, Act::TimeoutComes, never, 1, true}, {60, Act::Stop, never, 1},
                   {70, Act::Start, 110, 1}}},
        ClockCase{"no_rest_or_wake_while_stopped",
                  InTick::Nothing,
                  {{0, Act::Rest, never, 0}, {5, Act::Wake, never, 0}, {10, Act::Start, 50, 0}}}),
    [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

// Unlike a rest, hiding keeps the beat and only takes away the timeout. Started at 0 and shown at
// 215, the clock sets 240 and does not make up the ticks due from 40 to 200. Start and wake while
// hidden fix the beat at once, though nothing is set until the page shows: started at 10 and shown
// at 30 gives 50, woken at 60 and shown at 70 gives 100. Showing does not end a rest.
INSTANTIATE_TEST_SUITE_P(
    OutOfSight, AnimationClockTest,
    ::testing::Values(
        ClockCase{"hidden_sets_nothing_and_skips_what_it_missed",
                  InTick::Nothing,
                  {{0, Act::Start, 40, 0}, {30, Act::Hide, never, 0}, {40, Act::TimeoutComes, never, 0},
                   {215, Act::Show, 240, 0}}},
        ClockCase{"shown_again_before_the_tick_due",
                  InTick::Nothing,
                  {{0, Act::Start, 40, 0}, {10, Act::Hide, never, 0}, {20, Act::Show, 40, 0}}},
        ClockCase{"started_while_hidden",
                  InTick::Nothing,
                  {{0, Act::Hide, never, 0}, {10, Act::Start, never, 0}, {30, Act::Show, 50, 0}}},
        ClockCase{"shown_at_rest_sets_nothing",
                  InTick::Rests,
                  {{0, Act::Start, 40, 0}, {40, Act::TimeoutComes, never, 1, true}, {50, Act::Hide, never, 1, true},
                   {60, Act::Show, never, 1, true}}},
        ClockCase{"woken_while_hidden",
                  InTick::Rests,
                  {{0, Act::Start, 40, 0}, {40, Act::TimeoutComes, never, 1, true}, {50, Act::Hide, never, 1, true},
                   {60, Act::Wake, never, 1}, {70, Act::Show, 100, 1}}},
        ClockCase{"shown_while_stopped", InTick::Nothing, {{0, Act::Hide, never, 0}, {10, Act::Show, never, 0}}}),
    [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });
