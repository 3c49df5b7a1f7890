// The design checks: what the game's loaders accept but its play and
// drawing assume (the grid fits the field, each enemy its cell; fills are
// convex, since they are drawn as convex polygons; backgrounds end in
// black, since they are drawn over black and must not show their edges),
// and values that load but make no sense (a shot that never moves, a time
// limit of no time, a negative bonus, a negative rate of fire).

#include "tools/check/check.h"

#include "Source/Globals.h"
#include "Source/Structures.h"

#include "platform/files/files.h"
#include "platform/imagefile/imagefile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// Stream formatting keeps up to six significant digits and drops trailing zeros, so 12.5 prints as
// "12.5" and 1024 as "1024", where std::to_string would give "1024.000000".
std::string units(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The widest and tallest frame of an animation.
void largestFrame(TypePolyAnimation& a, double& width, double& height) {
    // Width and height are maximised separately and may come from different frames: frames of 10 x
    // 40 and 30 x 20 give 30 x 40. Both stay 0 when no frame has a valid box, and such a picture
    // then passes the size checks.
    width = height = 0;
    for (int k = 1; k <= a.NrFrames(); ++k) {
        a.SelectFrame(k);
        TypePoint ul, lr;
        a.boundingBox(ul, lr);
        if (ul.valid() && lr.valid()) {
            width = std::max(width, lr.x - ul.x);
            // The box runs from upper left to lower right with y growing upwards, hence ul.y -
            // lr.y for a positive height.
            height = std::max(height, ul.y - lr.y);
        }
    }
    // Measuring moves the animation's current frame, which is why it is taken by non-const
    // reference; it is left on frame 1, whatever was selected before.
    a.SelectFrame(1);
}

} // namespace

