// The high-score table and its file, ".zelvane" in the home directory.
//
// The file is a sequence of records to its end, no header: name length,
// name bytes (no terminator), score, difficulty; integers 32-bit two's
// complement, most significant byte first.
//
// No run may lose scores already on disk, its own or another run's. Loading
// keeps every record read before a corrupt one; a file that did not load
// completely (a corrupt or cut record, a name cut to the prompt's length) is
// first copied aside beside itself, so that a save, which writes only what
// it read, loses none of its bytes. A file that cannot be read, or copied
// aside, is left as it is and this run's scores are not saved. Saving holds
// a lock beside the file (the target of a symbolic link) from reading it
// again, as another run may have saved since, through merging this run's new
// entries into it by the insertion rule, to writing: a new file beside the
// old one, renamed over it only when every write succeeded; where no file
// can be made beside it, in place, checking every write and putting the old
// bytes back when one fails. The save may run any number of times in a run.
//
// The save removes no file but the temporary one it made: that one's name
// and identity are written into the lock file while it exists, so that the
// next save, holding the lock, can tell one a killed save left behind from
// any other file, whatever its name and owner.

#include "Source/GameInternal.h"
#include "platform/files/files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

using wobplatform::QuotedText;
using wobplatform::SystemReason;

static const int maxEntriesPerDifficulty = 10;
// The longest name the name prompt lets a player type.
static const size_t maxNameLength = sizeof inputBuffer - 1;

namespace {

struct UnsavedScore {
    std::string name;
    int difficulty, score;
};

// What this run knows of the player's file beyond the table itself; each
// field's initial value is its start-up value (resetHighScoreFile).
struct ScoresFile {
    bool kept = false;      // this run keeps the player's table; keepPlayerScores
    bool leaveAsIs = false; // this run must not replace it; loadHighScores
    // The file as it was when copied aside for a fault: read unchanged
    // again, it is not copied again. readScoresFile.
    bool keptAside = false;
    struct stat keptAsideFile = {};
    // Entries this run added and has not saved yet, merged into the file as
    // it is when saving; addHighScore, saveHighScores.
    std::vector<UnsavedScore> unsaved;
    bool toldNoHomeDirectory = false; // said once that scores are not kept; highScoresPath
};

ScoresFile scoresFile;

} // namespace

void keepPlayerScores() {
    scoresFile.kept = true;
}

bool playerScoresKept() {
    return scoresFile.kept;
}

void resetHighScoreFile() {
    scoresFile = ScoresFile();
}

