// The data-file readers: the quoted-string reader, then shot, enemy and
// level files, valid ones from the fixture tree and malformed ones as a
// table, each with the message it must give and the record left safe.

#include "tests/game/game_fixture.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

namespace {

// The three calls share one stream, so each starts just after the closing quote the last one used
// up: "label: " and " x " are passed over as text outside quotes. A returned string belongs to the
// caller, who releases it with free.
TEST(ReadQuotedString, SkipsFreeTextAndReadsAcrossLines) {
    std::istringstream input("label: \"two\nlines\" x \"\" \"open");
    char* first = readQuotedString(input);
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("two\nlines", first);
    char* empty = readQuotedString(input);
    // An empty pair of quotes is a string of length zero, not a null pointer. Callers depend on
    // the difference: null means that no complete string was left, as the third call shows.
    ASSERT_NE(nullptr, empty);
    EXPECT_STREQ("", empty);
    EXPECT_EQ(nullptr, readQuotedString(input)); // ends before the closing quote
    free(first);
    free(empty);
}

// The reader keeps a work buffer between calls, so the order of the three strings matters. 600
// characters do not fit in 512, so the buffer stands at 1024 afterwards; 5000 take it past the
// limit and it is given up; the short string then has to start a new one.
TEST(ReadQuotedString, WorkBufferGrowsAndIsReleasedAfterLongStrings) {
    std::string medium(600, 'm'), longer(5000, 'l');
    std::istringstream input("\"" + medium + "\" \"" + longer + "\" \"short\"");
    char* text = readQuotedString(input);
    EXPECT_EQ(medium, text);
    EXPECT_EQ(1024, quotedStringBufferSize());
    free(text);
    text = readQuotedString(input);
    EXPECT_EQ(longer, text);
    EXPECT_EQ(0, quotedStringBufferSize()); // released past 4096 bytes
    free(text);
    text = readQuotedString(input);
    EXPECT_STREQ("short", text);
    // The size is 512 again, not 1024: after the release the reader starts from its first size and
    // keeps no memory of earlier growth.
    EXPECT_EQ(512, quotedStringBufferSize());
    free(text);
}

class LoaderTest : public GameTest {};

TEST_F(LoaderTest, ReadsFixtureShots) {
    Shot shot;
    ASSERT_TRUE(loadShot(0, shot));
    EXPECT_STREQ("Bolt", shot.name);
    EXPECT_NE(nullptr, shot.sound);
    EXPECT_EQ(1, shot.graphic.NrPolys());
    EXPECT_DOUBLE_EQ(1.0, shot.cost);
    EXPECT_EQ(2, shot.reloadTime);
    EXPECT_EQ(1, shot.damage);
    EXPECT_DOUBLE_EQ(10.0, shot.speed);
    EXPECT_EQ(Falling, shot.behaviour);
    // Unloading must clear the pointers as well as release what they point to, because a record
    // may be unloaded again or loaded anew, as the level test below does with its one record.
    unloadShot(shot);
    EXPECT_EQ(nullptr, shot.name);
    EXPECT_EQ(nullptr, shot.sound);

    Shot labelled, aimed;
    ASSERT_TRUE(loadShot(2, labelled)); // free text before each quoted string
    EXPECT_STREQ("Seeker", labelled.name);
    EXPECT_EQ(Homing, labelled.behaviour);
    ASSERT_TRUE(loadShot(3, aimed));
    // With Falling and Homing above, this gives each of the three behaviours checked in this test
    // a file of its own.
    EXPECT_EQ(Aimed, aimed.behaviour);
    unloadShot(labelled);
    unloadShot(aimed);
}

TEST_F(LoaderTest, ReadsFixtureEnemies) {
    Enemy tank, gunner;
    ASSERT_TRUE(loadEnemy("tank", tank));
    EXPECT_STREQ("Tank", tank.name);
    EXPECT_EQ(nullptr, tank.hitSound); // empty names: no sounds
    EXPECT_EQ(nullptr, tank.dieSound);
    EXPECT_EQ(50, tank.value);
    EXPECT_EQ(3, tank.hitPoints);
    // With a count of zero the two arrays stay null instead of being allocated empty, so code that
    // uses them must go by the count before it indexes.
    EXPECT_EQ(0, tank.numberOfShotTypes);
    EXPECT_EQ(nullptr, tank.shotTypes);
    EXPECT_EQ(nullptr, tank.shotProbabilities);

    ASSERT_TRUE(loadEnemy("gunner", gunner));
    EXPECT_NE(nullptr, gunner.hitSound);
    // This stops the test on a wrong count, since the lines below index both arrays. They run in
    // parallel: entry i of the probabilities belongs to entry i of the types, here type 1 with 0.5
    // and type 2 with 0.25.
    ASSERT_EQ(2, gunner.numberOfShotTypes);
    EXPECT_EQ(1, gunner.shotTypes[0]);
    EXPECT_EQ(2, gunner.shotTypes[1]);
    EXPECT_DOUBLE_EQ(0.5, gunner.shotProbabilities[0]);
    EXPECT_DOUBLE_EQ(0.25, gunner.shotProbabilities[1]);
    unloadEnemy(tank);
    unloadEnemy(gunner);
    EXPECT_EQ(nullptr, gunner.shotTypes);
    EXPECT_EQ(nullptr, gunner.hitSound);
}

TEST_F(LoaderTest, ReadsFixtureLevels) {
    Level level;
    ASSERT_TRUE(loadLevel(0, level));
    EXPECT_STREQ("First Contact", level.name);
    // The line break inside the quotes is part of the text and must come through unchanged.
    EXPECT_STREQ("They came from above.\nHold the line.", level.introText);
    EXPECT_STREQ("Well done.", level.endText);
    EXPECT_EQ(nullptr, level.backgroundMusic);
    EXPECT_EQ(3, level.columnCount); // the column count comes first in the file
    EXPECT_EQ(2, level.rowCount);
    // Each row of the grid has one enemy type, so types is indexed by row: two rows give entries 0
    // and 1, whatever the column count.
    EXPECT_STREQ("Grunt", level.types[0].name);
    EXPECT_STREQ("Tank", level.types[1].name);
    EXPECT_DOUBLE_EQ(40, level.horizontalSpacing);
    EXPECT_DOUBLE_EQ(30, level.verticalSpacing);
    EXPECT_DOUBLE_EQ(2, level.speed);
    EXPECT_FALSE(level.timeLimited);
    EXPECT_EQ(0, level.timeLimit);
    EXPECT_FALSE(level.bonusModified);
    EXPECT_EQ(100, level.bonus);
    unloadLevel(level);
    EXPECT_EQ(nullptr, level.types);
    EXPECT_EQ(nullptr, level.name);

    // The same record is used again after its unload, so values of the first level that survived
    // would show here. This level has both optional parts, a time limit and a bonus modifier,
    // where the first had neither.
    ASSERT_TRUE(loadLevel(1, level));
    EXPECT_NE(nullptr, level.backgroundMusic);
    EXPECT_STREQ("", level.introText);
    EXPECT_TRUE(level.timeLimited);
    EXPECT_EQ(900, level.timeLimit);
    EXPECT_TRUE(level.bonusModified);
    EXPECT_EQ(50, level.bonusModifierKickIn);
    EXPECT_DOUBLE_EQ(1.5, level.bonusModifier);
    EXPECT_EQ(250, level.bonus);
    EXPECT_STREQ("The end.", level.endText);
    unloadLevel(level);
    unloadLevel(level); // a second unload releases nothing twice
}

// One row of a table: what the file holds and the exact message, line break included, that loading
// it must give. A leading + saves repeating the part that reads well: with shotHead, "+1 x"
// becomes the three quoted strings followed by 1 x, so the failure falls on the second number.
struct Malformed {
    const char* text; // null: no file at all; a leading + stands for the valid head
    const char* message;
};

// A data tree of its own, with the fixture's pictures and sounds, for files
// written by the test.
class MalformedFileTest : public GameTest {
  protected:
    // The working directory is changed before initDirectoryServices runs, so that anything it
    // works out from the current directory refers to this tree and not to the one the base set up.
    void SetUp() override {
        GameTest::SetUp();
        root = makeTemporaryDirectory("zelvane-data");
        // An empty root means that no directory was made. Going on would turn the paths below into
        // ones starting at /Data, at the top of the file system.
        ASSERT_NE("", root);
        std::string data = root + "/Data/";
        // mkdir makes a single level, so Data has to exist before the folders inside it.
        mkdir(data.c_str(), 0755);
        for (const char* dir : {"Shots", "Enemies", "Levels"})
            mkdir((data + dir).c_str(), 0755);
        // These folders are only read, so links to the fixture's own are enough, while the three
        // above are real because the tests write and remove files in them. A relative link target
        // would be looked up from the link's own folder, so GAME_FIXTURES has to be an absolute
        // path.
        for (const char* dir : {"Graphics", "Audio", "Music"})
            ASSERT_EQ(0, symlink((std::string(GAME_FIXTURES) + "/Data/" + dir).c_str(),
                                 (data + dir).c_str()));
        // Enemies is a folder of this tree, so the fixture's enemies have to be copied in. The
        // level cases name "tank" in their grid; without its file they would stop at row 0 and
        // never reach the later fields.
        for (const char* enemy : {"tank", "grunt"})
            write(std::string("Enemies/") + enemy,
                  readFile(std::string(GAME_FIXTURES) + "/Data/Enemies/" + enemy));
        ASSERT_EQ(0, chdir(root.c_str()));
        initDirectoryServices();
    }
    // The tree is removed last, so it is still there while the base class cleans up.
    void TearDown() override {
        GameTest::TearDown();
        removeTree(root);
    }
    // A file that cannot be opened gives an empty string, not an error. An enemy copied that way
    // would be an empty file, and the level cases would then fail on their messages.
    static std::string readFile(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Writes the case's file (or removes it) and returns its text.
    std::string prepare(const Malformed& c, const char* name, const char* head);
    // The name is relative to Data. The stream is a temporary that closes at the end of the
    // statement, so the text is on disk before a loader opens the file, and anything an earlier
    // case wrote there is replaced.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(root + "/Data/" + name) << text;
    }
    std::string root;
};

std::string MalformedFileTest::prepare(const Malformed& c, const char* name, const char* head) {
    // Null and "" both give an empty text here, but c.text still tells them apart below: "" writes
    // an empty file and null leaves none. Looking at text[0] is valid even when the text is empty,
    // since a std::string then yields a null character.
    std::string text = c.text ? c.text : "";
    if (text[0] == '+')
        text = head + text.substr(1);
    // Removing a file that is not there fails without effect and the result is ignored, so a null
    // row may stand anywhere in a table, before or after rows that write the file.
    if (c.text)
        write(name, text);
    else
        remove((root + "/Data/" + name).c_str());
    return text;
}

// The picture and the sound exist in the fixture, so a case that starts with this head can fail
// only in what follows it. The space at the end keeps the last quote apart from the first number.
const char* const shotHead = "\"N\" \"bolt.pla\" \"shot.mp3\" ";

// The rows follow the order in which the loader reads: name, picture, sound, cost, reload time,
// damage, speed, behaviour. Each stops at the field its message names. "+1 2 1 -5", for example,
// passes cost 1, reload time 2 and damage 1 and fails on the speed. The behaviour letter is
// case-sensitive: f is refused here, while F loads in the test below.
const Malformed shotCases[] = {
    {nullptr, "Unable to find/open shot type 7. No such file or directory.\n"},
    {"", "Unable to read shot name for type 7.\n"},
    {"\"N\"", "Unable to read shot graphic name for type 7.\n"},
    {"\"N\" \"nofile.pla\"", "Unable to read shot graphic for type 7.\n"},
    {"\"N\" \"broken.pla\"", "Unable to read shot graphic for type 7.\n"},
    {"\"N\" \"bolt.pla\"", "Unable to read shot sound name for type 7.\n"},
    {"\"N\" \"bolt.pla\" \"nofile.mp3\"", "Unable to read shot sound for type 7.\n"},
    {"+-1", "Unable to read shot cost for type 7.\n"},
    {"+1 x", "Unable to read shot reload time for type 7.\n"},
    {"+1 -2", "Unable to read shot reload time for type 7.\n"},
    {"+1 2 -1", "Unable to read shot damage for type 7.\n"},
    {"+1 2 1 -5", "Unable to read shot speed for type 7.\n"},
    {"+1 2 1 5", "Unable to read shot behaviour for type 7.\n"},
    {"+1 2 1 5 f", "Unknown shot behaviour 'f' for type 7.\n"},
    // A byte from the file reaches the terminal escaped.
    {"+1 2 1 5 \x1b", "Unknown shot behaviour '\\x1B' for type 7.\n"},
    {"+1 2 1 5 \xe9", "Unknown shot behaviour '\\xE9' for type 7.\n"},
};

TEST_F(MalformedFileTest, ShotFilesFailWithTheirMessage) {
    for (const Malformed& c : shotCases) {
        std::string text = prepare(c, "Shots/7", shotHead);
        Shot shot;
        // Starting from true makes sure that the false expected below was returned by the loader
        // and is not just the initial value.
        bool loaded = true;
        // Only the last message is compared, because a failure may be reported twice: for
        // "nofile.pla" the picture reader first prints its own message and the shot loader then
        // adds the one in the table.
        EXPECT_EQ(c.message, lastMessageOf([&] { loaded = loadShot(7, shot); })) << text;
        EXPECT_FALSE(loaded) << text;
        // These checks matter most for the later rows. With "+1 x" the name and the sound were
        // already loaded when the reload time failed, so the loader has to release them and clear
        // the pointers itself.
        EXPECT_EQ(nullptr, shot.name) << text;
        EXPECT_EQ(nullptr, shot.sound) << text;
    }
}

// The data-file rules allow a shot that does not move; the cap on enemy
// shots in flight bounds them (combat_test).
TEST_F(MalformedFileTest, AShotOfSpeedZeroLoads) {
    // The numbers are cost 1, reload time 2, damage 1 and speed 0. Zero is the lowest speed
    // accepted, as the table above has -5 refused, and it must load without a warning.
    write("Shots/7", std::string(shotHead) + "1 2 1 0 F");
    Shot shot;
    EXPECT_EQ("", stderrOf([&] { EXPECT_TRUE(loadShot(7, shot)); }));
    EXPECT_EQ(0.0, shot.speed);
    EXPECT_EQ(Falling, shot.behaviour);
    unloadShot(shot);
}

// The two empty strings are the hit and die sounds. An empty name means no sound and is not an
// error, so the cases go straight on to value, hit points and number of shot types.
const char* const enemyHead = "\"E\" \"alien.pla\" \"\" \"\" ";
// The three numbers of a Dives line share one message, whether one is missing or out of range. The
// limits differ: a rate or fire factor of 0 is allowed, a speed of 0 is not.
const char* const diveNumbers =
    "Unable to read dives (or they are invalid) for enemy \"e\": a rate of 0 or more a second, "
    "a speed above 0 and a fire factor of 0 or more.\n";
// The cases using this try 0 and 9, the values just outside the range on either side.
const char* const bossCount =
    "Unable to read the number of boss phases (1 to 8) for enemy \"e\".\n";
// Phases are counted from zero in the messages. In these cases the first phase, "S 1 1", is valid,
// so the faulty second one is reported as #1.
const char* const bossPhase1 =
    "Unable to read boss phase #1 (or it is invalid) for enemy \"e\": S, "
    "W or D, a speed of 0 or more and a fire factor of 0 or more.\n";

// Shot types, too, are counted from zero. "+10 1 2 1 0.5 4" reads as value 10, one hit point and
// two shot types; the pair 1 and 0.5 is complete, but the 4 has no probability after it, so shot
// #1 is named. The last row is faulty in no single line: a phase that dives needs a Dives line to
// tell it how.
const Malformed enemyCases[] = {
    {nullptr, "Unable to open data file for enemy \"e\". No such file or directory.\n"},
    {"", "Unable to read full name for enemy \"e\".\n"},
    {"\"E\"", "Unable to read graphics path for enemy \"e\".\n"},
    {"\"E\" \"nofile.pla\"", "Unable to load graphics for enemy \"e\".\n"},
    {"\"E\" \"alien.pla\"", "Unable to read hit sound name for enemy \"e\".\n"},
    {"\"E\" \"alien.pla\" \"nofile.mp3\"", "Unable to load hit sound for enemy \"e\".\n"},
    {"\"E\" \"alien.pla\" \"hit.mp3\"", "Unable to read die sound name for enemy \"e\".\n"},
    {"\"E\" \"alien.pla\" \"hit.mp3\" \"nofile.mp3\"",
     "Unable to load die sound for enemy \"e\".\n"},
    {"+10",
     "Unable to read value and/or hit points, or hit points were invalid, for enemy \"e\".\n"},
    {"+10 0",
     "Unable to read value and/or hit points, or hit points were invalid, for enemy \"e\".\n"},
    {"+10 1 -1", "Unable to read number of shot types for enemy \"e\".\n"},
    {"+10 1", "Unable to read number of shot types for enemy \"e\".\n"},
    {"+10 1 2 1 0.5", "Unable to read information for shot #1 for enemy \"e\".\n"},
    {"+10 1 2 1 0.5 4", "Unable to read information for shot #1 for enemy \"e\".\n"},
    // A count no file could back allocates nothing for it.
    {"+10 1 2000000000 1 0.5", "Unable to read information for shot #1 for enemy \"e\".\n"},
    // The lines that may follow the shot types.
    {"+10 1 0 Dives 0.1 6", diveNumbers},
    {"+10 1 0 Dives -0.1 6 2 return \"\"", diveNumbers},
    {"+10 1 0 Dives 0.1 0 2 return \"\"", diveNumbers},
    {"+10 1 0 Dives 0.1 6 -2 return \"\"", diveNumbers},
    {"+10 1 0 Dives 0.1 6 2 back \"\"",
     "Unable to read how dives end for enemy \"e\": \"return\" or \"leave\".\n"},
    {"+10 1 0 Dives 0.1 6 2 leave", "Unable to read dive sound name for enemy \"e\".\n"},
    {"+10 1 0 Dives 0.1 6 2 leave \"nofile.mp3\"", "Unable to load dive sound for enemy \"e\".\n"},
    {"+10 9 0 Boss 0", bossCount},
    {"+10 9 0 Boss 9", bossCount},
    {"+10 9 0 Boss 2 S 1 1 X 1 1", bossPhase1},
    {"+10 9 0 Boss 2 S 1 1 W -1 1", bossPhase1},
    {"+10 9 0 Boss 2 S 1 1 W 1 -1", bossPhase1},
    {"+10 9 0 Boss 2 S 1 1", bossPhase1},
    {"+10 9 0 Boss 2 S 1 1 D 1 1",
     "Boss phase #1 dives, but there is no Dives line (with a rate above 0) for enemy \"e\".\n"},
};

TEST_F(MalformedFileTest, EnemyFilesFailWithTheirMessage) {
    for (const Malformed& c : enemyCases) {
        std::string text = prepare(c, "Enemies/e", enemyHead);
        Enemy enemy;
        bool loaded = true;
        EXPECT_EQ(c.message, lastMessageOf([&] { loaded = loadEnemy("e", enemy); })) << text;
        EXPECT_FALSE(loaded) << text;
        EXPECT_EQ(nullptr, enemy.name) << text;
        EXPECT_EQ(nullptr, enemy.hitSound) << text;
        EXPECT_EQ(nullptr, enemy.dieSound) << text;
        // When shot #1 fails, shot #0 has already been read, so the arrays may be partly filled at
        // that point and must still be released and cleared.
        EXPECT_EQ(nullptr, enemy.shotTypes) << text;
        EXPECT_EQ(nullptr, enemy.shotProbabilities) << text;
    }
    // A null name is answered with this one warning. The whole of standard error is compared, so a
    // further message about a file that could not be opened would fail the test.
    Enemy unnamed;
    EXPECT_EQ("Warning: No name (NULL) given to loadEnemy.\n",
              stderrOf([&] { EXPECT_FALSE(loadEnemy(nullptr, unnamed)); }));
}

// The lines after the shot types, in either order, with free text after
// them; free text in their place reads as none (as every file before them).
TEST_F(MalformedFileTest, EnemyFilesMayCarryDivesAndABoss) {
    // The + is not the mark that prepare replaces: write stores the text as it stands, and the
    // loader reads +10 as a signed number. The Boss line comes first and its last phase dives, so
    // whether a Dives line exists can only be judged once both lines have been read.
    write("Enemies/e", std::string(enemyHead) +
                           "+10 20 0\nBoss 3  S 1.5 1  W 2 1.5  D 3 2\n"
                           "Dives 0.25 6 3 leave \"hit.mp3\"\nNumbers: a comment\n");
    Enemy enemy;
    EXPECT_EQ("", stderrOf([&] { EXPECT_TRUE(loadEnemy("e", enemy)); }));
    EXPECT_DOUBLE_EQ(0.25, enemy.dive.rate);
    EXPECT_DOUBLE_EQ(6, enemy.dive.speed);
    EXPECT_DOUBLE_EQ(3, enemy.dive.fireFactor);
    EXPECT_EQ(DiveLeaves, enemy.dive.end);
    EXPECT_NE(nullptr, enemy.dive.sound);
    ASSERT_EQ(3u, enemy.bossPhases.size());
    EXPECT_EQ(BossWeaves, enemy.bossPhases[1].pattern);
    EXPECT_DOUBLE_EQ(2, enemy.bossPhases[1].speed);
    EXPECT_DOUBLE_EQ(1.5, enemy.bossPhases[1].fireFactor);
    EXPECT_EQ(BossDives, enemy.bossPhases[2].pattern);
    // Unloading also drops the boss phases and the dive sound, which lets the same record take the
    // next file without carrying over anything from this one.
    unloadEnemy(enemy);
    EXPECT_EQ(nullptr, enemy.dive.sound);
    EXPECT_FALSE(enemy.isBoss());

    // The keyword has to match as a whole word. If a prefix were enough, "DivesNot" would be taken
    // for a Dives line, and its numbers would make this enemy dive or bring up a message.
    write("Enemies/e", std::string(enemyHead) + "+10 1 0\nDivesNot 0.25 6 3 leave\n");
    EXPECT_EQ("", stderrOf([&] { EXPECT_TRUE(loadEnemy("e", enemy)); }));
    EXPECT_FALSE(enemy.dives());
    EXPECT_FALSE(enemy.isBoss());
    unloadEnemy(enemy);
}

// The grid has 2 columns and 1 row, so a single enemy name follows. The empty third string is the
// music, which a level may do without.
const char* const levelHead = "\"L\" \"I\" \"\" 2 1 \"tank\" ";

// The size limits show up at the count that breaks them: 100000000 columns are refused at once,
// while 1000 columns pass and the 1000 rows after them do not. After the grid come the spacings,
// the speed, the time limit flag, the bonus modifier flag, the bonus and the end text. In "+40 30
// 2 0 1 5 0" the second flag is set, so 5 is the kick-in and 0 the modifier, which is refused.
const Malformed levelCases[] = {
    {nullptr, "Unable to find/open level 5. No such file or directory.\n"},
    {"", "Unable to read name of level 5.\n"},
    {"\"L\"", "Unable to read intro text of level 5.\n"},
    {"\"L\" \"I\"", "Unable to read music file name for level 5.\n"},
    {"\"L\" \"I\" \"nofile.mp3\"", "Unable to load music for level 5.\n"},
    {"\"L\" \"I\" \"loop.mp3\" 0 1",
     "Unable to read column count (or it is invalid) for level 5.\n"},
    {"\"L\" \"I\" \"\" x", "Unable to read column count (or it is invalid) for level 5.\n"},
    {"\"L\" \"I\" \"\" 2 -1", "Unable to read row count (or it is invalid) for level 5.\n"},
    {"\"L\" \"I\" \"\" 100000000 1",
     "Unable to read column count (or it is invalid) for level 5.\n"},
    {"\"L\" \"I\" \"\" 1000 1000", "Unable to read row count (or it is invalid) for level 5.\n"},
    {"\"L\" \"I\" \"\" 2 1", "Unable to read enemy information for row 0 of level 5.\n"},
    {"\"L\" \"I\" \"\" 2 2 \"tank\" \"nofile\"",
     "Unable to read enemy information for row 1 of level 5.\n"},
    {"+40", "Unable to read grid spacing information of level 5.\n"},
    {"+40 30", "Unable to read speed information of level 5.\n"},
    {"+40 30 2 0 1 -1 1.0", "Unable to read bonus modifier and/or modifier kick in for level 5.\n"},
    {"+40 30 2 0 1 5 0", "Unable to read bonus modifier and/or modifier kick in for level 5.\n"},
    {"+40 30 2 0 0 100", "Unable to read end text for level 5.\n"},
    {"+40 30 2 0 0 \"End\"", "Unable to read end text for level 5.\n"}, // no bonus
    // With the time limit flag set the time limit is needed before the
    // second flag: here 0 is taken for it and 100 is no flag (read as set).
    {"+40 30 2 1 0 100 \"End\"",
     "Unable to read bonus modifier and/or modifier kick in for level 5.\n"},
};

TEST_F(MalformedFileTest, LevelFilesFailWithTheirMessageAndCanBeUnloadedAgain) {
    for (const Malformed& c : levelCases) {
        std::string text = prepare(c, "Levels/5", levelHead);
        Level level;
        bool loaded = true;
        EXPECT_EQ(c.message, lastMessageOf([&] { loaded = loadLevel(5, level); })) << text;
        EXPECT_FALSE(loaded) << text;
        EXPECT_EQ(nullptr, level.name) << text;
        EXPECT_EQ(nullptr, level.introText) << text;
        EXPECT_EQ(nullptr, level.endText) << text;
        EXPECT_EQ(nullptr, level.backgroundMusic) << text;
        EXPECT_EQ(nullptr, level.types) << text;
        // The failed load has already emptied the record, so this unload must find nothing to
        // release. Callers may therefore unload a level whether or not it loaded.
        unloadLevel(level);
    }
    // This is the counterpart of the table's last row: flag 1 is followed by its limit 900, so 0
    // is read as the second flag and 100 as the bonus, and the level loads.
    write("Levels/5", std::string(levelHead) + "40 30 2 1 900 0 100 \"End\"");
    Level level;
    EXPECT_TRUE(loadLevel(5, level));
    EXPECT_EQ(900, level.timeLimit);
    unloadLevel(level);
}

// Data files that are not files: each would block its reader for ever (a
// FIFO waits for a writer) or make it read nonsense. The loaders refuse them
// and say what they are; names from files are printed escaped.
struct HostileData {
    // Names the case in the trace printed when one of its checks fails.
    const char* what;
    const char* fifo;      // made as a FIFO under the data tree's root, or null
    const char* directory; // made as a directory, or null
    const char* shotFile;  // written as Shots/7, or null
    // Returns whether the data was accepted, so each case is expected to give false.
    std::function<bool()> load;
    std::string message;              // what standard error must contain
    // It comes last and has a default, so the rows that need no device link can leave it out.
    const char* deviceLink = nullptr; // made as a link to /dev/zero, or null
};

TEST_F(MalformedFileTest, HostileDataFilesAreRefusedWithoutBlocking) {
    const std::string fifoPicture = root + "/picture.pla", fifoSound = root + "/sound.mp3";
    // These two strings have to outlive the table below, which keeps only the pointers from their
    // c_str. The path inside them is absolute and leads to a FIFO that the loop makes just before
    // the load.
    const std::string pictureShot = "\"N\" \"" + fifoPicture + "\" \"shot.mp3\" 1 2 1 5 F";
    const std::string soundShot = "\"N\" \"bolt.pla\" \"" + fifoSound + "\" 1 2 1 5 F";
    // Loads the keys file; false when the default bindings still stand.
    const std::function<bool()> loadKeys = [this] {
        // Success is judged by effect: the key table is put back to its defaults, copied, and
        // compared after the load. Resetting first keeps one keys case from influencing the next.
        resetGameState();
        setupDefaultKeyTranslations();
        const auto defaults = keyTranslation;
        loadSettingsFrom(root + "/keys");
        return keyTranslation != defaults;
    };
    const HostileData cases[] = {
        {"a FIFO as a shot file", "Data/Shots/7", nullptr, nullptr,
         [] {
             Shot s;
             return loadShot(7, s);
         },
         "Unable to find/open shot type 7. It is a FIFO, not a regular file.\n"},
        {"a directory as a shot file", nullptr, "Data/Shots/7", nullptr,
         [] {
             Shot s;
             return loadShot(7, s);
         },
         "Unable to find/open shot type 7. It is a directory, not a regular file.\n"},
        {"a link to /dev/zero as a shot file", nullptr, nullptr, nullptr,
         [] {
             Shot s;
             return loadShot(7, s);
         },
         "Unable to find/open shot type 7. It is a device, not a regular file.\n", "Data/Shots/7"},
        {"a folder as an enemy file", nullptr, "Data/Enemies/e", nullptr,
         [] {
             Enemy e;
             return loadEnemy("e", e);
         },
         "Unable to open data file for enemy \"e\". It is a directory, not a regular file.\n"},
        {"a folder as a level file", nullptr, "Data/Levels/5", nullptr,
         [] {
             Level l;
             return loadLevel(5, l);
         },
         "Unable to find/open level 5. It is a directory, not a regular file.\n"},
        {"a FIFO as an enemy file", "Data/Enemies/e", nullptr, nullptr,
         [] {
             Enemy e;
             return loadEnemy("e", e);
         },
         "Unable to open data file for enemy \"e\". It is a FIFO, not a regular file.\n"},
        {"a FIFO as a level file", "Data/Levels/5", nullptr, nullptr,
         [] {
             Level l;
             return loadLevel(5, l);
         },
         "Unable to find/open level 5. It is a FIFO, not a regular file.\n"},
        {"a FIFO as a shot's picture", "picture.pla", nullptr, pictureShot.c_str(),
         [] {
             Shot s;
             return loadShot(7, s);
         },
         "TypePolyAnimation::LoadFrom(\"" + fifoPicture +
             "\") - Unable to open file. It is a FIFO, not a regular file.\n"},
        {"a shot's picture that is not there", nullptr, nullptr,
         "\"N\" \"nofile.pla\" \"shot.mp3\" 1 2 1 5 F",
         [] {
             Shot s;
             return loadShot(7, s);
         },
         "TypePolyAnimation::LoadFrom(\"nofile.pla\") - Unable to open file. No such file or "
         "directory.\n"},
        {"a FIFO as a shot's sound", "sound.mp3", nullptr, soundShot.c_str(),
         [] {
             Shot s;
             return loadShot(7, s);
         },
         "Unable to read shot sound for type 7.\n"},
        {"an enemy name with control characters", nullptr, nullptr, nullptr,
         [] {
             Enemy e;
             // No file is made for this case, as only the printed name matters. The escape byte
             // and the line break must come out as \x1B and \x0A, which keeps the message on one
             // line and away from the terminal's control codes.
             return loadEnemy("e\x1b[31m\n", e);
         },
         "Unable to open data file for enemy \"e\\x1B[31m\\x0A\". No such file or directory.\n"},
        {"an enemy file with control characters in its name, that does not read", nullptr, nullptr,
         nullptr,
         [this] {
             // The loop writes only Shots/7, so this case makes its own file. It opens but holds
             // no quoted string, which brings out the message for a failed read instead of a
             // failed open. It is left in place until TearDown removes the tree.
             write("Enemies/e\x1b[2J", "no quotes");
             Enemy e;
             return loadEnemy("e\x1b[2J", e);
         },
         "Unable to read full name for enemy \"e\\x1B[2J\".\n"},
        // The player's keys file, opened as the data files are.
        {"a FIFO as the keys file", "keys", nullptr, nullptr, loadKeys,
         "Unable to read the keys file \"" + root +
             "/keys\". It is a FIFO, not a regular file. The default keys stand.\n"},
        {"a directory as the keys file", nullptr, "keys", nullptr, loadKeys,
         "Unable to read the keys file \"" + root +
             "/keys\". It is a directory, not a regular file. The default keys stand.\n"},
        {"a link to /dev/zero as the keys file", nullptr, nullptr, nullptr, loadKeys,
         "Unable to read the keys file \"" + root +
             "/keys\". It is a device, not a regular file. The default keys stand.\n",
         "keys"},
    };
    for (const HostileData& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fifo) {
            // Stopping here on failure also catches something left behind by an earlier case,
            // since mkfifo, like mkdir and symlink below, fails when the path already exists.
            ASSERT_EQ(0, mkfifo((root + "/" + c.fifo).c_str(), 0644));
        }
        if (c.directory) {
            ASSERT_EQ(0, mkdir((root + "/" + c.directory).c_str(), 0755));
        }
        if (c.deviceLink) {
            ASSERT_EQ(0, symlink("/dev/zero", (root + "/" + c.deviceLink).c_str()));
        }
        if (c.shotFile)
            write("Shots/7", c.shotFile);
        bool loaded = true;
        std::string said = stderrOf([&] { loaded = c.load(); });
        EXPECT_FALSE(loaded);
        // A substring is enough because the loader may print more around it: for a bad picture the
        // message sought is the picture reader's, and the shot loader adds its own.
        EXPECT_THAT(said, ::testing::HasSubstr(c.message));
        // Several cases use the same path, Data/Shots/7 above all, so each has to clear up before
        // the next. remove handles the three kinds alike: it deletes a FIFO, an empty directory,
        // or the link itself and not /dev/zero behind it.
        for (const char* made : {c.fifo, c.directory, c.deviceLink})
            if (made)
                remove((root + "/" + made).c_str());
        if (c.shotFile)
            remove((root + "/Data/Shots/7").c_str());
    }
}

} // namespace
