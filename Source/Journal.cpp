// The journal's format: reading it back line by line, the digest of the
// world and of the data files. Writing is in Replay.cpp, beside playback.

#include "Source/Journal.h"

#include "Source/GameInternal.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <dirent.h>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/files.h"

// Turns a journal's text back into a Journal, and computes the digests by which the world and the
// data files are compared. readJournal takes lines one at a time from readLine: header lines up to
// "begin", then lines stamped with ticks that may not go back, until the end line or the first
// line it refuses. dataDigest carries one running hash through three data folders, so the order of
// files is part of the result. currentWorldDigest samples the game's globals, and DigestTracker
// remembers what it last saw to tell when level or game-over state has changed.
bool WorldDigest::operator==(const WorldDigest& o) const {
    // The tick counts too: the same world digested at two different ticks compares unequal.
    return tick == o.tick && level == o.level && enemies == o.enemies && score[0] == o.score[0] &&
           score[1] == o.score[1] && lives[0] == o.lives[0] && lives[1] == o.lives[1];
}

std::string describeDigest(const WorldDigest& d) {
    char text[160];
    // The fixed text takes 43 characters and six 32-bit numbers at most 11 each, 109 in all, so
    // nothing is cut.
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
    // A digest has room for two players. With fewer, or none allocated, the remaining scores and
    // lives stay 0.
    for (int i = 0; i < playerCount && i < 2 && players; i++) {
        d.score[i] = players[i].score;
        d.lives[i] = players[i].lives;
    }
    return d;
}

// Asking changes the answer: each call stores the state it saw, so a second call in the same state
// gives false. Call it once per check and act on the result.
bool DigestTracker::due() {
    bool over = GameState == GameOver;
    bool changed = !started || level != currentLevelIndex || over != wasOver;
    started = true;
    level = currentLevelIndex;
    wasOver = over;
    return changed;
}

