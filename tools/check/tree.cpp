// The data tree loaded as the game loads it: at start-up the title picture,
// shot type 0, the twenty backgrounds, the craft and its sound; then every
// level in play order with the shot types its enemies fire (as a level is
// set up); then every file of the tree that no level reached, so that a
// broken enemy, shot, animation or sound is found before a level uses it.
// Each load goes through the game's loader, and what it writes on standard
// error is placed on the lines of the files it is about.

#include "tools/check/capture.h"
#include "tools/check/check.h"

#include "Source/DirectoryServices.h"
#include "Source/Globals.h"
#include "Source/Structures.h"
#include "MacWOB/WOBAudio.h"
#include "MacWOB/WOBBitmaps.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace {

class TreeCheck {
  public:
    explicit TreeCheck(Report& to) : report(to), placer(to) {}
    ~TreeCheck() {
        for (auto& s : shots)
            if (s.second)
                unloadShot(*s.second);
    }

    void run() {
        startUp();
        levels();
        remainingEnemies();
        remainingShots();
        animations();
        sounds(audioDir);
        sounds(musicDir);
    }

  private:
    Report& report;
    MessagePlacer placer;
    std::map<int, std::unique_ptr<Shot>> shots; // by type, null for one that failed
    std::set<std::string> enemiesChecked;       // enemy files

    // Runs a load with its messages placed; the fallback takes the rest.
    template <typename F> void load(const Place& fallback, F&& call) {
        std::vector<std::string> lines = stderrLinesOf(call);
        returnToBaseDirectory();
        placer.place(lines, fallback);
    }

    void picture(const std::string& dir, const std::string& name, bool background) {
        const std::string file = dir + name;
        int w = 0, h = 0;
        load({file, ""}, [&] {
            changeToRelativeDirectory(dir.c_str());
            CheckBMPImage(name, w, h);
        });
        if (background)
            design::backgroundBorder(report, file);
    }

    void sound(const std::string& dir, const std::string& name) {
        load({dir + name, ""}, [&] {
            changeToRelativeDirectory(dir.c_str());
            if (SoundPtr s = loadSoundFile(name))
                closeSoundFile(s);
        });
    }

    // Loads a shot type once, as the game keeps each; null when it failed.
    const Shot* shot(int type, const Place& namedAt) {
        auto it = shots.find(type);
        if (it != shots.end())
            return it->second.get();
        std::unique_ptr<Shot> s(new Shot);
        bool loaded = false;
        load(namedAt, [&] { loaded = loadShot(type, *s); });
        if (!loaded)
            s.reset();
        return (shots[type] = std::move(s)).get();
    }

    void startUp() {
        picture(graphicsDir, titleScreenFileName, false);
        shot(0, {shotsDir + std::string("0"), ""});
        for (int n = 1; n <= 20; ++n) {
            char name[20];
            snprintf(name, sizeof name, backgroundsFormat, n);
            picture(backgroundsDir, name, true);
        }
        TypePolyAnimation craft;
        load({graphicsDir + std::string(playerGraphics), ""}, [&] {
            changeToRelativeDirectory(graphicsDir);
            craft.LoadFrom(playerGraphics);
        });
        sound(audioDir, playerDieSound);
        const std::string title = musicDir + std::string(menuMusicFile);
        if (!fs::exists(fs::symlink_status(title)))
            report.problem(title, 0,
                           "the title track is missing: the title screen and the menus play it");
        else
            sound(musicDir, menuMusicFile);
    }

    void levels() {
        int index = 0;
        for (;; ++index) {
            const std::string file = levelsDir + std::to_string(index);
            std::error_code error;
            const fs::file_status status = fs::status(file, error);
            if (!fs::exists(status))
                break;
            Level level;
            bool loaded = false;
            load({file, ""}, [&] { loaded = loadLevel(index, level); });
            if (!fs::is_regular_file(status)) {
                // The loader has said what it is; play ends there.
                unloadLevel(level);
                break;
            }
            if (!loaded) {
                unloadLevel(level);
                continue;
            }
            design::level(report, placer, file, level);
            for (int r = 0; r < level.rowCount; ++r) {
                Enemy& enemy = level.types[r];
                const std::string enemyFile =
                    enemyDir + placer.layoutOf(file).fields.at("row " + std::to_string(r)).text;
                design::enemyInCell(report, placer, file, r, enemy, level.horizontalSpacing,
                                    level.verticalSpacing);
                enemyChecked(enemyFile, enemy);
            }
            unloadLevel(level);
        }
        if (index == 0 && !fs::exists(fs::symlink_status(levelsDir + std::string("0"))))
            report.problem(levelsDir + std::string("0"), 0,
                           "there is no level 0, so the game has nothing to play");
        strayLevels(index);
    }

