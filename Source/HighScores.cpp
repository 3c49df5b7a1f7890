// The high-score table and its file, ".zelvane" in the home directory.
//
// The file is a sequence of records to its end, no header: name length,
// name bytes (no terminator), score, difficulty; integers 32-bit two's
// complement, most significant byte first.
//
// No run may lose scores already on disk. Loading keeps every record read
// before a corrupt one; a file that did not load completely (a corrupt or
// cut record, a name cut to the prompt's length) is first copied aside
// beside itself, so that the save at exit, which writes only the table, loses
// none of its bytes. A file that cannot be read, or copied aside, is left as
// it is and this run's scores are not saved. Saving writes a new file beside
// the old one (the target of a symbolic link) and renames it over the old
// one only when every write succeeded; where no file can be made beside it,
// it writes in place, checking every write and putting the old bytes back
// when one fails. Temporary files that a killed save left behind are removed
// by the next save.

#include "Source/GameInternal.h"
#include "platform/files/files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using wobplatform::QuotedText;
using wobplatform::SystemReason;

static const int maxEntriesPerDifficulty = 10;
// The longest name the name prompt lets a player type.
static const size_t maxNameLength = sizeof inputBuffer - 1;

// The file's path, or an empty string when there is no home directory: HOME
// first, then the password database. Without either, saying so once.
static std::string highScoresPath() {
    const char* home = getenv("HOME");
    if (!home || !*home) {
        const passwd* entry = getpwuid(getuid());
        home = entry ? entry->pw_dir : nullptr;
    }
    if (!home || !*home) {
        if (!game.toldNoHomeDirectory)
            fprintf(stderr, "Unable to find the home directory; high scores are not kept.\n");
        game.toldNoHomeDirectory = true;
        return std::string();
    }
    return std::string(home) + "/.zelvane";
}

static bool readInt32(FILE* file, int32_t& value) {
    unsigned char bytes[4];
    if (fread(bytes, 1, 4, file) != 4)
        return false;
    value = static_cast<int32_t>(uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 |
                                 uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]));
    return true;
}

static void appendInt32(std::string& bytes, int32_t value) {
    uint32_t bits = static_cast<uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>(bits >> shift);
}

static void clearHighScores() {
    for (HighScoreEntry& entry : highScores)
        free(entry.first);
    highScores.clear();
}

// Reads the records of `file` (of `size` bytes) into the table. True when
// every byte was read into it unchanged.
static bool readRecords(FILE* file, long long size, const std::string& path) {
    const std::string where = "In " + QuotedText(path);
    long long left = size;
    int32_t length, score, difficulty;
    while (left > 0) {
        long long at = size - left;
        bool cutShort = left < 4 || !readInt32(file, length) || (length >= 0 && left < 12);
        // A length beyond what is left of the file cannot be a name, and
        // nothing is allocated for it.
        if (!cutShort && (length < 0 || length > left - 12)) {
            fprintf(stderr,
                    "Warning: high scores file is corrupt (invalid name length, %d). %s at byte "
                    "%lld.\n",
                    length, where.c_str(), at);
            return false;
        }
        if (cutShort) {
            fprintf(
                stderr,
                "Warning: high scores file is corrupt (last record cut short). %s at byte %lld.\n",
                where.c_str(), at);
            return false;
        }
        // A name longer than a player can type is cut: the screen draws it
        // every frame.
        size_t kept = std::min(static_cast<size_t>(length), maxNameLength);
        char* name = static_cast<char*>(malloc(kept + 1));
        if (!name || fread(name, 1, kept, file) != kept ||
            fseek(file, long(length - kept), SEEK_CUR) != 0 || !readInt32(file, score) ||
            !readInt32(file, difficulty)) {
            free(name);
            fprintf(stderr,
                    "Warning: high scores file could not be read to its end. %s at byte %lld.\n",
                    where.c_str(), at);
            return false;
        }
        name[kept] = '\0';
        left -= 12 + length;
        if (score < 0) {
            fprintf(stderr,
                    "Warning: high scores file is corrupt (invalid score, %d). %s at byte %lld.\n",
                    score, where.c_str(), at);
            free(name);
            return false;
        }
        if (difficulty < 0 || difficulty > 4)
            fprintf(stderr,
                    "Warning: high scores file is corrupt (invalid difficulty level, %d). %s at "
                    "byte %lld.\n",
                    difficulty, where.c_str(), at);
        highScores.push_back(HighScoreEntry(name, std::make_pair(int(difficulty), int(score))));
        // A name with a NUL byte would be saved shorter.
        if (kept < static_cast<size_t>(length) || strlen(name) < kept) {
            fprintf(stderr,
                    "Warning: high scores file holds a name of %d bytes; it is kept as %s. %s at "
                    "byte %lld.\n",
                    length, QuotedText(name).c_str(), where.c_str(), at);
            return false;
        }
    }
    return true;
}

