// Checks and wording shared by every reader of outside files.
#include "platform/files/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace wobplatform {

std::string UnreadableFileReason(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return SystemReason(errno);
    if (S_ISREG(info.st_mode))
        return std::string();
    if (S_ISDIR(info.st_mode))
        return "a directory, not a regular file";
    if (S_ISFIFO(info.st_mode))
        return "a FIFO, not a regular file";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "a device, not a regular file";
    if (S_ISSOCK(info.st_mode))
        return "a socket, not a regular file";
    return "not a regular file";
}

std::string QuotedText(const std::string& text, std::size_t maxBytes) {
    std::string quoted = "\"";
    const std::size_t shown = text.size() > maxBytes ? maxBytes : text.size();
    for (std::size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += char(c);
        } else if (c >= 32 && c < 127) {
            quoted += char(c);
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            quoted += escape;
        }
    }
    quoted += '"';
    if (shown < text.size())
        quoted += "...";
    return quoted;
}

std::string SystemReason(int error) {
    return std::strerror(error);
}

} // namespace wobplatform
