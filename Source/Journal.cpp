// The journal's format: reading it back line by line, the digest of the
// world and of the data files. Writing is in Replay.cpp, beside playback.

#include "Source/Journal.h"

#include "Source/GameInternal.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>

bool WorldDigest::operator==(const WorldDigest& o) const {
    return tick == o.tick && level == o.level && enemies == o.enemies && score[0] == o.score[0] &&
           score[1] == o.score[1] && lives[0] == o.lives[0] && lives[1] == o.lives[1];
}

std::string describeDigest(const WorldDigest& d) {
    char text[160];
    snprintf(text, sizeof text, "level %d, %d enemies, scores %d and %d, lives %d and %d", d.level,
             d.enemies, d.score[0], d.score[1], d.lives[0], d.lives[1]);
    return text;
}

WorldDigest currentWorldDigest(long tick) {
    WorldDigest d;
    d.tick = tick;
    d.level = currentLevelIndex;
    // Until the grid is laid out, the array still holds the last level's.
    if (enemies && GameState != Initialising)
        for (int i = 0; i < currentLevel.rowCount * currentLevel.columnCount; i++)
            d.enemies += enemies[i].hitPoints > 0;
    for (int i = 0; i < playerCount && i < 2 && players; i++) {
        d.score[i] = players[i].score;
        d.lives[i] = players[i].lives;
    }
    return d;
}

bool DigestTracker::due() {
    bool over = GameState == GameOver;
    bool changed = !started || level != currentLevelIndex || over != wasOver;
    started = true;
    level = currentLevelIndex;
    wasOver = over;
    return changed;
}

namespace {

uint64_t fnv1a(uint64_t hash, const char* bytes, size_t n) {
    for (size_t i = 0; i < n; i++) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::vector<std::string> fileNames(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool fail(std::string& error, int line, const char* what) {
    error = "line " + std::to_string(line) + ": " + what;
    return false;
}

} // namespace

std::string dataDigest(const std::string& root) {
    uint64_t hash = 14695981039346656037ull;
    for (const char* sub : {"Levels", "Enemies", "Shots"}) {
        std::string dir = root + "/" + sub;
        for (const std::string& name : fileNames(dir)) {
            std::ifstream file(dir + "/" + name, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
            std::string label = std::string(sub) + "/" + name;
            hash = fnv1a(hash, label.c_str(), label.size() + 1);
            hash = fnv1a(hash, bytes.data(), bytes.size());
        }
    }
    char text[17];
    snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

bool readJournal(std::istream& input, Journal& journal, std::string& error) {
    journal = Journal();
    std::string line;
    int number = 0;
    if (!std::getline(input, line) || line.compare(0, 16, "zelvane-journal ") != 0) {
        error = "not a zelvane journal (no \"zelvane-journal\" first line)";
        return false;
    }
    number = 1;
    char* end = nullptr;
    long version = strtol(line.c_str() + 16, &end, 10);
    if (*end != 0 || version < oldestJournalFormatVersion || version > journalFormatVersion) {
        error = "journal format version " + line.substr(16) + ", this game reads versions " +
                std::to_string(oldestJournalFormatVersion) + " to " +
                std::to_string(journalFormatVersion);
        return false;
    }
    journal.formatVersion = static_cast<int>(version);
    const std::string kinds = version >= 2 ? "kubrmpq" : "kubrm";
    bool inEvents = false, haveSeed = false, haveData = false;
    long lastTick = 0;
    while (std::getline(input, line)) {
        number++;
        if (journal.endTick >= 0)
            return fail(error, number, "text after the end line");
        std::istringstream fields(line);
        std::string word;
        fields >> word;
        if (!inEvents) {
            std::string rest;
            std::getline(fields >> std::ws, rest);
            if (word == "game")
                journal.gameVersion = rest;
            else if (word == "data" && rest.size() == 16)
                journal.dataDigest = rest, haveData = true;
            else if (word == "seed") {
                unsigned long seed = strtoul(rest.c_str(), &end, 10);
                if (rest.empty() || *end != 0)
                    return fail(error, number, "the seed is not a number");
                journal.seed = seed;
                haveSeed = true;
            } else if (word == "demo" && rest.empty())
                journal.demo = true;
            else if (word == "layout" && (rest == "1" || rest == "2"))
                journal.layout = rest[0] - '0';
            else if (word == "keys")
                journal.keys = rest;
            else if (word == "score") {
                JournalScore s;
                std::istringstream f(rest);
                if (!(f >> s.difficulty >> s.score) || !std::getline(f >> std::ws, s.name) ||
                    s.name.size() > 40)
                    return fail(error, number, "a high score that does not read");
                journal.scores.push_back(s);
            } else if (word == "begin") {
                if (!haveSeed || !haveData)
                    return fail(error, number, "the header lacks its seed or data digest");
                inEvents = true;
            } else
                return fail(error, number, "an unknown header line");
            continue;
        }
        long tick = -1;
        if (!(fields >> tick) || tick < lastTick)
            return fail(error, number, "a tick that is missing or goes back");
        lastTick = tick;
        std::string x, y;
        if (word == "end") {
            journal.endTick = tick;
        } else if (word == "d") {
            WorldDigest d;
            d.tick = tick;
            if (!(fields >> d.level >> d.enemies >> d.score[0] >> d.lives[0] >> d.score[1] >>
                  d.lives[1]))
                return fail(error, number, "a world digest that does not read");
            journal.digests.push_back(d);
        } else if (word.size() == 1 && kinds.find(word[0]) != std::string::npos) {
            JournalEvent e;
            e.tick = tick;
            e.kind = word[0];
            bool ok = true;
            if (e.kind != 'm')
                ok = static_cast<bool>(fields >> e.code) && e.code >= -128 && e.code <= 255;
            if (ok && (e.kind == 'b' || e.kind == 'r' || e.kind == 'm')) {
                ok = static_cast<bool>(fields >> x >> y);
                char *xe = nullptr, *ye = nullptr;
                if (ok) {
                    e.x = strtod(x.c_str(), &xe);
                    e.y = strtod(y.c_str(), &ye);
                    ok = *xe == 0 && *ye == 0;
                }
            }
            if (!ok)
                return fail(error, number, "an input event that does not read");
            journal.events.push_back(e);
        } else
            return fail(error, number, "an unknown line");
        std::string extra;
        if (fields >> extra)
            return fail(error, number, "more fields than its kind has");
    }
    if (journal.endTick < 0) {
        error = "the journal is cut short (no end line)";
        return false;
    }
    return true;
}
