// The command-line wording shared by the installed programs.
#include "platform/files/command_line.h"

#include "platform/files/files.h"

#include <cstdio>
#include <cstring>

namespace wobplatform {

int AnsweredInformationRequest(int argc, char** argv, const ProgramInfo& program) {
    // The null test comes before strcmp, so a null entry ends the scan like the end of the list.
    // Because the scan stops at "--", `prog -- --help` gives -1.
    for (int i = 1; i < argc && argv[i] && std::strcmp(argv[i], "--") != 0; i++) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", program.name, program.version);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(program.usage, stdout);
            // fputs must not be given a null pointer, and help may be null.
            if (program.help)
                std::fputs(program.help, stdout);
            return 0;
        }
    }
    return -1;
}

int RefusedArguments(const ProgramInfo& program, const char* what) {
    std::fprintf(stderr, "%s: %s\n%s", program.name, what, program.usage);
    return 2;
}

int RefusedOption(const ProgramInfo& program, const char* option) {
    // Escaping turns a line break in the option into \x0A, which keeps the refusal's first line
    // whole.
    const std::string what = "unknown option " + QuotedText(option, 80);
    return RefusedArguments(program, what.c_str());
}

} // namespace wobplatform
