// zelvane-check, the program, on the shipped data tree and on broken copies
// of it: one fault each, with the file and line the problem must be reported
// on (the line of a given text in that file after the fault is made), a part
// of the message and the exit status. Copies share the generated pictures
// and sounds with the shipped tree through symbolic links.

#include "tests/support/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Runs the checker as a child process and judges it only by its exit status and its output. Two
// plain tests fix what it does with the shipped tree and with a directory it cannot check. The
// table of faults then drives one parameterized test: it builds a fresh TreeCopy, damages one file
// there, works out the expected "file:line: " prefix and looks for an output line with that prefix
// and the message. The prefix must be worked out after the damage, because the line is found by
// searching the damaged text. The copy is deleted when its TreeCopy goes out of scope.
struct Outcome {
    // Starts at -1, which no test here expects, so a run that stores no status cannot pass.
    int status = -1;
    std::string output;
};

// Both paths are in single quotes for the shell, so spaces in them are harmless but a single quote
// in dir would end the quoting. Standard error is merged into the output, so a message is found
// whichever stream it went to, and empty output means both were silent.
Outcome check(const std::string& dir) {
    Outcome run;
    run.output = wobtest::commandOutput("'" ZELVANE_CHECK "' '" + dir + "' 2>&1", &run.status);
    return run;
}

std::string readFile(const fs::path& path) {
    return wobtest::fileText(path.string());
}

// The removal comes first because the .mp3 and .tiff files of a copy are links: opening one for
// writing would follow it and overwrite the shipped file. Removing a path that does not exist is
// no error, so this also creates new files.
void writeFile(const fs::path& path, const std::string& text) {
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << text;
}

// A copy of the shipped tree in a temporary directory: text files copied,
// generated files linked.
class TreeCopy {
  public:
    fs::path root;

    TreeCopy() {
        // A writable array, since mkdtemp puts the directory's real name over the six X's.
        char pattern[] = "/tmp/zelvane-check-XXXXXX";
        root = mkdtemp(pattern);
        // Must come out absolute: the links made below hold these paths, and a relative target
        // would be resolved from the link's own directory.
        const fs::path from = fs::path(ZELVANE_ROOT) / "Data";
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(from)) {
            const fs::path to = root / "Data" / fs::relative(e.path(), from);
            const std::string ext = e.path().extension().string();
            // The iterator gives a directory before its contents, so a file's parent exists by the
            // time it is copied. Data itself is not visited; create_directories makes it along
            // with the first subdirectory.
            if (e.is_directory())
                fs::create_directories(to);
            else if (ext == ".mp3" || ext == ".tiff")
                fs::create_symlink(e.path(), to);
            else
                fs::copy_file(e.path(), to);
        }
    }
    // remove_all deletes the links themselves and does not follow them, so the shipped pictures
    // and sounds stay.
    ~TreeCopy() { fs::remove_all(root); }

    fs::path operator/(const std::string& file) const { return root / file; }

    // Line (from 1) of the first occurrence of text in the file; 0 if none.
    int lineOf(const std::string& file, const std::string& text) const {
        const std::string all = readFile(root / file);
        const size_t at = all.find(text);
        return at == std::string::npos ? 0
                                       : 1 + int(std::count(all.begin(), all.begin() + at, '\n'));
    }
};

TEST(ZelvaneCheck, TheShippedTreeIsClean) {
    // Runs on the shipped tree itself, not on a copy. The output is compared too, so a remark that
    // left the status at 0 would still fail.
    Outcome run = check(ZELVANE_ROOT);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.status, 0);
}

TEST(ZelvaneCheck, ATreeItCannotCheckGivesStatus2) {
    Outcome run = check("/nonexistent/zelvane");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("cannot enter"), std::string::npos) << run.output;
    // A directory that exists but has no Data directly inside. The copies do not disturb this, as
    // their Data lies one level further down.
    run = check(fs::temp_directory_path().string());
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("holds no Data directory"), std::string::npos) << run.output;
}

