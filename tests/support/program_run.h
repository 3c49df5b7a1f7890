// Runs a program of the tests as a user would, its standard output and
// error into one file, in a temporary folder of its own that goes with the
// run; it is killed if it outlives the test. Under libfaketime the
// monotonic clock is left alone, so that only the time of day moves: the
// folder's timestamp file (stampFile, holding "+0" at the start) says the
// offset, and libfaketime, reading it at every call, follows each change at
// once, so the program (or the test) steps the clock by writing it.
#ifndef WOB_TESTS_PROGRAM_RUN_H
#define WOB_TESTS_PROGRAM_RUN_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace wobtest {

// Where Debian puts libfaketime, and whether it is there.
extern const char* const faketimeLibrary;
bool faketimeAvailable();

class ProgramRun {
  public:
    enum Clock { RealTime, Faketime };
    explicit ProgramRun(Clock clock = RealTime);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    const std::string& folder() const { return folder_; }
    std::string stampFile() const { return folder_ + "/stamp"; }
    // Starts `program` with `args` in `dir` (empty: the test's directory),
    // with `environment` ("NAME=value") added.
    void start(const std::string& program, const std::vector<std::string>& args,
               const std::string& dir = "", const std::vector<std::string>& environment = {});
    pid_t pid() const { return pid_; }

    // The exit status (128 + the signal for one that killed it), or -1 when
    // the program has not ended within `seconds` of the monotonic clock.
    int exitStatus(double seconds);
    std::string output() const;
    // Waits up to `seconds` until the output holds `text`.
    bool outputHas(const std::string& text, double seconds);

  private:
    Clock clock_;
    pid_t pid_ = -1;
    std::string folder_;
};

// The X window titled exactly `title`, or 0 when none is found within
// `seconds` of the monotonic clock.
unsigned long windowTitled(const std::string& title, double seconds = 10);

} // namespace wobtest

#endif
