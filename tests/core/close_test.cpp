// The user closing the window, as a window manager asks it (a
// WM_DELETE_WINDOW message), of a WOB program with and without a close
// function.
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// What a window manager's close button sends.
void askToClose(Window window) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display);
}

struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string output;
};

class WindowClose : public testing::TestWithParam<Case> {};

TEST_P(WindowClose, EndsAsTheProgramChose) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display (scripts/test starts Xvfb)";
    wobtest::ProgramRun run;
    run.start(CLOSE_PROBE_PATH, GetParam().args);
    ASSERT_TRUE(run.outputHas("ready\n", 30)) << run.output();
    Window window = wobtest::windowTitled("close probe " + std::to_string(run.pid()));
    ASSERT_NE(window, 0u);
    askToClose(window);
    EXPECT_EQ(run.exitStatus(10), GetParam().status);
    EXPECT_EQ(run.output(), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    , WindowClose,
    testing::Values(
        // The window system's default: the process ends at once, its exit
        // handlers run, main's tidying after RunGraphics does not.
        Case{"WithoutACloseFunction", {}, 0, "ready\nexit handler\n"},
        Case{"WithACloseFunction",
             {"--close-function"},
             3,
             "ready\nclose function, window still there\nRunGraphics returned\nexit handler\n"}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

} // namespace
