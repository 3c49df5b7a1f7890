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
#include "platform/files/command_line.h"
#include "platform/files/files.h"
#include "platform/media/media.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace {

const wobplatform::ProgramInfo program = {
    "zelvane-check", ZELVANE_VERSION, "Usage: zelvane-check [DIR]\n",
    "Checks the game data in DIR/Data (DIR: the current directory) as the game\n"
    "loads it. Each problem is one line \"file:line: message\" on standard output;\n"
    "the status is 0 for a clean tree, 1 when problems were found, 2 when the\n"
    "check cannot run. See zelvane-check(6).\n"};

} // namespace

int main(int argc, char** argv) {
    const int answered = wobplatform::AnsweredInformationRequest(argc, argv, program);
    if (answered >= 0)
        return answered;
    const char* dir = ".";
    for (int i = 1; i < argc; i++) {
        if (argv[i][0] == '-')
            return wobplatform::RefusedOption(program, argv[i]);
        if (i > 1)
            return wobplatform::RefusedArguments(program, "one data folder at most");
        dir = argv[i];
    }
    if (chdir(dir) != 0) {
        std::fprintf(stderr, "zelvane-check: cannot enter %s: %s\n",
                     wobplatform::QuotedText(dir).c_str(), std::strerror(errno));
        return 2;
    }
    std::error_code error;
    if (!std::filesystem::is_directory("Data", error)) {
        std::fprintf(stderr, "zelvane-check: %s holds no Data directory\n",
                     wobplatform::QuotedText(dir).c_str());
        return 2;
    }
    initDirectoryServices();
    wobmedia::SelectBackEnd(wobmedia::BackEnd::Silent);

    Report report;
    checkTree(report);
    return report.count() == 0 ? 0 : 1;
}
