// The player's own keys and volumes, from the text file
// $XDG_CONFIG_HOME/zelvane/keys (~/.config/zelvane/keys when the variable is
// unset or empty). Without the file the default bindings stand and no
// volume is touched. A line is an action and a key, or a volume and a
// number from 0 to 1:
//
//     # AZERTY: z q s d for player one
//     player-one-up     z
//     player-one-left   q
//     music-volume      0.5
//
// The first line that binds an action takes its default letter away (the
// arrows stay unless a line names them); later lines for the same action
// add keys. A key is one character (a letter in either case stands for
// both) or a name: tab, space, return, up, down, left, right, page-up,
// page-down, home, end, insert, f1 to f12. The game has the library deliver
// the special keys apart from the characters, so binding one binds no
// letter. "#" starts a comment. A line that
// does not read is reported with the file's name and the line's number and
// skipped; the line is shown escaped and cut, and a line longer than
// longestLine bytes is not read at all. The file is opened as the data files
// are: a FIFO, a device or a folder in its place is refused with a message,
// without waiting on it.

#include "Source/GameInternal.h"
#include "platform/files/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sys/stat.h>
#include <set>
#include <sstream>
#include <string>

// The volumes from the settings file; readSettings.
static struct Volumes {
    double music = 1.0;   // of the levels' music and the title track
    double effects = 1.0; // of every other sound
    bool set = false;     // the file named a volume: applyVolumes sets them
} volumes;

double musicVolume() {
    return volumes.music;
}

double effectsVolume() {
    return volumes.effects;
}

void resetVolumes() {
    volumes = Volumes();
}

namespace {

const std::streamsize longestLine = 1000; // bytes; a line of the file is a few dozen

struct Action {
    const char* name;
    char gameKey;
};

const Action actions[] = {
    {"player-one-up", PLAYER_ONE_UP},       {"player-one-left", PLAYER_ONE_LEFT},
    {"player-one-down", PLAYER_ONE_DOWN},   {"player-one-right", PLAYER_ONE_RIGHT},
    {"player-one-fire", PLAYER_ONE_SHOOT},  {"player-two-up", PLAYER_TWO_UP},
    {"player-two-left", PLAYER_TWO_LEFT},   {"player-two-down", PLAYER_TWO_DOWN},
    {"player-two-right", PLAYER_TWO_RIGHT}, {"player-two-fire", PLAYER_TWO_SHOOT},
};

// Named keys, as the library delivers them: special keys as codes of
// their own.
const struct {
    const char* name;
    char key;
} keyNames[] = {
    {"tab", 9},
    {"space", 32},
    {"return", 13},
    {"left", WOBKeyLeft},
    {"up", WOBKeyUp},
    {"right", WOBKeyRight},
    {"down", WOBKeyDown},
    {"page-up", WOBKeyPageUp},
    {"page-down", WOBKeyPageDown},
    {"home", WOBKeyHome},
    {"end", WOBKeyEnd},
    {"insert", WOBKeyInsert},
};

bool readKey(const std::string& word, char& key) {
    if (word.size() == 1 && word[0] > 32 && word[0] < 127) {
        key = word[0];
        return true;
    }
    for (const auto& named : keyNames)
        if (word == named.name) {
            key = named.key;
            return true;
        }
    if (word.size() >= 2 && word.size() <= 3 && word[0] == 'f') {
        char* end = nullptr;
        long n = strtol(word.c_str() + 1, &end, 10);
        if (*end == 0 && n >= 1 && n <= 12) {
            key = static_cast<char>(WOBKeyF1 + n - 1);
            return true;
        }
    }
    return false;
}

void bindKey(char gameKey, char key, std::set<char>& rebound) {
    // The first binding of an action takes its default letter away.
    if (rebound.insert(gameKey).second)
        unbindLetters(gameKey);
    setKeyBinding(bindingKey(key), gameKey);
}

// Sets the volume of one sound when a settings file named one.
void applyVolume(SoundPtr sound, double volume) {
    if (sound && volumes.set)
        setSoundVolume(sound, volume);
}

// Reads the next line into `line`, without its line break; a line longer
// than longestLine bytes is passed over to its end, and `tooLong` set with
// its first bytes in `line`. False at the end of the input.
bool readLine(std::istream& input, std::string& line, bool& tooLong) {
    char buffer[longestLine + 1];
    input.getline(buffer, sizeof buffer);
    std::streamsize got = input.gcount();
    tooLong = input.fail() && got == longestLine;
    if (tooLong) {
        input.clear();
        input.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    } else if (input.fail()) {
        return false;
    } else if (!input.eof()) {
        got--; // the line break
    }
    line.assign(buffer, static_cast<size_t>(got));
    return true;
}

} // namespace