// The file's path, or an empty string when there is no home directory: HOME
// first, then the password database. Without either, saying so once.
static std::string highScoresPath() {
    const char* home = getenv("HOME");
    if (!home || !*home) {
        const passwd* entry = getpwuid(getuid());
        home = entry ? entry->pw_dir : nullptr;
    }
    if (!home || !*home) {
        if (!scoresFile.toldNoHomeDirectory)
            fprintf(stderr, "Unable to find the home directory; high scores are not kept.\n");
        scoresFile.toldNoHomeDirectory = true;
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

static void clearTable(std::vector<HighScoreEntry>& table) {
    for (HighScoreEntry& entry : table)
        free(entry.first);
    table.clear();
}

// Reads the records of `file` (of `size` bytes) into `table`. True when
// every byte was read into it unchanged. `quiet`: the faults were told
// already.
static bool readRecords(FILE* file, long long size, const std::string& path,
                        std::vector<HighScoreEntry>& table, bool quiet) {
    const std::string where = "In " + QuotedText(path);
    long long left = size;
    int32_t length, score, difficulty;
    while (left > 0) {
        long long at = size - left;
        bool cutShort = left < 4 || !readInt32(file, length) || (length >= 0 && left < 12);
        // A length beyond what is left of the file cannot be a name, and
        // nothing is allocated for it.
        if (!cutShort && (length < 0 || length > left - 12)) {
            if (!quiet)
                fprintf(
                    stderr,
                    "Warning: high scores file is corrupt (invalid name length, %d). %s at byte "
                    "%lld.\n",
                    length, where.c_str(), at);
            return false;
        }
        if (cutShort) {
            if (!quiet)
                fprintf(stderr,
                        "Warning: high scores file is corrupt (last record cut short). %s at byte "
                        "%lld.\n",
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
            if (!quiet)
                fprintf(
                    stderr,
                    "Warning: high scores file could not be read to its end. %s at byte %lld.\n",
                    where.c_str(), at);
            return false;
        }
        name[kept] = '\0';
        left -= 12 + length;
        if (score < 0) {
            if (!quiet)
                fprintf(
                    stderr,
                    "Warning: high scores file is corrupt (invalid score, %d). %s at byte %lld.\n",
                    score, where.c_str(), at);
            free(name);
            return false;
        }
        if ((difficulty < 0 || difficulty > 4) && !quiet)
            fprintf(stderr,
                    "Warning: high scores file is corrupt (invalid difficulty level, %d). %s at "
                    "byte %lld.\n",
                    difficulty, where.c_str(), at);
        table.push_back(HighScoreEntry(name, std::make_pair(int(difficulty), int(score))));
        // A name with a NUL byte would be saved shorter.
        if (kept < static_cast<size_t>(length) || strlen(name) < kept) {
            if (!quiet)
                fprintf(
                    stderr,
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

enum class FileRead {
    Missing,    // no file: an empty table
    Whole,      // every record read
    Kept,       // read up to a fault, all of it kept aside (now or before)
    Unreadable, // left as it is: reason says why
    NotKept,    // read up to a fault, and it could not be copied aside
};

static bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Reads the file at `path` as it is now into `table`. One that did not load
// completely is copied aside, once: read again unchanged (a save after the
// load), it is neither told of nor copied again.
static FileRead readScoresFile(const std::string& path, std::vector<HighScoreEntry>& table,
                               std::string& reason) {
    clearTable(table);
    struct stat info;
    if (stat(path.c_str(), &info) != 0 && errno == ENOENT)
        return FileRead::Missing;
    reason = wobplatform::UnreadableFileReason(path);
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
        if (file)
            fclose(file);
        else if (descriptor >= 0)
            close(descriptor);
        return FileRead::Unreadable;
    }
    const bool keptBefore = scoresFile.keptAside && sameFile(info, scoresFile.keptAsideFile);
    FileRead result = FileRead::Whole;
    if (!readRecords(file, info.st_size, path, table, keptBefore)) {
        result = FileRead::Kept;
        fflush(file);
        std::string aside = keptBefore ? std::string() : copyAside(descriptor, path, reason);
        if (!keptBefore && aside.empty()) {
            fprintf(stderr,
                    "Warning: high scores file %s did not load completely and cannot be copied "
                    "aside (%s). It is left as it is, and this run's high scores are not saved.\n",
                    QuotedText(path).c_str(), reason.c_str());
            result = FileRead::NotKept;
        } else if (!keptBefore) {
            fprintf(
                stderr,
                "Warning: high scores file %s did not load completely; all of it is kept in %s.\n",
                QuotedText(path).c_str(), QuotedText(aside).c_str());
            scoresFile.keptAside = true;
            scoresFile.keptAsideFile = info;
        }
    }
    fclose(file);
    return result;
}

void setHighScores(const std::vector<JournalScore>& scores) {
    clearTable(highScores);
    for (const JournalScore& s : scores)
        highScores.push_back(
            HighScoreEntry(strdup(s.name.c_str()), std::make_pair(s.difficulty, s.score)));
}

void loadHighScores() {
    std::string path = highScoresPath();
    clearTable(highScores);
    scoresFile.leaveAsIs = false;
    scoresFile.keptAside = false;
    scoresFile.unsaved.clear();
    if (path.empty())
        return;
    std::string reason;
    FileRead read = readScoresFile(path, highScores, reason);
    if (read == FileRead::Unreadable)
        fprintf(stderr,
                "Warning: unable to read the high scores file %s: %s. It is left as it is, and "
                "this run's high scores are not saved.\n",
                QuotedText(path).c_str(), reason.c_str());
    scoresFile.leaveAsIs = read == FileRead::Unreadable || read == FileRead::NotKept;
}

static std::string tableBytes(const std::vector<HighScoreEntry>& table) {
    std::string bytes;
    for (const HighScoreEntry& entry : table) {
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

// The lock of the save: "NAME.lock" beside the file, made once and never
// removed; where none can be made, the file itself (then saved in place).
struct SaveLock {
    int descriptor = -1;
    bool ofLockFile = false; // the lock file, which holds the temporary's mark
};

static bool openRegular(const std::string& path, int flags, SaveLock& lock) {
    lock.descriptor = open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat info;
    if (lock.descriptor >= 0 && (fstat(lock.descriptor, &info) != 0 || !S_ISREG(info.st_mode))) {
        close(lock.descriptor);
        lock.descriptor = -1;
    }
    return lock.descriptor >= 0;
}

// Waits for another run's save to end: saves take a moment, so a lock held
// for seconds is one of a run that was stopped, and is then waited for no
// longer (saying so).
static SaveLock lockScores(const std::string& target) {
    SaveLock lock;
    lock.ofLockFile = openRegular(target + ".lock", O_RDWR | O_CREAT, lock);
    if (!lock.ofLockFile && !openRegular(target, O_RDONLY, lock))
        return lock;
    const timespec pause = {0, 10 * 1000 * 1000};
    for (int waits = 0; flock(lock.descriptor, LOCK_EX | LOCK_NB) != 0; waits++) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        if (waits == 1000) {
            fprintf(stderr,
                    "Warning: another run of the game has held %s locked for 10 seconds; the high "
                    "scores are saved without waiting for it.\n",
                    QuotedText(target).c_str());
            break;
        }
        nanosleep(&pause, nullptr);
    }
    return lock;
}

static void unlockScores(SaveLock& lock) {
    if (lock.descriptor >= 0)
        close(lock.descriptor); // which lets the lock go
    lock.descriptor = -1;
}

// The temporary file of a save is "NAME.save-XXXXXX" beside the file; while
// it exists the lock file holds its mark, "zelvane-save DEVICE INODE BIRTH
// NAME": an inode number freed is soon given to another file, its birth time
// (where the file system keeps one, else 0.0) is that file's own.
#ifdef STATX_BTIME
static std::string identityOf(int directory, const char* path, int flags) {
    struct statx info;
    if (statx(directory, path, flags | AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &info) != 0)
        return std::string();
    bool born = info.stx_mask & STATX_BTIME;
    return std::to_string(makedev(info.stx_dev_major, info.stx_dev_minor)) + " " +
           std::to_string(info.stx_ino) + " " + std::to_string(born ? info.stx_btime.tv_sec : 0) +
           "." + std::to_string(born ? info.stx_btime.tv_nsec : 0);
}
#else
// A C library without statx (the browser's): no birth time to tell by.
static std::string identityOf(int directory, const char* path, int flags) {
    struct stat info;
    if (fstatat(directory, path, &info, flags | AT_SYMLINK_NOFOLLOW) != 0)
        return std::string();
    return std::to_string(info.st_dev) + " " + std::to_string(info.st_ino) + " 0.0";
}
#endif

// False when the mark could not be written: the temporary of a save that is
// then killed is left where it is, never removed.
static bool setMark(const SaveLock& lock, const std::string& mark) {
    return lock.ofLockFile &&
           pwrite(lock.descriptor, mark.data(), mark.size(), 0) == ssize_t(mark.size()) &&
           ftruncate(lock.descriptor, off_t(mark.size())) == 0;
}

// Removes the temporary file the mark names when it is still that file (a
// regular file of the save's name, of this user, the same identity): left by
// a save that was killed, as the lock is ours now.
static void removeMarkedTemporary(const SaveLock& lock, const std::string& directory,
                                  const std::string& base) {
    if (!lock.ofLockFile)
        return;
    char text[512];
    ssize_t got = pread(lock.descriptor, text, sizeof text - 1, 0);
    if (got <= 0)
        return;
    std::string mark(text, size_t(got));
    const std::string head = "zelvane-save ";
    size_t nameAt = 0;
    for (int spaces = 0; spaces < 4 && nameAt != std::string::npos; spaces++)
        nameAt = mark.find(' ', nameAt + 1);
    if (mark.compare(0, head.size(), head) != 0 || nameAt == std::string::npos ||
        mark.back() != '\n')
        return;
    const std::string identity = mark.substr(head.size(), nameAt - head.size());
    const std::string name = mark.substr(nameAt + 1, mark.size() - nameAt - 2);
    const std::string prefix = base + ".save-";
    bool saveName = name.size() == prefix.size() + 6 &&
                    name.compare(0, prefix.size(), prefix) == 0 &&
                    std::all_of(name.begin() + long(prefix.size()), name.end(),
                                [](char c) { return isalnum(static_cast<unsigned char>(c)); });
    std::string path = directory + "/" + name;
    struct stat info;
    if (saveName && lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == geteuid() && identityOf(AT_FDCWD, path.c_str(), 0) == identity)
        unlink(path.c_str());
    setMark(lock, std::string());
}

// Writes `bytes` into a new file beside `target` and renames it over
// `target`. 0 on success, else the error; `noTemporary` tells that the new
// file could not even be made.
static int saveBeside(const std::string& target, const std::string& bytes, const SaveLock& lock,
                      bool& noTemporary) {
    size_t slash = target.rfind('/');
    std::string directory = slash == std::string::npos ? "." : target.substr(0, slash);
    std::string base = target.substr(slash + 1);
    removeMarkedTemporary(lock, directory, base);

    std::string temporary = target + ".save-XXXXXX";
    int descriptor = mkostemp(&temporary[0], O_CLOEXEC);
    noTemporary = descriptor < 0;
    if (descriptor < 0)
        return errno;
    std::string identity = identityOf(descriptor, "", AT_EMPTY_PATH);
    if (!identity.empty())
        setMark(lock, "zelvane-save " + identity + " " + temporary.substr(slash + 1) + "\n");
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
    setMark(lock, std::string());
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

// Inserts (name, difficulty, score) into `table` by the insertion rule;
// false when the score does not enter it. A null name only asks.
static bool insertScore(std::vector<HighScoreEntry>& table, const char* name, int difficulty,
                        int score) {
    size_t insertAt = table.size();
    int count = 0;
    for (size_t i = 0; i < table.size(); i++) {
        if (table[i].second.first != difficulty)
            continue;
        count++;
        if (table[i].second.second < score) {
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
    table.insert(table.begin() + long(insertAt),
                 HighScoreEntry(copy, std::make_pair(difficulty, score)));
    count = 0;
    for (size_t i = 0; i < table.size();) {
        if (table[i].second.first == difficulty && ++count > maxEntriesPerDifficulty) {
            free(table[i].first);
            table.erase(table.begin() + long(i));
        } else {
            i++;
        }
    }
    return true;
}

void saveHighScores() {
    std::string path = highScoresPath();
    // A journal's table is its own, never the player's.
    if (path.empty() || journalPlaying())
        return;
    if (scoresFile.leaveAsIs) {
        fprintf(stderr, "High scores are not saved: %s is left as it was found.\n",
                QuotedText(path).c_str());
        return;
    }
    std::string target = linkTarget(path);
    SaveLock lock = lockScores(target);
    // The file as it is now, with what other runs saved since the load.
    std::vector<HighScoreEntry> table;
    std::string reason;
    FileRead read = readScoresFile(path, table, reason);
    if (read == FileRead::Unreadable || read == FileRead::NotKept) {
        if (read == FileRead::Unreadable)
            fprintf(stderr,
                    "Unable to save high scores: the file %s cannot be read now (%s); it is left "
                    "as it is.\n",
                    QuotedText(path).c_str(), reason.c_str());
        unlockScores(lock);
        clearTable(table);
        return;
    }
    for (const UnsavedScore& entry : scoresFile.unsaved)
        insertScore(table, entry.name.c_str(), entry.difficulty, entry.score);
    std::string bytes = tableBytes(table);
    bool noTemporary = false;
    int error = saveBeside(target, bytes, lock, noTemporary);
    if (error && noTemporary)
        error = saveInPlace(target, bytes);
    unlockScores(lock);
    if (error) {
        fprintf(stderr, "Unable to save high scores, error #%d. Writing %s: %s.\n", error,
                QuotedText(target).c_str(), SystemReason(error).c_str());
        clearTable(table);
        return;
    }
    // Saved: the table shown is the file's now, other runs' scores included.
    scoresFile.unsaved.clear();
    clearTable(highScores);
    highScores.swap(table);
}

bool addHighScore(const char* name, int difficulty, int score) {
    if (!insertScore(highScores, name, difficulty, score))
        return false;
    if (name)
        scoresFile.unsaved.push_back(UnsavedScore{name, difficulty, score});
    return true;
}
