// Shared by the fuzz targets; see support.h.
#include "fuzz/support.h"

#include "Source/DirectoryServices.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace wobfuzz {

namespace {
// Empty until ScratchDirectory has made the directory, then its path for the rest of the process.
std::string scratch;

void removeScratch() {
    if (!scratch.empty())
        std::system(("rm -rf '" + scratch + "'").c_str());
}
} // namespace

const std::string& ScratchDirectory() {
    if (scratch.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. mkdtemp writes the final name over the X's
        // in place, hence a string of its own.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/wob-fuzz-XXXXXX";
        if (!mkdtemp(&pattern[0])) {
            std::perror("mkdtemp");
            std::abort();
        }
        scratch = pattern;
        // Registered only on the call that made the directory, so the removal is set up once.
        std::atexit(removeScratch);
    }
    return scratch;
}

std::string InputFile(const std::uint8_t* data, std::size_t size, const std::string& name) {
    std::string path = ScratchDirectory() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // An empty input skips fwrite and leaves an empty file. fclose is checked too, because
    // buffered bytes may fail to reach the disk only then.
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
    return path;
}

void EnterGameTree() {
    static bool entered = false;
    if (entered)
        return;
    entered = true;
    setenv("ALSOFT_DRIVERS", "null", 1);
    const std::string& dir = ScratchDirectory();
    if (std::system(("cp -R '" WOB_FUZZ_FIXTURES "/Data' '" + dir + "/'").c_str()) != 0 ||
        chdir(dir.c_str()) != 0) {
        std::perror("fixture tree");
        std::abort();
    }
    // Comes after chdir, when the copied tree is already the current directory.
    initDirectoryServices();
}

} // namespace wobfuzz
