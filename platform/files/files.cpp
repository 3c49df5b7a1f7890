// Checks and wording shared by every reader of outside files.
#include "platform/files/files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wobplatform {

std::string UnreadableFileReason(const std::string& path) {
    struct stat info;
    // stat follows links, so a link is judged by its target, and a dangling one gets the system's
    // reason for a missing file.
    if (stat(path.c_str(), &info) != 0)
        return SystemReason(errno);
    if (S_ISREG(info.st_mode))
        return std::string();
    if (S_ISDIR(info.st_mode))
        return "it is a directory, not a regular file";
    if (S_ISFIFO(info.st_mode))
        return "it is a FIFO, not a regular file";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "it is a device, not a regular file";
    if (S_ISSOCK(info.st_mode))
        return "it is a socket, not a regular file";
    return "it is not a regular file";
}

std::string NotRegularFileReason(const std::string& path) {
    struct stat info;
    // Only ENOENT is silenced. A path that runs through a regular file, such as a.txt/b, fails
    // with ENOTDIR and still gets its reason.
    if (stat(path.c_str(), &info) != 0 && errno == ENOENT)
        return std::string();
    return UnreadableFileReason(path);
}

int MakeFileRef(const char* path, FileRef* ref) {
    if (!path)
        return EINVAL;
    char resolved[PATH_MAX];
    // realpath fails unless the whole path exists, and `ref` is written only after it succeeds, so
    // a failure leaves the caller's value alone.
    if (!realpath(path, resolved))
        return errno;
    ref->path = resolved;
    return 0;
}

int MakeFileSpec(const FileRef& ref, FileSpec* fileSpec) {
    struct stat info;
    if (stat(ref.path.c_str(), &info) != 0)
        return errno;
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    if (!S_ISREG(info.st_mode))
        return EINVAL;
    fileSpec->path = ref.path;
    return 0;
}

std::string NotReadableReason(const std::string& path) {
    std::string reason = UnreadableFileReason(path);
    if (!reason.empty())
        return reason;
    // Without blocking, should a FIFO have taken the file's place since.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return SystemReason(errno);
    // The descriptor only proved that opening works; the reader opens the file again by name.
    close(descriptor);
    return std::string();
}

std::string OpenRegularFile(std::ifstream& input, const std::string& path) {
    std::string reason = UnreadableFileReason(path);
    if (reason.empty()) {
        // The C++ standard does not promise that a failed stream open sets errno, so clearing it
        // keeps an older error from being reported as the cause.
        errno = 0;
        input.open(path);
        if (!input)
            reason = errno != 0 ? SystemReason(errno) : "it could not be opened";
    } else {
        // A stream that was never opened still tests as good, so the refusal has to be marked by
        // hand.
        input.setstate(std::ios::failbit);
    }
    return ReasonSentence(reason);
}

std::string QuotedText(const std::string& text, std::size_t maxBytes) {
    return "\"" + EscapedText(text, maxBytes) + "\"";
}

std::string ReasonSentence(const std::string& reason) {
    if (reason.empty())
        return std::string();
    std::string sentence = " " + reason;
    // Index 0 holds the added space, and the reason is not empty, so index 1 exists. Only ASCII
    // small letters change.
    if (sentence[1] >= 'a' && sentence[1] <= 'z')
        sentence[1] = char(sentence[1] - 'a' + 'A');
    return sentence + ".";
}

std::string EscapedText(const std::string& text, std::size_t maxBytes) {
    std::string quoted;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        char piece[5] = {char(c), 0};
        if (c == '"' || c == '\\') {
            piece[0] = '\\';
            piece[1] = char(c);
        } else if (c < 32 || c >= 127) {
            // The longest piece, such as \xE9, is four characters and a terminator, which fills
            // the five bytes. A zero byte also lands here, so strlen below never sees an empty
            // piece.
            std::snprintf(piece, sizeof piece, "\\x%02X", c);
        }
        // An escape is never split: the cut falls between whole ones.
        const std::size_t length = std::strlen(piece);
        // With maxBytes 5, "ab" and a line break stop after "ab": 2 + 4 exceeds 5.
        if (quoted.size() + length > maxBytes)
            break;
        quoted += piece;
    }
    // Only the break above leaves `i` short of the end, so text that fits exactly gets no dots.
    if (i < text.size())
        quoted += "...";
    return quoted;
}

std::string SystemReason(int error) {
    return std::strerror(error);
}

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/')
        return path;
    // Given a null buffer, getcwd allocates the result itself, hence the free below. If it fails,
    // the path is returned still relative.
    char* here = getcwd(nullptr, 0);
    if (!here)
        return path;
    std::string absolute = std::string(here) + "/" + path;
    std::free(here);
    return absolute;
}

std::string FileReasonSentence(const std::string& path, const std::string& reason) {
    return " " + QuotedText(AbsolutePath(path)) + ": " + reason + ".";
}

} // namespace wobplatform
