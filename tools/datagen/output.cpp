// Job runner and atomic file replacement for the data generator.

#include "tools/datagen/output.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace gen {

// Runs the generation jobs on a pool of threads and moves each finished file into place. The
// workers share one atomic counter; each takes an index from it and passes that job to runOne,
// which creates the parent directory, lets the job write a temporary file beside the final one,
// and renames it. A failed job is reported and clears a shared flag, but the remaining jobs still
// run.
bool makeDirectories(const std::string& path) {
    // Starting at 1 keeps a leading slash from giving an empty prefix. "a/b" makes "a", then
    // "a/b"; EEXIST is accepted because another worker may have made the directory first.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        std::string prefix = path.substr(0, i);
        if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "Unable to create directory \"%s\": %s.\n", prefix.c_str(),
                         std::strerror(errno));
            return false;
        }
    }
    return true;
}

namespace {

bool runOne(const std::string& dataDir, const Job& job) {
    const std::string final = dataDir + "/" + job.path;
    const size_t slash = final.rfind('/');
    if (!makeDirectories(final.substr(0, slash)))
        return false;
    // The temporary name keeps the extension: the sound and image writers
    // choose nothing by it, but a reader looking at a left-over file can.
    const std::string temp = final.substr(0, slash + 1) + ".tmp-" + std::to_string(getpid()) + "-" +
                             final.substr(slash + 1);
    if (!job.make(temp)) {
        std::remove(temp.c_str());
        std::fprintf(stderr, "Unable to generate \"%s\".\n", job.path.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), final.c_str()) != 0) {
        std::fprintf(stderr, "Unable to move \"%s\" into place: %s.\n", final.c_str(),
                     std::strerror(errno));
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

bool runJobs(const std::string& dataDir, const std::vector<Job>& jobs, unsigned threads) {
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    auto worker = [&] {
        for (size_t i; (i = next++) < jobs.size();)
            if (!runOne(dataDir, jobs[i]))
                ok = false;
    };
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread is a worker too, so 0 or 1 threads still run every
    // job.
    for (unsigned t = 1; t < threads && t < jobs.size(); ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
    return ok;
}

} // namespace gen
