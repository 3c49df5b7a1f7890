// Steps of the time of day, made for real with libfaketime (the monotonic
// clock left alone), against a WOB program whose regular and once-off
// timers must go on as if nothing happened: forward an hour, and back an
// hour once the time of day the window system counts from lies behind it.
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct Step {
    const char* name;
    std::vector<std::string> offsets; // written to the timestamp file in turn
    int seconds;                      // the last step, as the probe saw it
};

class ClockStep : public testing::TestWithParam<Step> {};

TEST_P(ClockStep, TimersGoOn) {
    if (!wobtest::faketimeAvailable())
        GTEST_SKIP() << "libfaketime is not installed";
    wobtest::ProgramRun run(wobtest::ProgramRun::Faketime);
    std::vector<std::string> args = {run.stampFile()};
    args.insert(args.end(), GetParam().offsets.begin(), GetParam().offsets.end());
    run.start(CLOCK_STEP_PROBE_PATH, args);
    // 25 periods of 20 ms after the last step: a loop frozen by the step
    // would sit there for an hour.
    ASSERT_EQ(run.exitStatus(20), 0) << run.output();
    int regular = 0, onceOff = 0, seconds = 0;
    const std::string out = run.output();
    const size_t result = out.find("regular ");
    ASSERT_NE(result, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + result, "regular %d once-off %d time of day stepped %d s",
                          &regular, &onceOff, &seconds),
              3)
        << out;
    EXPECT_NEAR(seconds, GetParam().seconds, 2); // the clock did step
    // The probe leaves once both kinds have fired 25 times since the last
    // step; on a loaded machine the once-off chain (each armed after the
    // last fired) lags the regular grid, so a few more regular calls come
    // first. A storm (thousands) or a freeze (none) is far outside these.
    EXPECT_GE(regular, 25);
    EXPECT_LE(regular, 40);
    EXPECT_GE(onceOff, 25);
    EXPECT_LE(onceOff, 40);
    // A loaded machine may hold a timer back a period or two, and the loop
    // then says how many updates it ran at once; a step taken for lateness
    // would run the catch-up to its limit (12) and skip, saying so otherwise.
    for (size_t at = out.find("Warning: "); at != std::string::npos;
         at = out.find("Warning: ", at + 1)) {
        int atOnce = 0;
        ASSERT_EQ(std::sscanf(out.c_str() + at, "Warning: %d updates performed at once", &atOnce),
                  1)
            << out;
        EXPECT_LE(atOnce, 5) << out;
    }
}

INSTANTIATE_TEST_SUITE_P(, ClockStep,
                         testing::Values(Step{"Forward", {"+1h"}, 3600},
                                         Step{"Back", {"+2h", "+1h"}, -3600}),
                         [](const testing::TestParamInfo<Step>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
