// Placing the loaders' messages on the lines of the files they are about.
//
// The game's loaders name the record a message is about (shot type 3, enemy
// "Crab", level 7) and the token that failed in their wording; the library
// names the animation file. A table turns each wording into the file and the
// field of its layout. Messages that name no file of their own (a sound that
// does not open, an animation file that is missing) are about the token
// that named the file: they go where the next message of the game's
// loaders goes, which is that token's. Patterns match part of a line, so a
// loader that adds words to its messages keeps being placed.

#include "tools/check/check.h"

#include "Source/Globals.h"
#include "platform/files/files.h"
#include "platform/files/files.h"

#include <cstdio>
#include <map>
#include <regex>

namespace {

struct Rule {
    std::regex pattern;
    const char* dir; // the directory of the file; its name is group `key`
    int key;
    std::string field; // with "#" replaced by the number of group `number`
    int number = 0;
};

const std::vector<Rule>& rules() {
    static const std::vector<Rule> table = [] {
        const std::string shot = "for type (-?\\d+)", enemy = "for enemy \"([^\"]*)\"",
                          level = "(?:for|of) level (-?\\d+)";
        auto r = [](const std::string& p) { return std::regex(p); };
        return std::vector<Rule>{
            {r("shot name " + shot), shotsDir, 1, "name"},
            {r("shot graphic (?:name )?" + shot), shotsDir, 1, "graphic"},
            {r("shot sound (?:name )?" + shot), shotsDir, 1, "sound"},
            {r("shot cost " + shot), shotsDir, 1, "cost"},
            {r("shot reload time " + shot), shotsDir, 1, "reload"},
            {r("shot damage " + shot), shotsDir, 1, "damage"},
            {r("shot speed " + shot), shotsDir, 1, "speed"},
            {r("shot behaviour (?:'.' )?" + shot), shotsDir, 1, "behaviour"},
            {r("full name " + enemy), enemyDir, 1, "name"},
            {r("graphics (?:path )?" + enemy), enemyDir, 1, "graphic"},
            {r("hit sound (?:name )?" + enemy), enemyDir, 1, "hit sound"},
            {r("die sound (?:name )?" + enemy), enemyDir, 1, "die sound"},
            {r("hit points.* " + enemy), enemyDir, 1, "hit points"},
            {r("number of shot types " + enemy), enemyDir, 1, "shot types"},
            {r("shot #(\\d+) " + enemy), enemyDir, 2, "shot #", 1},
            {r("read dives .*" + enemy), enemyDir, 1, "dive rate"},
            {r("how dives end " + enemy), enemyDir, 1, "dive end"},
            {r("dive sound (?:name )?" + enemy), enemyDir, 1, "dive sound"},
            {r("number of boss phases .*" + enemy), enemyDir, 1, "boss phases"},
            {r("boss phase #(\\d+) \\(.*" + enemy), enemyDir, 2, "boss phase #", 1},
            {r("Boss phase #(\\d+) dives.*" + enemy), enemyDir, 2, "boss phase #", 1},
            {r("music (?:file name )?" + level), levelsDir, 1, "music"},
            {r("read name " + level), levelsDir, 1, "name"},
            {r("intro text " + level), levelsDir, 1, "intro"},
            {r("column count .*" + level), levelsDir, 1, "columns"},
            {r("row count .*" + level), levelsDir, 1, "rows"},
            {r("for row (\\d+) " + level), levelsDir, 2, "row #", 1},
            {r("grid spacing .*" + level), levelsDir, 1, "horizontal spacing"},
            {r("speed information " + level), levelsDir, 1, "speed"},
            {r("bonus modifier .*" + level), levelsDir, 1, "kick-in"},
            {r("end text " + level), levelsDir, 1, "end"},
        };
    }();
    return table;
}

// The game's own words for the fields of a layout, as its loaders' messages
// name them; other fields go by their layout names.
std::string wordsFor(const std::string& field) {
    static const std::map<std::string, std::string> words = {
        {"modifier", "bonus modifier"},
        {"kick-in", "modifier kick in"},
        {"horizontal spacing", "grid spacing"},
        {"vertical spacing", "grid spacing"},
        {"speed", "speed"},
        {"cost", "shot cost"},
        {"reload", "shot reload time"},
        {"damage", "shot damage"},
    };
    auto it = words.find(field);
    if (it != words.end())
        return it->second;
    if (field.rfind("rate ", 0) == 0)
        return "shots per second of shot #" + field.substr(5);
    return field;
}

// The problems a layout shows by itself, said when the file is first read:
// they are the cause of what the loaders then say.
void sayWhatTheLayoutShows(Report& report, const std::string& file, const Layout& layout) {
    // A mark before a quoted string is skipped with the free text; before a
    // number it stops the first read.
    if (layout.byteOrderMark && layout.fields.empty())
        report.problem(file, 1,
                       "the file starts with a UTF-8 byte-order mark (bytes EF BB BF), which the "
                       "game reads as text where the first number should be: save the file "
                       "without it");
    for (const auto& comma : layout.decimalCommas) {
        const std::string& written = comma.second.text;
        std::string point = written;
        point[point.find(',')] = '.';
        report.problem(file, comma.second.line,
                       "the " + wordsFor(comma.first) + " " + written +
                           " has a decimal comma: the game reads " +
                           written.substr(0, written.find(',')) +
                           " and stops at the comma; write " + point);
    }
}

const std::regex animationMessage("TypePolyAnimation::LoadFrom\\(\"(.*)\"\\) - (.*)");
const std::regex invalidDuration("TypePolyList #(\\d+)");

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

} // namespace