namespace {

// 64-bit FNV-1a. The running hash is passed in and returned, so hashing a file in pieces gives the
// same value as hashing it whole, wherever the pieces divide.
uint64_t fnv1a(uint64_t hash, const char* bytes, size_t n) {
    for (size_t i = 0; i < n; i++) {
        // Without the cast, a byte from 0x80 on would be sign-extended where char is signed, and
        // would flip the upper bits of the hash as well.
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The entries of dir not starting with a dot, sorted.
std::vector<std::string> fileNames(const std::string& dir) {
    // A folder that cannot be opened gives an empty list, the same as an empty folder.
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(d);
    }
    // readdir gives entries in whatever order the file system keeps them; unsorted, equal folders
    // could give different digests on two machines.
    std::sort(names.begin(), names.end());
    return names;
}

// Hashes the label and the bytes of every regular file below dir, sub-folders
// (to a depth that no link loop passes) in their place in the sorted order.
// Opened without waiting, read in pieces: a FIFO swapped in after the check
// or a file of any size hold nothing up.
uint64_t digestFolder(uint64_t hash, const std::string& dir, const std::string& label, int depth) {
    for (const std::string& name : fileNames(dir)) {
        std::string path = dir + "/" + name, entryLabel = label + "/" + name;
        struct stat info;
        if (stat(path.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            // The top folder is depth 0, so folders nested up to eight levels below it are read
            // and deeper ones are left out.
            if (depth < 8)
                hash = digestFolder(hash, path, entryLabel, depth + 1);
            continue;
        }
        if (!S_ISREG(info.st_mode))
            continue;
        int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (file < 0)
            continue;
        if (fstat(file, &info) == 0 && S_ISREG(info.st_mode)) {
            // The label starts at the data sub-folder, not at root, so the digest does not depend
            // on where the data lies. The + 1 hashes the terminating zero too, which keeps the
            // name apart from the contents: "ab" holding "c" differs from "a" holding "bc".
            hash = fnv1a(hash, entryLabel.c_str(), entryLabel.size() + 1);
            char bytes[65536];
            ssize_t got;
            while ((got = read(file, bytes, sizeof bytes)) > 0)
                hash = fnv1a(hash, bytes, size_t(got));
        }
        close(file);
    }
    return hash;
}

// Returns false so that readJournal can set the reason and leave in one statement.
bool fail(std::string& error, int line, const char* what) {
    error = "line " + std::to_string(line) + ": " + what;
    return false;
}

} // namespace

std::string dataDigest(const std::string& root) {
    // The standard FNV-1a starting value. Changing it, or the order of the folders below, changes
    // the digest of unchanged data.
    uint64_t hash = 14695981039346656037ull;
    for (const char* sub : {"Levels", "Enemies", "Shots"})
        hash = digestFolder(hash, root + "/" + sub, sub, 0);
    // 16 digits and the terminating zero. Leading zeros are kept because readJournal accepts a
    // data line only with exactly 16 characters.
    char text[17];
    snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

std::string journalName(const std::string& name) {
    // The quotes also preserve blanks at the start of a name, which readJournal would otherwise
    // skip along with the separator before it.
    return "\"" + wobplatform::EscapedText(name, std::string::npos) + "\"";
}

// Undoes journalName. On false, name may hold the part decoded so far, so the caller has to
// replace it, as readJournal does with the raw text.
bool nameFromJournal(const std::string& text, std::string& name) {
    name.clear();
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return false;
    for (size_t i = 1; i + 1 < text.size(); i++) {
        char c = text[i];
        if (c == '"')
            return false;
        if (c != '\\') {
            name += c;
            continue;
        }
        // A backslash right before the closing quote has nothing to escape: in a text of three
        // characters, quote, backslash, quote, i is 1 and 1 + 2 reaches the size.
        if (i + 2 >= text.size())
            return false;
        c = text[++i];
        if (c == '"' || c == '\\') {
            name += c;
        } else if (c == 'x' && i + 3 < text.size() && isxdigit((unsigned char)text[i + 1]) &&
                   isxdigit((unsigned char)text[i + 2])) {
            // For \x41 the two digits give 65, the letter A. i then moves past them, and the
            // loop's own step goes on to the next character.
            name += static_cast<char>(strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

namespace {

// One line of at most journalMaxLineBytes into line, without its line break;
// false at the end of the input. whole tells whether the line ended with a
// line break, tooLong whether it was cut (the rest of it is left unread).
bool readLine(std::istream& input, std::string& line, bool& whole, bool& tooLong) {
    line.clear();
    whole = tooLong = false;
    std::streambuf* buffer = input.rdbuf();
    for (;;) {
        // Reading from the buffer leaves the stream's eof and fail flags alone, so the return
        // value is the only sign that the input has ended.
        int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof())
            return !line.empty();
        if (c == '\n') {
            whole = true;
            return true;
        }
        // Tested before appending: a line of exactly journalMaxLineBytes followed by its line
        // break still passes, and one more byte makes it too long.
        if (static_cast<long>(line.size()) >= journalMaxLineBytes) {
            tooLong = true;
            return true;
        }
        line += static_cast<char>(c);
    }
}

} // namespace

bool readJournal(std::istream& input, Journal& journal, std::string& error) {
    // Drops whatever an earlier read left, so fields without a line in this journal have their
    // defaults.
    journal = Journal();
    std::string line;
    long number = 0;
    bool whole = false, tooLong = false;
    if (!readLine(input, line, whole, tooLong) || line.compare(0, 16, "zelvane-journal ") != 0) {
        error = "not a zelvane journal (no \"zelvane-journal\" first line)";
        return false;
    }
    number = 1;
    char* end = nullptr;
    long version = strtol(line.c_str() + 16, &end, 10);
    // With no number after the space, strtol gives 0 and end rests on the terminating zero; the
    // range test then refuses it.
    if (*end != 0 || version < oldestJournalFormatVersion || version > journalFormatVersion) {
        error = "journal format version " + line.substr(16) + ", this game reads versions " +
                std::to_string(oldestJournalFormatVersion) + " to " +
                std::to_string(journalFormatVersion);
        return false;
    }
    journal.formatVersion = static_cast<int>(version);
    // 'a' (a player's aim, of a network game) came with no new format: an
    // older game refuses a journal with one as an unknown line.
    const std::string kinds = version >= 2 ? "kubrmpqa" : "kubrm";
    bool inEvents = false, haveSeed = false, haveData = false;
    long lastTick = 0;
    while (readLine(input, line, whole, tooLong)) {
        number++;
        if (journal.endTick >= 0)
            return fail(error, number, "text after the end line");
        // Has to come before the test for a whole line: a cut line is not whole either, and would
        // pass for the end of a killed recording instead of an error.
        if (tooLong)
            return fail(error, number, "a line longer than a journal's lines may be");
        if (number > journalMaxLines)
            return fail(error, number, "more lines than a journal may hold");
        // A recording killed in the middle of writing leaves its last line
        // without a line break: what was not written whole is not read.
        if (!whole)
            break;
        std::istringstream fields(line);
        std::string word;
        fields >> word;
        if (!inEvents) {
            std::string rest;
            // Takes the rest of the line with its inner blanks. It stays empty when nothing
            // follows the word, which "demo" requires.
            std::getline(fields >> std::ws, rest);
            if (word == "game")
                journal.gameVersion = rest;
            else if (word == "data" && rest.size() == 16)
                journal.dataDigest = rest, haveData = true;
            else if (word == "seed") {
                unsigned long seed = strtoul(rest.c_str(), &end, 10);
                // An empty text needs its own test, since strtoul would stop at once on the
                // terminating zero and look successful.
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
                std::string text;
                if (!(f >> s.difficulty >> s.score) || !std::getline(f >> std::ws, text))
                    return fail(error, number, "a high score that does not read");
                // Journals before quoted names hold the name raw.
                if (!nameFromJournal(text, s.name))
                    s.name = text;
                // Measured after unescaping, so escapes do not count against the length. A name
                // has to leave room for the terminating zero in inputBuffer, as names typed at the
                // prompt do.
                if (s.name.size() >= sizeof inputBuffer)
                    return fail(error, number, "a high score with a name longer than names are");
                journal.scores.push_back(s);
            } else if (word == "begin") {
                // Only the seed and the data digest are required; the other header lines may be
                // absent.
                if (!haveSeed || !haveData)
                    return fail(error, number, "the header lacks its seed or data digest");
                inEvents = true;
            } else
                return fail(error, number, "an unknown header line");
            continue;
        }
        long tick = -1;
        // Equal ticks are allowed, since several events can come before the same tick. As lastTick
        // starts at 0, negative ticks are refused here too, which lets endTick below 0 mean that
        // no end line was read.
        if (!(fields >> tick) || tick < lastTick)
            return fail(error, number, "a tick that is missing or goes back");
        if (tick > journalMaxTicks)
            return fail(error, number, "a tick beyond the most a journal holds (a day of play)");
        lastTick = tick;
        std::string x, y;
        if (word == "end") {
            journal.endTick = tick;
        } else if (word == "d") {
            WorldDigest d;
            d.tick = tick;
            // Score and lives come player by player: "d 100 2 14 500 3 200 1" is level 2 with 14
            // enemies, scores 500 and 200, lives 3 and 1.
            if (!(fields >> d.level >> d.enemies >> d.score[0] >> d.lives[0] >> d.score[1] >>
                  d.lives[1]))
                return fail(error, number, "a world digest that does not read");
            journal.digests.push_back(d);
        } else if (word == "h" && version >= 3) {
            // Each part's hash, or "=" for the same as in the line before.
            TickHashes h;
            h.tick = tick;
            for (int part = 0; part < journalHashedParts; part++) {
                std::string hex;
                char* hexEnd = nullptr;
                if (!(fields >> hex))
                    return fail(error, number, "a line of hashes that does not read");
                // The line before is stored with its values filled in, so "=" can repeat over many
                // lines. On the first line of hashes it has nothing to refer to and fails the
                // length test below.
                if (hex == "=" && !journal.hashes.empty()) {
                    h.part[part] = journal.hashes.back().part[part];
                    continue;
                }
                unsigned long value = strtoul(hex.c_str(), &hexEnd, 16);
                if (hex.size() != 8 || *hexEnd != 0)
                    return fail(error, number, "a line of hashes that does not read");
                h.part[part] = static_cast<uint32_t>(value);
            }
            // Stricter than the general tick rule: here an equal tick is refused as well.
            if (!journal.hashes.empty() && journal.hashes.back().tick >= tick)
                return fail(error, number, "two lines of hashes for one tick");
            journal.hashes.push_back(h);
        } else if (word.size() == 1 && kinds.find(word[0]) != std::string::npos) {
            JournalEvent e;
            e.tick = tick;
            e.kind = word[0];
            bool ok = true;
            // Codes may be written as signed or unsigned characters, so both ranges pass; keys
            // from 0x80 on are negative where char is signed. A mouse move carries no code and
            // keeps 0.
            if (e.kind != 'm')
                ok = static_cast<bool>(fields >> e.code) && e.code >= -128 && e.code <= 255;
            if (ok && e.kind == 'a')
                ok = e.code == 0 || e.code == 1; // the player
            if (ok && (e.kind == 'b' || e.kind == 'r' || e.kind == 'm' || e.kind == 'a')) {
                // Read as words first, so that strtod has to use up each one: "12px" is refused
                // instead of being split into a number and a leftover.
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
        // The branches above that accept a line come through here, so "m 10 3 4 5" is refused for
        // its fifth field.
        std::string extra;
        if (fields >> extra)
            return fail(error, number, "more fields than its kind has");
    }
    if (journal.endTick < 0) {
        if (!inEvents) {
            error = "the journal is cut short in its header (no begin line)";
            return false;
        }
        // The result is false, yet the journal is filled and usable; cutShort is what tells this
        // case from a refused journal. If the last whole line is at tick 500, endTick becomes 500
        // whatever the broken line after it held.
        journal.cutShort = true;
        journal.endTick = lastTick;
        error = "the journal is cut short at tick " + std::to_string(lastTick) + " (no end line)";
        return false;
    }
    return true;
}
