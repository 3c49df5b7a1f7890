// Writing the generated files: each is written under a temporary name next
// to its final one and renamed into place when complete, so that a reader (or
// a second build tree generating the same data at the same time) never sees a
// half-written file.

#ifndef TOOLS_DATAGEN_OUTPUT_H
#define TOOLS_DATAGEN_OUTPUT_H

#include <functional>
#include <string>
#include <vector>

namespace gen {

// One file to make: `make` writes it to the path it is given and returns
// false (after a message on standard error) when it cannot.
struct Job {
    std::string path; // relative to the data directory, e.g. "Audio/Laser.mp3"
    std::function<bool(const std::string& file)> make;
};

// Runs the jobs on up to `threads` threads, each into a temporary file that
// is renamed to dataDir/path. True when every job succeeded.
bool runJobs(const std::string& dataDir, const std::vector<Job>& jobs, unsigned threads);

bool makeDirectories(const std::string& path); // like mkdir -p

} // namespace gen

#endif
