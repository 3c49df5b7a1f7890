// The high-score table and its file, ".zelvane" in the home directory.
//
// The file is a sequence of records to its end, no header: name length,
// name bytes (no terminator), score, difficulty; integers 32-bit two's
// complement, most significant byte first. Loading keeps every record read
// before a corrupt one. Saving writes a new file beside the old one and
// renames it over the old one only when every write succeeded, so a failed
// save never loses the table already on disk.

#include "Zelvane.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

static const int maxEntriesPerDifficulty = 10;

// The file's path, or an empty string when there is no home directory: HOME
// first, then the password database. Without either, saying so once.
static std::string highScoresPath() {
    const char* home = getenv("HOME");
    if (!home || !*home) {
        const passwd* entry = getpwuid(getuid());
        home = entry ? entry->pw_dir : nullptr;
    }
    if (!home || !*home) {
        static bool told = false;
        if (!told)
            fprintf(stderr, "Unable to find the home directory; high scores are not kept.\n");
        told = true;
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

static bool writeInt32(FILE* file, int32_t value) {
    uint32_t bits = static_cast<uint32_t>(value);
    unsigned char bytes[4] = {
        static_cast<unsigned char>(bits >> 24), static_cast<unsigned char>(bits >> 16),
        static_cast<unsigned char>(bits >> 8), static_cast<unsigned char>(bits)};
    return fwrite(bytes, 1, 4, file) == 4;
}

static void clearHighScores() {
    for (HighScoreEntry& entry : highScores)
        free(entry.first);
    highScores.clear();
}

void loadHighScores() {
    std::string path = highScoresPath();
    clearHighScores();
    if (path.empty())
        return;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return;
    struct stat info;
    long long left = fstat(fileno(file), &info) == 0 ? info.st_size : 0;

    int32_t length, score, difficulty;
    while (readInt32(file, length)) {
        left -= 4;
        // A length beyond what is left of the file cannot be a name, and
        // nothing is allocated for it.
        if (length < 0 || length > left) {
            fprintf(stderr, "Warning: high scores file is corrupt (invalid name length, %d).\n",
                    length);
            break;
        }
        // A last record cut short is dropped.
        if (static_cast<long long>(length) + 8 > left)
            break;
        char* name = static_cast<char*>(malloc(length + 1));
        if (!name || fread(name, 1, length, file) != static_cast<size_t>(length) ||
            !readInt32(file, score) || !readInt32(file, difficulty)) {
            free(name);
            break;
        }
        name[length] = '\0';
        left -= length + 8;
        if (score < 0) {
            fprintf(stderr, "Warning: high scores file is corrupt (invalid score, %d).\n", score);
            free(name);
            break;
        }
        if (difficulty < 0 || difficulty > 4)
            fprintf(stderr,
                    "Warning: high scores file is corrupt (invalid difficulty level, %d).\n",
                    difficulty);
        highScores.push_back(HighScoreEntry(name, std::make_pair(int(difficulty), int(score))));
    }
    fclose(file);
}

static bool writeHighScores(FILE* file) {
    for (const HighScoreEntry& entry : highScores) {
        size_t length = strlen(entry.first);
        if (!writeInt32(file, static_cast<int32_t>(length)) ||
            fwrite(entry.first, 1, length, file) != length ||
            !writeInt32(file, entry.second.second) || !writeInt32(file, entry.second.first))
            return false;
    }
    return fflush(file) == 0 && fsync(fileno(file)) == 0;
}

void saveHighScores() {
    std::string path = highScoresPath();
    if (path.empty())
        return;
    std::string temporary = path + ".XXXXXX";
    int descriptor = mkstemp(&temporary[0]);
    if (descriptor < 0) {
        fprintf(stderr, "Unable to save high scores, error #%d.\n", errno);
        return;
    }
    // mkstemp makes the file private; the table is readable by others.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0644 & ~mask);

    FILE* file = fdopen(descriptor, "wb");
    bool written = file && writeHighScores(file);
    int error = errno;
    if (file) {
        if (fclose(file) != 0 && written) {
            written = false;
            error = errno;
        }
    } else {
        close(descriptor);
    }
    if (written && rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(temporary.c_str());
        fprintf(stderr, "Unable to save high scores, error #%d.\n", error);
    }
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
