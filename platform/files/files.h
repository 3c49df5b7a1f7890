// Checks and wording shared by every reader of outside files: whether a path
// names something that can be read as a data file without blocking, how text
// taken from a file or a path is put into a message, and the steps from a
// path to a file handle (FileSpec) that the media service and the
// sequencer take.
//
// Depends on POSIX only. The check is made by name just before a reader
// opens the file; a file swapped between the two is not guarded against.
#ifndef PLATFORM_FILES_FILES_H
#define PLATFORM_FILES_FILES_H

#include <fstream>
#include <string>

namespace wobplatform {

// Empty when `path` names a regular file (or a link to one). Otherwise why it
// cannot be read, in words for the user: the system's reason ("No such file
// or directory"), or what it is instead ("it is a directory, not a regular
// file", "it is a FIFO, not a regular file"). Reading a FIFO or a terminal
// would wait for a writer for ever, so readers refuse them.
std::string UnreadableFileReason(const std::string& path);

// The same, but empty for a missing file too: for readers whose own message
// already says that the file was not found.
std::string NotRegularFileReason(const std::string& path);

// Empty when `path` names a regular file that opens for reading now;
// otherwise UnreadableFileReason, or the system's reason for the failed open
// ("Permission denied").
std::string NotReadableReason(const std::string& path);

// Opens `input` on `path` unless UnreadableFileReason finds something; then
// leaves `input` failed. Gives why it did not open (missing, not a regular
// file, refused by the system) as a ReasonSentence, to follow the reader's
// own message; "" when it opened.
std::string OpenRegularFile(std::ifstream& input, const std::string& path);

// `text` fit for one line of a message: printable ASCII as it is, a double
// quote and a backslash after a backslash, every other byte (control
// characters, line breaks, bytes above 126) as \xNN. What it gives is at
// most `maxBytes` characters (std::string::npos: all of it); text cut short
// is marked with "...". QuotedText puts it in double quotes.
std::string EscapedText(const std::string& text, std::size_t maxBytes = 200);
std::string QuotedText(const std::string& text, std::size_t maxBytes = 200);

// A reason as a sentence to follow a message: "it is a FIFO" gives
// " It is a FIFO." (with the leading space); an empty reason gives "".
std::string ReasonSentence(const std::string& reason);

// The system's words for an errno value ("Permission denied").
std::string SystemReason(int error);

// `path` made absolute from the current directory (links left as they are).
std::string AbsolutePath(const std::string& path);

// A file and a reason as a sentence to follow a message that may not name
// the file, or names it only as it was given:
// ` "/abs/path": No such file or directory.` (with the leading space).
std::string FileReasonSentence(const std::string& path, const std::string& reason);

// --- from a path to a file a service opens ---------------------------------
//
// The media service and the music sequencer take a file by name in two steps,
// as their callers expect: a reference to whatever the path names, then a
// handle (FileSpec) naming a regular file. Both steps live here, so the two services
// agree on what they accept; each turns the error numbers into its own codes.

struct FileRef {
    std::string path; // an existing object, absolute, links resolved
};
struct FileSpec {
    std::string path; // a regular file when it was made
};

// 0 with `ref` set, or the system's error number (EINVAL for a null path,
// ENOENT for an empty one). The path is made absolute, so that the reference
// still names the same object after a change of directory.
int MakeFileRef(const char* path, FileRef* ref);
// 0 with `fileSpec` set when the reference names a regular file (or a link to
// one); EISDIR for a directory, EINVAL for anything else (a device or a FIFO
// could block or never end), or the system's error number when it names
// nothing any more. Whether the file may be read is left to opening it.
int MakeFileSpec(const FileRef& ref, FileSpec* fileSpec);

} // namespace wobplatform

#endif