// One fault: in `file`, `before` becomes `after` (a file of its own when
// `before` is empty; the file goes when `after` is "-", becomes a FIFO when
// it is "|", a directory when it is "/", and a copy of the tree's file F
// when it is "=F"). The problem is
// expected at `where` (a file; "" for `file`) on the line of `at` (no line
// number when `at` is empty), with `message` in it.
struct Fault {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    const char* file;
    // Only its first occurrence in the file is replaced.
    const char* before;
    // The special forms are tested before `before` is looked at, so they win even when `before` is
    // not empty.
    const char* after;
    // Differs from `file` when the damage shows up elsewhere: MissingSound removes Clank.mp3, but
    // the problem is expected in Data/Enemies/Crab, which names it.
    const char* where;
    // Searched for in `where` after the damage, so it must be text that stands there then.
    const char* at;
    const char* message;
};

// Rows may share one damage and expect different messages, as the two FIFO rows do, since a row
// matches a single output line. StarFill complements ConcaveFill: its five corners all turn the
// same way, so looking only at the direction of each turn would take it for convex, although its
// outline crosses itself. The byte-order mark is a literal of its own because a following "2"
// would be read as part of the \xBF escape.
const Fault faults[] = {
    {"StillShot", "Data/Shots/3", "0 0 1 4 H", "0 0 1 0 H", "", "0 0 1 0 H",
     "an enemy fires this shot, but its speed 0 does not move it"},
    {"LowerCaseBehaviour", "Data/Shots/3", "0 0 1 4 H", "0 0 1 4 h", "", "0 0 1 4 h",
     "Unknown shot behaviour 'h' for type 3."},
    {"NoRows", "Data/Levels/0", "8 3 ", "8 0 ", "", "8 0 ",
     "Unable to read row count (or it is invalid) for level 0."},
    {"UnknownEnemy", "Data/Levels/0", "\"Drone\"", "\"Droan\"", "", "\"Droan\"",
     "Unable to open data file for enemy \"Droan\". No such file or directory."},
    {"GridWiderThanTheField", "Data/Levels/0", "72 56  1.5", "140 56  1.5", "", "140 56",
     "wider than the field"},
    {"EnemyTooTallForItsCell", "Data/Levels/0", "72 56  1.5", "72 20  1.5", "", "\"Drone\"",
     "does not fit its cell of 72 x 20 with a margin of 4"},
    {"NoTimeToPlay", "Data/Levels/0", "1.5  0  0  1000", "1.5  1 0  0  1000", "", "1.5  1 0",
     "leaves no time to play"},
    {"NegativeBonus", "Data/Levels/0", "1.5  0  0  1000", "1.5  0  0  -5", "", "-5",
     "a negative bonus"},
    {"FlagThatIsNotAFlag", "Data/Levels/0", "1.5  0  0  1000", "1.5  2  0  1000", "", "1.5  2",
     "Unable to read end text for level 0."},
    {"MissingShotType", "Data/Enemies/Crab", "5 0.012", "9 0.012", "", "9 0.012",
     "shot type 9 does not exist"},
    {"NegativeRate", "Data/Enemies/Crab", "5 0.012", "5 -1", "", "5 -1", "a negative rate"},
    {"NegativeDiveRate", "Data/Enemies/Crab", "1 0.012\n", "1 0.012\nDives -0.1 6 2 return \"\"\n",
     "", "Dives -0.1", "Unable to read dives (or they are invalid) for enemy \"Crab\""},
    {"DivesNeverStopping", "Data/Enemies/Crab", "1 0.012\n", "1 0.012\nDives 3 6 2 return \"\"\n",
     "", "Dives 3", "leaves no grid"},
    {"UnknownDiveEnd", "Data/Enemies/Crab", "1 0.012\n", "1 0.012\nDives 0.1 6 2\n  back \"\"\n",
     "", "back", "\"return\" or \"leave\""},
    {"BossDivingWithoutDives", "Data/Enemies/Crab", "1 0.012\n",
     "1 0.012\nBoss 2\n S 1 1\n D 2 1\n", "", "D 2 1", "Boss phase #1 dives"},
    {"BossTooWideToSweep", "Data/Graphics/Swarm Mother.pla", "",
     "1\n\n5\n1\n\n4 F -1\n-300 -10\n300 -10\n300 10\n-300 10\n\n", "Data/Levels/3",
     "\"Swarm Mother\"", "leaves itself no room to sweep"},
    {"BossPhasesBeyondItsHitPoints", "Data/Enemies/Crab", "1 0.012\n",
     "1 0.012\nBoss 3 S 1 1 S 1 1 S 1 1\n", "", "Boss 3", "cannot go through its 3 phases"},
    {"MissingPicture", "Data/Enemies/Crab", "\"Crab.pla\"", "\"Krab.pla\"", "", "Krab.pla",
     "TypePolyAnimation::LoadFrom(\"Krab.pla\") - Unable to open file. No such file or directory."},
    {"ConcaveFill", "Data/Graphics/Bad.pla", "", "1\n\n5\n1\n\n4 F -1\n0 0\n10 0\n2 2\n0 10\n\n",
     "", "4 F -1", "is a fill that is not convex"},
    {"StarFill", "Data/Graphics/Star.pla", "", "1\n\n5\n1\n\n5 F -1\n0 0\n6 4\n-2 4\n4 0\n2 6\n\n",
     "", "5 F -1", "is a fill that is not convex"},
    {"AnimationCutShort", "Data/Graphics/Cut.pla", "", "2\n\n5\n1\n\n3 F -1\n0 0\n1 0\n1 1\n\n", "",
     "1 1", "Unable to complete read."},
    {"ZeroDuration", "Data/Graphics/Zero.pla", "", "1\n\n0\n1\n\n3 F -1\n0 0\n1 0\n1 1\n\n", "",
     "0\n1", "Invalid duration for TypePolyList #0, 0."},
    {"MissingSound", "Data/Audio/Clank.mp3", "", "-", "Data/Enemies/Crab", "Clank.mp3",
     "Unable to obtain FSRef from path \"Clank.mp3\""},
    {"SoundThatIsNotASound", "Data/Audio/Clank.mp3", "", "not a sound\n", "Data/Enemies/Crab",
     "Clank.mp3", "Unable to obtain movie from file"},
    {"MissingMusic", "Data/Music/Swarm.mp3", "", "-", "Data/Levels/3", "Swarm.mp3",
     "Unable to load music for level 3."},
    {"NoLevelZero", "Data/Levels/0", "", "-", "", "", "there is no level 0"},
    {"BackgroundNotBlackAtItsBorder", "Data/Graphics/Backgrounds/7.tiff", "",
     "=Data/Graphics/Title Screen.tiff", "", "", "pixels of the border are not black"},
    {"PictureThatIsNotAPicture", "Data/Graphics/Backgrounds/7.tiff", "", "not a picture\n", "", "",
     "Error: Unable to open image at \"7.tiff\"."},
    {"GapInTheLevelNumbers", "Data/Levels/5", "", "-", "", "",
     "level 5 is missing, so the game never plays levels 6, 7, 8, 9, 10, 11, 12, 13, 14, 15"},
    {"FifoAtALevelsPlace", "Data/Levels/5", "", "|", "", "",
     "Unable to find/open level 5. It is a FIFO, not a regular file."},
    {"LevelsAfterAFifoAreNeverPlayed", "Data/Levels/5", "", "|", "", "",
     "level 5 is not a file the game reads, so the game never plays levels 6, 7"},
    {"DirectoryAtALevelsPlace", "Data/Levels/5", "", "/", "", "",
     "Unable to find/open level 5. It is a directory, not a regular file."},
    {"StrayBackupOfALevel", "Data/Levels/16.bak", "", "=Data/Levels/15", "", "",
     "not a level: the game opens levels by their number alone"},
    {"StrayCopyOfALevel", "Data/Levels/16 copy", "", "=Data/Levels/15", "", "",
     "not a level: the game opens levels by their number alone"},
    {"MissingTitleTrack", "Data/Music/Title.mp3", "", "-", "", "",
     "the title track is missing: the title screen and the menus play it"},
    {"ByteOrderMark", "Data/Graphics/Crab.pla", "2\n\n8\n",
     "\xEF\xBB\xBF"
     "2\n\n8\n",
     "", "\xEF\xBB\xBF", "the file starts with a UTF-8 byte-order mark"},
    {"MissingClosingQuote", "Data/Levels/3", "  \"Seeker Drone\"", "  \"Seeker Drone", "",
     "\"Seeker Drone", "the name \"Seeker Drone\" has no closing quote on its line"},
    {"DecimalComma", "Data/Levels/2", "1 1500 0.5  2000", "1 1500 1,8  2000", "", "1,8",
     "the bonus modifier 1,8 has a decimal comma: the game reads 1 and stops at the comma; "
     "write 1.8"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Fault's namespace;
// otherwise a failure would show the struct's raw bytes.
void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

class BrokenTree : public ::testing::TestWithParam<Fault> {};

TEST_P(BrokenTree, IsReportedOnTheLineOfTheFault) {
    const Fault& f = GetParam();
    TreeCopy tree;
    const fs::path file = tree / f.file;
    if (std::string(f.after) == "-") {
        fs::remove(file);
    } else if (std::string(f.after) == "|") {
        fs::remove(file);
        // mkfifo fails on a path that exists, hence the removal just before it.
        ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
    } else if (std::string(f.after) == "/") {
        fs::remove(file);
        fs::create_directory(file);
    } else if (*f.after == '=') {
        fs::remove(file);
        // copy_file refuses an existing target by default, so the old file goes first; for a new
        // name such as 16.bak that removal does nothing. A linked source is followed, so the
        // result is a regular file.
        fs::copy_file(tree / (f.after + 1), file);
    } else if (*f.before == '\0') {
        writeFile(file, f.after);
    } else {
        std::string text = readFile(file);
        const size_t at = text.find(f.before);
        // Stops the test when the shipped data no longer holds the text, instead of checking a
        // tree without the fault.
        ASSERT_NE(at, std::string::npos) << f.before << " is not in " << f.file;
        text.replace(at, std::string(f.before).size(), f.after);
        writeFile(file, text);
    }
    const std::string where = *f.where ? f.where : f.file;
    std::string expected = where;
    if (*f.at) {
        const int line = tree.lineOf(where, f.at);
        ASSERT_GT(line, 0) << f.at << " is not in " << where;
        expected += ":" + std::to_string(line);
    }
    expected += ": ";

    Outcome run = check(tree.root.string());
    EXPECT_EQ(run.status, 1) << run.output;
    bool found = false;
    std::istringstream lines(run.output);
    // Prefix and message must be on the same output line. Other problems may be reported around
    // it, since one fault can cause several.
    for (std::string line; std::getline(lines, line);)
        found =
            found || (line.rfind(expected, 0) == 0 && line.find(f.message) != std::string::npos);
    EXPECT_TRUE(found) << "expected a line starting " << expected << " with \"" << f.message
                       << "\"; the output:\n"
                       << run.output;
    // A name is shown as the designer wrote it, not with its line break.
    EXPECT_EQ(run.output.find("\\x0A"), std::string::npos) << run.output;
}

// A file's name is the tree's, any bytes: it reaches the terminal escaped.
TEST(ZelvaneCheck, NamesFilesEscaped) {
    TreeCopy tree;
    // The same concave fill as in the table, so that the checker has a problem to report and must
    // print the file's name.
    writeFile(tree / "Data/Graphics/Bad\x1b[2J.pla",
              "1\n\n5\n1\n\n4 F -1\n0 0\n10 0\n2 2\n0 10\n\n");
    Outcome run = check(tree.root.string());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Data/Graphics/Bad\\x1B[2J.pla:"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
}

// Makes one test of each row, named like
// OneFaultEach/BrokenTree.IsReportedOnTheLineOfTheFault/StillShot, so a single fault can be run
// with a filter.
INSTANTIATE_TEST_SUITE_P(OneFaultEach, BrokenTree, ::testing::ValuesIn(faults),
                         [](const ::testing::TestParamInfo<Fault>& test) {
                             return std::string(test.param.name);
                         });

} // namespace
