// What every installed program says about its command line, in one wording:
// --help and --version answered on standard output with status 0, and an
// option the program does not know refused with one line naming it, then
// the usage, on standard error with status 2.
//
// Depends on the C library only. Arguments are text from outside: an option
// is shown escaped and cut (EscapedText).
#ifndef PLATFORM_FILES_COMMAND_LINE_H
#define PLATFORM_FILES_COMMAND_LINE_H

namespace wobplatform {

struct ProgramInfo {
    const char* name;    // "zelvane"
    const char* version; // "1.0.0"
    const char* usage;   // the "Usage: ..." lines, each ending in a line break
    const char* help;    // what --help adds after the usage, or null
};

// For a program whose arguments are all options: 0 when they hold --help
// or --version, which has then been answered (the first of them counts);
// -1 otherwise. Arguments after "--" are not looked at.
int AnsweredInformationRequest(int argc, char** argv, const ProgramInfo& program);

// Writes `name: unknown option "OPTION"` and the usage to standard error;
// gives the exit status, 2.
int RefusedOption(const ProgramInfo& program, const char* option);

// The same wording for arguments that do not go together, or a missing one:
// `name: WHAT` and the usage; gives 2.
int RefusedArguments(const ProgramInfo& program, const char* what);

} // namespace wobplatform

#endif
