// Runs one example program under the test run's display, as a user would:
// its window found by its title and moved to the screen's top right corner
// (clear of the other test programs' windows at the top left and of the
// game's at the bottom right), driven with xdotool, read back with xwd, and
// its exit status and output collected. The program is killed if it outlives
// the test.
#ifndef WOB_TESTS_EXAMPLE_RUN_H
#define WOB_TESTS_EXAMPLE_RUN_H

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wobtest {

struct RGB {
    int r, g, b;
};

// A screenshot of one window (an X window dump of 32-bit pixels).
class Shot {
  public:
    int width = 0, height = 0;
    bool parse(const std::string& dump);
    RGB at(int x, int y) const; // pixels from the top left
    // Pixels of the box [x0, x1] x [y0, y1] (inclusive, clipped) that pass.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(const RGB&)>& test) const;

  private:
    std::string data;
    size_t offset = 0;
    uint32_t bytesPerLine = 0, masks[3] = {0, 0, 0};
    bool littleEndian = true;
};

bool near(const RGB& c, int r, int g, int b, int tolerance = 8);

class ExampleRun {
  public:
    // Starts `program` with `args` in directory `dir`, its standard output
    // and error into one file.
    ExampleRun(const std::string& program, const std::vector<std::string>& args,
               const std::string& dir);
    ~ExampleRun();

    // Finds the window titled `title` and moves it to the free corner; false
    // (with a failure added) when it does not appear.
    bool findWindow(const std::string& title, int width, int height);
    void key(const std::string& name); // xdotool key names: "space", "Right", "q"
    void click(int x, int y);          // left button at window pixels
    void moveMouse(int x, int y);
    bool shows(const std::function<bool(const Shot&)>& test, double seconds = 10);
    Shot shot(); // the window now (width 0 when it cannot be read)
    // The exit status, or -1 when the program has not ended within `seconds`.
    int exitStatus(double seconds = 10);
    std::string output() const; // everything it wrote so far

  private:
    pid_t pid = -1;
    std::string window, outputFile;
    int width = 0, height = 0;
};

std::string commandOutput(const std::string& command);

} // namespace wobtest

#endif