// Copies what `from` holds into a new file beside `path` ("path.bad", or
// "path.bad-2" and on when that exists). Its name on success, else "".
static std::string copyAside(int from, const std::string& path, std::string& reason) {
    std::string aside;
    int to = -1;
    for (int n = 1; n <= 99 && to < 0; n++) {
        aside = path + ".bad" + (n > 1 ? "-" + std::to_string(n) : "");
        to = open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (to < 0 && errno != EEXIST)
            break;
    }
    if (to < 0) {
        reason = SystemReason(errno);
        return std::string();
    }
    bool copied = lseek(from, 0, SEEK_SET) == 0;
    char buffer[65536];
    ssize_t got = 0;
    while (copied && (got = read(from, buffer, sizeof buffer)) > 0)
        copied = write(to, buffer, size_t(got)) == got;
    copied = copied && got == 0 && fsync(to) == 0;
    reason = SystemReason(errno);
    if (close(to) != 0 || !copied) {
        unlink(aside.c_str());
        return std::string();
    }
    return aside;
}

void loadHighScores() {
    std::string path = highScoresPath();
    clearHighScores();
    game.leaveScoresFileAsIs = false;
    if (path.empty())
        return;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 && errno == ENOENT)
        return; // no file yet: an empty table, silently
    std::string reason = wobplatform::UnreadableFileReason(path);
    int descriptor = -1;
    if (reason.empty()) {
        descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            reason = SystemReason(errno);
    }
    FILE* file = descriptor >= 0 ? fdopen(descriptor, "rb") : nullptr;
    if (!reason.empty() || !file || fstat(descriptor, &info) != 0) {
        if (reason.empty())
            reason = SystemReason(errno);
        fprintf(stderr,
                "Warning: unable to read the high scores file %s: %s. It is left as it is, and "
                "this run's high scores are not saved.\n",
                QuotedText(path).c_str(), reason.c_str());
        if (file)
            fclose(file);
        else if (descriptor >= 0)
            close(descriptor);
        game.leaveScoresFileAsIs = true;
        return;
    }

    if (!readRecords(file, info.st_size, path)) {
        fflush(file);
        std::string aside = copyAside(descriptor, path, reason);
        if (aside.empty()) {
            fprintf(stderr,
                    "Warning: high scores file %s did not load completely and cannot be copied "
                    "aside (%s). It is left as it is, and this run's high scores are not saved.\n",
                    QuotedText(path).c_str(), reason.c_str());
            game.leaveScoresFileAsIs = true;
        } else {
            fprintf(
                stderr,
                "Warning: high scores file %s did not load completely; all of it is kept in %s.\n",
                QuotedText(path).c_str(), QuotedText(aside).c_str());
        }
    }
    fclose(file);
}

static std::string tableBytes() {
    std::string bytes;
    for (const HighScoreEntry& entry : highScores) {
        size_t length = strlen(entry.first);
        appendInt32(bytes, static_cast<int32_t>(length));
        bytes.append(entry.first, length);
        appendInt32(bytes, entry.second.second);
        appendInt32(bytes, entry.second.first);
    }
    return bytes;
}

// The file a chain of symbolic links ends at (the path itself when it is
// not a link, or is missing).
static std::string linkTarget(std::string path) {
    for (int hops = 0; hops < 40; hops++) {
        char target[4096];
        ssize_t length = readlink(path.c_str(), target, sizeof target);
        if (length <= 0 || length == ssize_t(sizeof target))
            break;
        std::string next(target, size_t(length));
        size_t slash = path.rfind('/');
        if (next[0] != '/' && slash != std::string::npos)
            next = path.substr(0, slash + 1) + next;
        path = next;
    }
    return path;
}

static bool writeAll(int descriptor, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += size_t(wrote);
    }
    return true;
}

// A temporary file of a save is "NAME.XXXXXX", locked while its save runs: one
// that nobody holds locked was left by a save that was killed.
static bool isTemporaryName(const char* entry, const std::string& base) {
    if (strncmp(entry, base.c_str(), base.size()) != 0 || entry[base.size()] != '.')
        return false;
    const char* tail = entry + base.size() + 1;
    for (int i = 0; i < 6; i++)
        if (!isalnum(static_cast<unsigned char>(tail[i])))
            return false;
    return tail[6] == '\0';
}