namespace design {

void level(Report& report, MessagePlacer& placer, const std::string& file, const Level& l) {
    const Layout& at = placer.layoutOf(file);
    // The field names must match those readLevel stores in layout.cpp. A name it did not store
    // raises no error: lineOf falls back to the line where the reading stopped.
    auto problem = [&](const char* field, const std::string& message) {
        report.problem(file, at.lineOf(field), message);
    };
    const double width = l.columnCount * l.horizontalSpacing;
    // A grid exactly as wide as the field passes: 16 columns of 64 units make 1024, while 17 make
    // 1088 and are reported.
    if (width > fieldWidth)
        problem("horizontal spacing",
                "the grid of " + std::to_string(l.columnCount) + " columns of " +
                    units(l.horizontalSpacing) + " units is " + units(width) +
                    " units wide, wider than the field (" + units(fieldWidth) + ")");
    const double height = l.rowCount * l.verticalSpacing;
    if (height > fieldHeight)
        problem("vertical spacing", "the grid of " + std::to_string(l.rowCount) + " rows of " +
                                        units(l.verticalSpacing) + " units is " + units(height) +
                                        " units high, higher than the field (" +
                                        units(fieldHeight) + ")");
    // Written as a negation so that a NaN speed is caught along with zero and negative ones.
    if (!(l.speed > 0))
        problem("speed", "the grid speed " + units(l.speed) + " does not move the grid");
    if (l.timeLimited && l.timeLimit <= 0)
        problem("time limit",
                "a time limit of " + std::to_string(l.timeLimit) + " ticks leaves no time to play");
    if (l.bonus < 0)
        problem("bonus", "a negative bonus (" + std::to_string(l.bonus) + ")");
    // A start equal to the limit counts as too late: with a limit of 600, tick 600 is reported and
    // 599 is not. Without a time limit there is nothing to compare with.
    if (l.bonusModified && l.timeLimited && l.bonusModifierKickIn >= l.timeLimit)
        problem("kick-in", "the bonus modifier starts at tick " +
                               std::to_string(l.bonusModifierKickIn) +
                               ", not before the time limit (" + std::to_string(l.timeLimit) + ")");
    // Only an exact zero, since a negative bonus already has its own message above.
    if (l.bonusModified && l.bonus == 0)
        problem("modifier", "a bonus modifier with no bonus to modify");
}

// Problems go on the level's row, not in the enemy's own file, because the same enemy may fit the
// cells of one level and not of another. The row counts from 0, as in the layout's "row 0".
void enemyInCell(Report& report, MessagePlacer& placer, const std::string& levelFile, int row,
                 Enemy& enemy, double cellWidth, double cellHeight) {
    double w, h;
    largestFrame(enemy.graphic, w, h);
    // A boss flies on its own, out of its cell: it needs room to sweep.
    if (enemy.isBoss()) {
        // Half the field is 512 units, less a margin of 4 on each side, so a boss up to 504 wide
        // passes. Its height is not checked.
        if (w + 2 * cellMargin > fieldWidth / 2)
            report.problem(levelFile,
                           placer.layoutOf(levelFile).lineOf("row " + std::to_string(row)),
                           "the boss " + wobplatform::QuotedText(enemy.name) + " (" + units(w) +
                               " units wide) leaves itself no room to sweep: at most " +
                               units(fieldWidth / 2 - 2 * cellMargin) + " units");
        return;
    }
    // The margin counts on both sides of each dimension: a cell of 64 x 48 takes a picture of up
    // to 56 x 40.
    if (w + 2 * cellMargin <= cellWidth && h + 2 * cellMargin <= cellHeight)
        return;
    report.problem(levelFile, placer.layoutOf(levelFile).lineOf("row " + std::to_string(row)),
                   wobplatform::QuotedText(enemy.name) + " (" + units(w) + " x " + units(h) +
                       " units) does not fit its cell of " + units(cellWidth) + " x " +
                       units(cellHeight) + " with a margin of " + units(cellMargin));
}

void enemyShots(Report& report, MessagePlacer& placer, const std::string& file,
                const Enemy& enemy) {
    const Layout& at = placer.layoutOf(file);
    // The index from 0 is also the one in the layout's "shot 0" and "rate 0". Both tests run for
    // each entry, so one entry can give two problems.
    for (int i = 0; i < enemy.numberOfShotTypes; ++i) {
        const int type = enemy.shotTypes[i];
        const std::string shotFile = shotsDir + std::to_string(type);
        // The stream is opened only to see whether the file can be read; the path is relative, so
        // this depends on the base directory holding Data.
        if (!std::ifstream(shotFile))
            report.problem(file, at.lineOf("shot " + std::to_string(i)),
                           "shot type " + std::to_string(type) + " does not exist (no " + shotFile +
                               ")");
        if (enemy.shotProbabilities[i] < 0)
            report.problem(file, at.lineOf("rate " + std::to_string(i)),
                           "a negative rate of fire (" + units(enemy.shotProbabilities[i]) +
                               " shots a second)");
    }
}

void enemyManoeuvres(Report& report, MessagePlacer& placer, const std::string& file,
                     const Enemy& enemy) {
    const Layout& at = placer.layoutOf(file);
    const int phases = int(enemy.bossPhases.size());
    // As many phases as hit points is still accepted: 3 phases need at least 3 hit points. An
    // enemy without phases counts 0 here.
    if (phases > enemy.hitPoints)
        report.problem(file, at.lineOf("boss phases"),
                       "a boss of " + std::to_string(enemy.hitPoints) +
                           " hit points cannot go through its " + std::to_string(phases) +
                           " phases (one a hit point at most)");
    // More than one dive a second for each enemy in its cell empties the
    // grid at once: no formation is left to break.
    if (enemy.dive.rate > 1)
        report.problem(file, at.lineOf("dive rate"),
                       "a dive rate of " + units(enemy.dive.rate) +
                           " a second for every enemy in its cell leaves no grid (at most 1)");
}

// The problem is placed in the shot's file, where the speed is written. When several enemies fire
// the same shot the message is identical, and Report prints it once.
void enemyShotSpeed(Report& report, MessagePlacer& placer, int type, double speed) {
    const std::string file = shotsDir + std::to_string(type);
    if (!(speed > 0))
        report.problem(file, placer.layoutOf(file).lineOf("speed"),
                       "an enemy fires this shot, but its speed " + units(speed) +
                           " does not move it");
}

void animation(Report& report, MessagePlacer& placer, const std::string& file,
               TypePolyAnimation& a) {
    const Layout& at = placer.layoutOf(file);
    for (int k = 1; k <= a.NrFrames(); ++k) {
        a.SelectFrame(k);
        // Counts every poly, including those the test below passes over, so that the number
        // matches the layout's "frame 1 poly 2". This relies on the list keeping the order of the
        // file.
        int i = 1;
        for (const PolyNode* n = a.currentPoly()->start; n; n = n->next, ++i)
            if (n->Poly.Closed && n->Poly.Fill && !n->Poly.IsConvex())
                report.problem(
                    file, at.lineOf("frame " + std::to_string(k) + " poly " + std::to_string(i)),
                    "poly " + std::to_string(i) + " of frame " + std::to_string(k) +
                        " is a fill that is not convex (split it into convex polys)");
    }
    a.SelectFrame(1);
}

void backgroundBorder(Report& report, const std::string& file) {
    const std::unique_ptr<wobplatform::ImageFile> image = wobplatform::OpenImageFile(file);
    // The pixel arithmetic below needs a whole number of bytes per pixel and at least three
    // samples to read.
    if (!image || !image->bitmap || image->bitmap->bitsPerPixel % 8 != 0 ||
        image->bitmap->samplesPerPixel < 3)
        return; // already reported by the picture's own load
    const wobplatform::BitmapRep& rep = *image->bitmap;
    const int bytes = rep.bitsPerPixel / 8, w = rep.pixelsWide, h = rep.pixelsHigh;
    int lit = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Keeps only the outermost ring, one pixel thick: 10 of the 12 pixels of a 4 x 3
            // picture. Corners are visited once, so they are not counted twice.
            if (x != 0 && y != 0 && x != w - 1 && y != h - 1)
                continue;
            // Rows are taken to follow each other without padding. The cast makes the product
            // size_t, so a large picture does not overflow int.
            const unsigned char* p = &rep.pixels[(size_t(y) * w + x) * bytes];
            // Adds 1 for a pixel with any of its first three bytes above zero, however dim. A
            // fourth byte is ignored, so 0, 0, 0, 255 counts as black.
            lit += p[0] || p[1] || p[2];
        }
    if (lit > 0)
        report.problem(file, 0,
                       std::to_string(lit) +
                           " pixels of the border are not black; drawn over black, the "
                           "picture would show where it ends");
}

} // namespace design