void readSettings(std::istream& input, const char* fileName) {
    std::set<char> rebound;
    std::string line;
    const std::string shownName = wobplatform::EscapedText(fileName);
    bool tooLong = false;
    for (int number = 1; readLine(input, line, tooLong); number++) {
        if (tooLong) {
            fprintf(stderr, "%s:%d: a line longer than %d bytes, %s; line skipped.\n",
                    shownName.c_str(), number, int(longestLine),
                    wobplatform::QuotedText(line, 60).c_str());
            continue;
        }
        size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        std::istringstream words(line);
        std::string name, value, extra;
        if (!(words >> name))
            continue; // blank or comment only
        const char* problem = nullptr;
        if (!(words >> value) || (words >> extra)) {
            problem = "expected a name and a value";
        } else if (name == "music-volume" || name == "effects-volume") {
            char* end = nullptr;
            double volume = strtod(value.c_str(), &end);
            if (*end != 0 || !(volume >= 0 && volume <= 1)) {
                problem = "expected a volume from 0 to 1";
            } else {
                (name == "music-volume" ? volumes.music : volumes.effects) = volume;
                volumes.set = true;
            }
        } else {
            const Action* action = nullptr;
            for (const Action& a : actions)
                if (name == a.name)
                    action = &a;
            char key = 0;
            if (!action)
                problem = "unknown action";
            else if (!readKey(value, key))
                problem = "unknown key";
            else
                bindKey(action->gameKey, key, rebound);
        }
        if (problem)
            fprintf(stderr, "%s:%d: %s in %s; line skipped.\n", shownName.c_str(), number, problem,
                    wobplatform::QuotedText(line, 120).c_str());
    }
}

std::string settingsFileName() {
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config && *config)
        return std::string(config) + "/zelvane/keys";
    const char* home = getenv("HOME");
    return std::string(home ? home : "") + "/.config/zelvane/keys";
}

void loadSettings() {
    loadSettingsFrom(settingsFileName());
}

void loadSettingsFrom(const std::string& fileName) {
    struct stat info;
    if (stat(fileName.c_str(), &info) != 0 && errno == ENOENT)
        return; // the defaults stand
    std::ifstream input;
    const std::string why = wobplatform::OpenRegularFile(input, fileName);
    if (!input) {
        fprintf(stderr, "Unable to read the keys file %s.%s The default keys stand.\n",
                wobplatform::QuotedText(fileName).c_str(), why.c_str());
        return;
    }
    readSettings(input, fileName.c_str());
}

void applyVolumes() {
    applyVolume(menuMusicSound(), volumes.music);
    applyVolume(currentLevel.backgroundMusic, volumes.music);
    for (int r = 0; currentLevel.types && r < currentLevel.rowCount; r++) {
        applyVolume(currentLevel.types[r].hitSound, volumes.effects);
        applyVolume(currentLevel.types[r].dieSound, volumes.effects);
    }
    for (auto& entry : shots)
        if (entry.second)
            applyVolume(entry.second->sound, volumes.effects);
    for (int i = 0; players && i < playerCount; i++)
        applyVolume(players[i].dieSound, volumes.effects);
}
