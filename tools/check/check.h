// What the parts of zelvane-check share: the report of problems, the
// placing of the loaders' messages on file lines, and the design checks.
//
// Every path is relative to the data tree's root (the directory holding
// Data/), which is the process's base directory while the check runs, and
// is printed as such: "Data/Levels/3:12: message".

#ifndef TOOLS_CHECK_CHECK_H
#define TOOLS_CHECK_CHECK_H

#include "tools/check/layout.h"

#include <map>
#include <set>
#include <string>
#include <vector>

struct Enemy;
struct Level;
class TypePolyAnimation;

// The problems found, printed on standard output as they are found, each
// once: "file:line: message", or "file: message" for a file without lines
// (pictures, sounds) or a problem of the whole file.
class Report {
  public:
    void problem(const std::string& file, int line, const std::string& message);
    int count() const { return problems; }

  private:
    std::set<std::string> printed;
    int problems = 0;
};

// A place in a file: a field of its layout.
struct Place {
    std::string file;
    std::string field; // empty: the line where the reading stopped
};

// Puts the lines a loader wrote on the lines of the files they are about
// (see messages.cpp). `fallback` takes what no rule places.
class MessagePlacer {
  public:
    explicit MessagePlacer(Report& to) : report(to) {}
    void place(const std::vector<std::string>& lines, const Place& fallback);
    // The layout of a data file (read once), by the kind its path names.
    const Layout& layoutOf(const std::string& file);

  private:
    Report& report;
    std::map<std::string, Layout> layouts;
    void put(const std::string& line, const Place& at);
};

// Design checks, beyond what the loaders refuse (design.cpp).
namespace design {

const double fieldWidth = 1024, fieldHeight = 768; // the game's world units
const double cellMargin = 4; // room an enemy's picture keeps from its cell's edges

void level(Report& report, MessagePlacer& placer, const std::string& file, const Level& level);
// The enemy of a level row: fits the level's cell with its margin.
void enemyInCell(Report& report, MessagePlacer& placer, const std::string& levelFile, int row,
                 Enemy& enemy, double cellWidth, double cellHeight);
// An enemy's shot types exist, and their rates are not negative.
void enemyShots(Report& report, MessagePlacer& placer, const std::string& file, const Enemy& enemy);
// A boss can reach every phase, and a dive can start from the cell.
void enemyManoeuvres(Report& report, MessagePlacer& placer, const std::string& file,
                     const Enemy& enemy);
// A shot an enemy fires moves.
void enemyShotSpeed(Report& report, MessagePlacer& placer, int type, double speed);
// Filled polys of every frame are convex.
void animation(Report& report, MessagePlacer& placer, const std::string& file,
               TypePolyAnimation& animation);
// A background picture is black where it ends.
void backgroundBorder(Report& report, const std::string& file);

} // namespace design

// Loads the data tree as the game does, with every design check; the
// base directory must hold Data/.
void checkTree(Report& report);

#endif
