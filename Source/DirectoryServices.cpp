// Working-directory service: the base directory held open by descriptor.
// Depends on POSIX open, fchdir and chdir only.

#include "Source/DirectoryServices.h"

#include "platform/files/files.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

static int baseDir = -1;

void initDirectoryServices(const char* base) {
    // A second call (tests move between data trees) replaces the base
    // directory instead of leaking the first descriptor.
    if (baseDir > 0)
        close(baseDir);
    baseDir = open(base, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Checked in every build type: without a base directory no loader can
    // find anything.
    if (!(baseDir > 0)) {
        fprintf(stderr, "%s:%u: failed assertion `%s'\n", "DirectoryServices", __LINE__,
                "baseDir > 0");
        abort();
    }
}

void returnToBaseDirectory() {
    if (fchdir(baseDir) != 0) {
        // Nothing to report: the next open fails and says which file.
    }
}

void changeToRelativeDirectory(const char* path) {
    returnToBaseDirectory();
    if (chdir(path) != 0) {
        // As above: a missing directory is reported as a missing file.
    }
}

void reportMissingDataTree(bool named) {
    returnToBaseDirectory();
    std::string reason = wobplatform::UnreadableFileReason("Data");
    if (reason.empty() || reason == "it is a directory, not a regular file")
        return;
    char* here = getcwd(nullptr, 0);
    fprintf(stderr,
            "The game's data folder Data/ is missing: it was looked for in %s, %s (%s). %s\n",
            wobplatform::QuotedText(here ? here : ".").c_str(),
            named ? "the folder named with --data" : "the directory the game was started in",
            reason.c_str(),
            named ? "Name the folder that holds Data/."
                  : "Start the game where Data/ is, or name its folder with --data DIR.");
    free(here);
}