    // What else the levels folder holds: levels after the one where play
    // stops, which are never played (said once, on the level that stops
    // it), and files that are no level's (the game opens levels by their
    // number alone: "16.bak", "16 copy", "07").
    void strayLevels(int end) {
        std::error_code error;
        std::vector<std::string> names;
        for (fs::directory_iterator it(levelsDir, error), last; !error && it != last;
             it.increment(error))
            names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
        std::set<long> unplayed;
        for (const std::string& name : names) {
            if (name[0] == '.' || name.back() == '~')
                continue; // hidden files and editors' backups, as elsewhere
            char* rest = nullptr;
            const long number = std::strtol(name.c_str(), &rest, 10);
            if (*rest != '\0' || std::to_string(number) != name)
                report.problem(levelsDir + name, 0,
                               "not a level: the game opens levels by their number alone (0, 1, "
                               "2, ...), so it never reads this file");
            else if (number > end)
                unplayed.insert(number);
        }
        if (unplayed.empty())
            return;
        const std::string stop = levelsDir + std::to_string(end);
        std::string list;
        for (long n : unplayed)
            list += (list.empty() ? "" : ", ") + std::to_string(n);
        report.problem(stop, 0,
                       "level " + std::to_string(end) +
                           (fs::exists(fs::symlink_status(stop)) ? " is not a file the game reads"
                                                                 : " is missing") +
                           ", so the game never plays level" + (unplayed.size() > 1 ? "s " : " ") +
                           list +
                           ": it plays the levels from 0 up and stops at the first it "
                           "cannot open");
    }

    // What an enemy that loaded needs beyond its own file: its shot types.
    void enemyChecked(const std::string& file, const Enemy& enemy) {
        if (!enemiesChecked.insert(file).second)
            return;
        design::enemyShots(report, placer, file, enemy);
        design::enemyManoeuvres(report, placer, file, enemy);
        for (int i = 0; i < enemy.numberOfShotTypes; ++i) {
            const int type = enemy.shotTypes[i];
            if (!std::ifstream(shotsDir + std::to_string(type)))
                continue; // reported by the enemy's check
            if (const Shot* s = shot(type, {file, "shot " + std::to_string(i)}))
                design::enemyShotSpeed(report, placer, type, s->speed);
        }
    }

    void remainingEnemies() {
        for (const std::string& name : filesIn(enemyDir, "")) {
            const std::string file = enemyDir + name;
            if (enemiesChecked.count(file))
                continue;
            Enemy enemy;
            bool loaded = false;
            load({file, ""}, [&] { loaded = loadEnemy(name.c_str(), enemy); });
            if (loaded)
                enemyChecked(file, enemy);
            else
                enemiesChecked.insert(file);
            unloadEnemy(enemy);
        }
    }

    void remainingShots() {
        for (const std::string& name : filesIn(shotsDir, "")) {
            char* end = nullptr;
            const long type = std::strtol(name.c_str(), &end, 10);
            if (*end != '\0' || name.empty())
                continue; // not a shot file name: the game never reads it
            shot(int(type), {shotsDir + name, ""});
        }
    }

    void animations() {
        for (const std::string& name : filesIn(graphicsDir, ".pla")) {
            const std::string file = graphicsDir + name;
            TypePolyAnimation a;
            bool loaded = false;
            load({file, ""}, [&] {
                changeToRelativeDirectory(graphicsDir);
                loaded = a.LoadFrom(name);
            });
            if (loaded)
                design::animation(report, placer, file, a);
        }
    }

    void sounds(const char* dir) {
        for (const std::string& name : filesIn(dir, ".mp3"))
            sound(dir, name);
    }

    // The files below dir (paths relative to it), sorted; hidden ones and
    // backups left out.
    static std::vector<std::string> filesIn(const char* dir, const std::string& extension) {
        std::vector<std::string> names;
        std::error_code error;
        for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end;
             it.increment(error)) {
            const std::string base = it->path().filename().string();
            if (base[0] == '.') {
                if (it->is_directory())
                    it.disable_recursion_pending();
                continue;
            }
            // Backups ("Crab~", "Crab.pla~") are no files of the game's.
            if (it->is_regular_file() && base.back() != '~' &&
                (extension.empty() || it->path().extension() == extension))
                names.push_back(fs::relative(it->path(), dir).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace

void checkTree(Report& report) {
    TreeCheck(report).run();
}