void Report::problem(const std::string& file, int line, const std::string& message) {
    // A file's name is the tree's: any bytes. The messages are escaped where
    // they are made.
    const std::string shown = wobplatform::EscapedText(file);
    const std::string text =
        (line > 0 ? shown + ":" + std::to_string(line) : shown) + ": " + message;
    if (!printed.insert(text).second)
        return;
    ++problems;
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

const Layout& MessagePlacer::layoutOf(const std::string& file) {
    auto it = layouts.find(file);
    if (it != layouts.end())
        return it->second;
    Layout layout;
    if (startsWith(file, shotsDir))
        layout = shotLayout(file);
    else if (startsWith(file, enemyDir))
        layout = enemyLayout(file);
    else if (startsWith(file, levelsDir))
        layout = levelLayout(file);
    else if (file.size() > 4 && file.compare(file.size() - 4, 4, ".pla") == 0)
        layout = animationLayout(file);
    // Pictures and sounds have no lines: their problems name the file only.
    sayWhatTheLayoutShows(report, file, layout);
    return layouts.emplace(file, layout).first->second;
}

void MessagePlacer::put(const std::string& line, const Place& at) {
    const Layout& layout = layoutOf(at.file);
    const int where = at.field.empty() ? layout.stop : layout.lineOf(at.field);
    // A file name that runs over a line break (its message shows it as
    // \x0A) has lost its closing quote: the game read on to the next quote.
    auto field = layout.fields.find(at.field);
    if (field != layout.fields.end() && field->second.text.find('\n') != std::string::npos &&
        line.find("\\x0A") != std::string::npos) {
        const std::string& text = field->second.text;
        report.problem(at.file, where,
                       "the name " + wobplatform::QuotedText(text.substr(0, text.find('\n'))) +
                           " has no closing quote on its line, so the game reads it on to the "
                           "next quote, over the line break: add the closing quote");
        return;
    }
    report.problem(at.file, where, line);
}

void MessagePlacer::place(const std::vector<std::string>& lines, const Place& fallback) {
    std::vector<std::string> waiting; // about the token the next placed message is about
    for (const std::string& line : lines) {
        std::smatch m;
        if (std::regex_search(line, m, animationMessage) &&
            m[2].str().find("Unable to open") == std::string::npos) {
            const std::string file = graphicsDir + m[1].str();
            std::smatch d;
            const std::string detail = m[2].str();
            put(line, {file, std::regex_search(detail, d, invalidDuration)
                                 ? "frame " + std::to_string(std::stoi(d[1]) + 1)
                                 : ""});
            continue;
        }
        const Rule* found = nullptr;
        for (const Rule& rule : rules())
            if (std::regex_search(line, m, rule.pattern)) {
                found = &rule;
                break;
            }
        if (!found) {
            waiting.push_back(line);
            continue;
        }
        std::string field = found->field;
        if (found->number) {
            field.replace(field.find('#'), 1, m[found->number].str());
        }
        const Place at{found->dir + m[found->key].str(), field};
        for (const std::string& w : waiting)
            put(w, at);
        waiting.clear();
        put(line, at);
    }
    for (const std::string& w : waiting)
        put(w, fallback);
}
