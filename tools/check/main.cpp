// zelvane-check [DIR]: checks a Zelvane data tree (DIR/Data, DIR defaulting
// to the current directory) as the game would load it, plus the design
// rules the game's drawing and play assume. Every problem is one line on
// standard output, "file:line: message"; the exit status is 0 for a clean
// tree, 1 when problems were found and 2 when the check cannot run.
//
// Needs no display and no sound card: sounds open through the media
// service's silent back end and pictures through the image reader, without
// a window.

#include "tools/check/check.h"

#include "Source/DirectoryServices.h"
#include "platform/media/media.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace {

int usage() {
    std::fprintf(stderr, "usage: zelvane-check [DIR]\n"
                         "Checks the game data in DIR/Data (DIR: the current directory).\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 ||
        (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)))
        return usage();
    const char* dir = argc == 2 ? argv[1] : ".";
    if (chdir(dir) != 0) {
        std::fprintf(stderr, "zelvane-check: cannot enter \"%s\": %s\n", dir, std::strerror(errno));
        return 2;
    }
    std::error_code error;
    if (!std::filesystem::is_directory("Data", error)) {
        std::fprintf(stderr, "zelvane-check: \"%s\" holds no Data directory\n", dir);
        return 2;
    }
    initDirectoryServices();
    wobmedia::SelectBackEnd(wobmedia::BackEnd::Silent);

    Report report;
    checkTree(report);
    return report.count() == 0 ? 0 : 1;
}