static void removeStaleTemporaries(const std::string& directory, const std::string& base) {
    DIR* listing = opendir(directory.c_str());
    if (!listing)
        return;
    while (const dirent* entry = readdir(listing)) {
        if (!isTemporaryName(entry->d_name, base))
            continue;
        std::string name = directory + "/" + entry->d_name;
        int descriptor = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        struct stat info;
        if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid() &&
            flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            unlink(name.c_str());
        close(descriptor);
    }
    closedir(listing);
}

// Writes `bytes` into a new file beside `target` and renames it over
// `target`. 0 on success, else the error; `noTemporary` tells that the new
// file could not even be made.
static int saveBeside(const std::string& target, const std::string& bytes, bool& noTemporary) {
    size_t slash = target.rfind('/');
    std::string directory = slash == std::string::npos ? "." : target.substr(0, slash);
    removeStaleTemporaries(directory, target.substr(slash + 1));

    std::string temporary;
    int descriptor = -1;
    for (int tries = 0; tries < 3 && descriptor < 0; tries++) {
        temporary = target + ".XXXXXX";
        descriptor = mkostemp(&temporary[0], O_CLOEXEC);
        if (descriptor < 0)
            break;
        // Locked at once; one removed as stale before the lock is made again.
        struct stat info;
        if (flock(descriptor, LOCK_EX) != 0 || fstat(descriptor, &info) != 0 ||
            info.st_nlink == 0) {
            close(descriptor);
            descriptor = -1;
        }
    }
    noTemporary = descriptor < 0;
    if (descriptor < 0)
        return errno;
    // The old file's permissions stay; a new one is readable by others.
    struct stat old;
    mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, stat(target.c_str(), &old) == 0 ? old.st_mode & 07777 : 0644 & ~mask);

    int error = 0;
    if (!writeAll(descriptor, bytes) || fsync(descriptor) != 0)
        error = errno;
    if (close(descriptor) != 0 && !error)
        error = errno;
    if (!error && rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error)
        unlink(temporary.c_str());
    return error;
}

// Overwrites `target` with `bytes`, checking every step; on a failed write
// the old bytes are written back. 0 on success, else the error.
static int saveInPlace(const std::string& target, const std::string& bytes) {
    int descriptor = open(target.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return errno;
    std::string old;
    char buffer[65536];
    ssize_t got;
    while ((got = read(descriptor, buffer, sizeof buffer)) > 0)
        old.append(buffer, size_t(got));
    int error = 0;
    if (got < 0 || lseek(descriptor, 0, SEEK_SET) != 0 || !writeAll(descriptor, bytes) ||
        ftruncate(descriptor, off_t(bytes.size())) != 0 || fsync(descriptor) != 0) {
        error = errno;
        bool restored = got >= 0 && lseek(descriptor, 0, SEEK_SET) == 0 &&
                        writeAll(descriptor, old) && ftruncate(descriptor, off_t(old.size())) == 0;
        if (!restored)
            fprintf(stderr, "The high scores in %s could not be put back as they were.\n",
                    QuotedText(target).c_str());
    }
    if (close(descriptor) != 0 && !error)
        error = errno;
    return error;
}

void saveHighScores() {
    std::string path = highScoresPath();
    if (path.empty())
        return;
    if (game.leaveScoresFileAsIs) {
        fprintf(stderr, "High scores are not saved: %s is left as it was found.\n",
                QuotedText(path).c_str());
        return;
    }
    std::string target = linkTarget(path);
    std::string bytes = tableBytes();
    bool noTemporary = false;
    int error = saveBeside(target, bytes, noTemporary);
    if (error && noTemporary)
        error = saveInPlace(target, bytes);
    if (error)
        fprintf(stderr, "Unable to save high scores, error #%d. Writing %s: %s.\n", error,
                QuotedText(target).c_str(), SystemReason(error).c_str());
}

bool addHighScore(const char* name, int difficulty, int score) {
    size_t insertAt = highScores.size();
    int count = 0;
    for (size_t i = 0; i < highScores.size(); i++) {
        if (highScores[i].second.first != difficulty)
            continue;
        count++;
        if (highScores[i].second.second < score) {
            insertAt = i;
            break;
        }
        if (count >= maxEntriesPerDifficulty)
            return false;
    }
    if (!name)
        return true;

    char* copy = strdup(name);
    if (!copy)
        return false;
    highScores.insert(highScores.begin() + insertAt,
                      HighScoreEntry(copy, std::make_pair(difficulty, score)));
    count = 0;
    for (size_t i = 0; i < highScores.size();) {
        if (highScores[i].second.first == difficulty && ++count > maxEntriesPerDifficulty) {
            free(highScores[i].first);
            highScores.erase(highScores.begin() + i);
        } else {
            i++;
        }
    }
    return true;
}
