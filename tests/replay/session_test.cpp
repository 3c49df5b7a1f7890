// Sessions recorded in-process on the campaign's data, with the library's
// own handlers fed as the event loop feeds them and the regular timer driven
// by a stand-in clock: firings that catch up several ticks at once (and
// one held up so long that time is skipped) record the same journal as one
// tick a firing; a recording onto a full disk stops with one message while
// the game plays on; pad input is journalled and played back. Journals are
// verified by the real binary (--replay FILE --verify) from the source root.

#include "tests/game/virtual_pad.h"
#include "tests/game/world_reset.h"
#include "tests/support/commands.h"
#include "tests/support/gl_harness.h"

#include "MacWOB/core/internal.h"
#include "Source/DirectoryServices.h"
#include "Source/Journal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double clockNow = 0; // milliseconds of the stand-in timer clock
double standInClock() {
    return clockNow;
}
void noTimer(unsigned int, void (*)(int), int) {}

const double periodMs = updatePeriod * 1000;
// Periods the regular timer makes up for in one firing at this period.
const int catchUpLimit = 8;

// A key going down or up before the given tick.
struct KeyInput {
    long tick;
    unsigned char key;
    bool down;
};

std::string temporaryPath(const char* name) {
    return std::string("/tmp/replay_session_") + std::to_string(getpid()) + "_" + name;
}

// The game set up as start-up sets it up, on the campaign's data, with the
// recording's handlers over the game's and the timer on the stand-in clock.
class Session : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(0, chdir(SOURCE_ROOT));
        data = dataDigest("Data");
        initDirectoryServices();
        DefineUserCoordinates(0, 0, 1024, 768);
        startGameAfresh();
        SetPaintFunction(paint);
        SetTimerClockSource(standInClock);
        scheduleOneShotTimer = noTimer;
    }

    void TearDown() override {
        SetRegularTimerFunction(nullptr, 0);
        SetTimerClockSource(nullptr);
        scheduleOneShotTimer = armLoopTimer;
        SetPaintFunction(nullptr);
        resetGameState();
    }

    // What start-up loads for play, on a world reset.
    void startGameAfresh() {
        resetGameState();
        returnToBaseDirectory(); // where the loaders of the last session left it
        ASSERT_TRUE(startUp(StartUpOptions()));
    }

    // Starts a recording into path with the seed, the clock half a period
    // past a due time so that each whole period moved on is one tick.
    void startSession(const std::string& path, unsigned long seed) {
        ASSERT_TRUE(openRecording(path.c_str()));
        startRecording(ZELVANE_VERSION, data, seed, false);
        clockNow = 1000;
        installRecordingHandlers();
        clockNow += periodMs / 2;
        done = 0;
    }

    // One firing of the timer after `periods` periods, which runs as many
    // ticks up to the catch-up limit.
    void fire(int periods) {
        clockNow += periods * periodMs;
        timerEvent(0);
        done += std::min(periods, catchUpLimit);
    }

    // Plays `ticks` ticks, the keys going to the window's handlers before
    // their ticks and the firings catching up the periods of `steps` in
    // turn (never past a key's tick, as a key only comes between firings).
    void play(long ticks, const std::vector<KeyInput>& keys, const std::vector<int>& steps) {
        size_t next = 0, step = 0;
        while (done < ticks) {
            for (; next < keys.size() && keys[next].tick <= done; next++) {
                if (keys[next].down)
                    keyPressed(keys[next].key, 0, 0);
                else
                    keyReleased(keys[next].key, 0, 0);
            }
            long until = next < keys.size() ? std::min(ticks, keys[next].tick) : ticks;
            // Beyond the catch-up limit the timer skips time, not ticks.
            int periods = steps[step++ % steps.size()];
            if (std::min(periods, catchUpLimit) > until - done)
                periods = static_cast<int>(until - done);
            fire(periods);
        }
    }

    std::string data;
    long done = 0; // ticks run in this session
};

// The game verifying the journal at path: its exit status and output.
int verify(const std::string& path, std::string* output = nullptr) {
    std::string command = std::string("cd '") + SOURCE_ROOT +
                          "' && env -u DISPLAY ALSOFT_DRIVERS=null '" + ZELVANE_BINARY +
                          "' --replay '" + path + "' --verify 2>&1";
    int status = -1;
    std::string text = wobtest::commandOutput(command, &status);
    if (output)
        *output = text;
    return status;
}

// The journal's lines of one kind, or (keep false) all the others.
std::string linesOf(const std::string& text, char kind, bool keep = true) {
    std::istringstream lines(text);
    std::string line, kept;
    while (std::getline(lines, line))
        if ((line.size() > 1 && line[0] == kind && line[1] == ' ') == keep)
            kept += line + "\n";
    return kept;
}

// A two-player demo game at difficulty 3 chosen in the menus (players,
// demo on, two players, difficulty); the computer plays it.
const std::vector<KeyInput> demoGameKeys = {
    {2, 'x', true},  {3, 'x', false}, {4, '1', true},  {5, '1', false}, {6, '0', true},
    {7, '0', false}, {8, '2', true},  {9, '2', false}, {10, '3', true}, {11, '3', false},
};
const long demoTicks = 1000;

TEST_F(Session, CatchingUpRecordsTheSameJournalAsOneTickAFiring) {
    const unsigned long seed = 20261219;
    struct Run {
        const char* name;
        unsigned long seed;
        std::vector<int> steps;
        std::string journal;
    } runs[] = {
        {"steady", seed, {1}, ""},
        // Bursts of catch-up, one firing held up past the limit.
        {"bursts", seed, {3, 1, catchUpLimit, 5, 3 * catchUpLimit, 2, 7}, ""},
        {"other-seed", seed + 1, {1}, ""},
    };
    for (Run& run : runs) {
        std::string path = temporaryPath(run.name);
        startSession(path, run.seed);
        play(demoTicks, demoGameKeys, run.steps);
        finishRecording();
        run.journal = wobtest::fileText(path);
        if (run.steps.size() > 1) {
            std::string output;
            EXPECT_EQ(0, verify(path, &output)) << run.name << ":\n" << output;
        }
        unlink(path.c_str());
        startGameAfresh();
    }
    ASSERT_NE(linesOf(runs[0].journal, 'd'), "");
    EXPECT_EQ(runs[0].journal, runs[1].journal);
    // The game drew on the seed: another one plays another game.
    EXPECT_NE(linesOf(runs[0].journal, 'd'), linesOf(runs[2].journal, 'd'));
}

// Where the write to a full disk fails: when the buffer fills in play, or in
// a flush of every stream by another part of the program, which leaves
// errno to whatever ran after it.
class FullDisk : public Session, public ::testing::WithParamInterface<bool> {};

TEST_P(FullDisk, StopsTheRecordingWithOneMessageAndTheGamePlaysOn) {
    const bool flushedElsewhere = GetParam();
    int turnOver = -1;
    std::string errors = stderrOf([&] {
        startSession("/dev/full", 1);
        if (flushedElsewhere) {
            fflush(nullptr);
            errno = EAGAIN;
        }
        // More than the write buffer holds.
        for (int i = 0; i < 5000; i++)
            mouseMoved(i % 500, i % 400);
        keyPressed('x', 0, 0); // the title gives way to the main menu
        keyReleased('x', 0, 0);
        keyPressed('3', 0, 0); // the high scores, which turn over in ticks
        keyReleased('3', 0, 0);
        turnOver = timeTillScoreChange;
        fire(1);
        finishRecording();
    });
    EXPECT_EQ(GameState, MenuScores);
    EXPECT_NE(timeTillScoreChange, turnOver);
    EXPECT_EQ(errors, "Recording to /dev/full stopped: No space left on device.\n");
}

INSTANTIATE_TEST_SUITE_P(Writes, FullDisk, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row) {
                             return std::string(row.param ? "FlushedElsewhere" : "BufferFull");
                         });

TEST_F(Session, PadInputIsJournalledAndPlayedBack) {
    ASSERT_TRUE(openGamepads()) << SDL_GetError();
    std::string path = temporaryPath("pad");
    {
        VirtualPad pad;
        ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
        startSession(path, 7);
        fire(1); // the pad is plugged in
        // Start leaves the title; the menus take keys: one player, difficulty 2.
        pad.button(SDL_CONTROLLER_BUTTON_START, true);
        fire(1);
        pad.button(SDL_CONTROLLER_BUTTON_START, false);
        const long menus = done;
        play(menus + 8,
             {{menus + 1, '1', true},
              {menus + 2, '1', false},
              {menus + 3, '1', true},
              {menus + 4, '1', false},
              {menus + 5, '2', true},
              {menus + 6, '2', false}},
             {1});
        ASSERT_EQ(GameState, StartLevel);
        // The pad starts the level, then fires and steers left and right.
        pad.button(SDL_CONTROLLER_BUTTON_A, true);
        fire(1);
        pad.button(SDL_CONTROLLER_BUTTON_A, false);
        fire(1);
        pad.button(SDL_CONTROLLER_BUTTON_A, true);
        for (SDL_GameControllerButton side :
             {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
              SDL_CONTROLLER_BUTTON_DPAD_LEFT}) {
            pad.button(side, true);
            for (int i = 0; i < 60; i++)
                fire(1);
            pad.button(side, false);
            for (int i = 0; i < 60; i++)
                fire(1);
        }
        pad.button(SDL_CONTROLLER_BUTTON_A, false);
        fire(1);
        finishRecording();
    }
    closeGamepads();
    std::string journal = wobtest::fileText(path);
    // Start at the title stands for a space; the held controls are game keys.
    EXPECT_NE(journal.find("\nk 1 32\nu 1 32\n"), std::string::npos) << journal;
    std::set<std::string> held; // kind and game key of each pad line
    std::istringstream lines(linesOf(journal, 'p') + linesOf(journal, 'q'));
    std::string kind;
    long tick;
    int code;
    while (lines >> kind >> tick >> code)
        held.insert(kind + " " + std::to_string(code));
    for (const char* control : {"p 9", "p 97", "q 97", "p 100", "q 100"})
        EXPECT_EQ(held.count(control), 1u) << control << " in\n" << journal;
    // The pad's fire scored: the closing digest (level, enemies, score).
    std::string last = linesOf(journal, 'd');
    last = last.substr(last.rfind("d ", last.size() - 2));
    int level, enemies, score;
    ASSERT_EQ(4, sscanf(last.c_str(), "d %ld %d %d %d", &tick, &level, &enemies, &score)) << last;
    EXPECT_GT(score, 0) << last;

    std::string output;
    EXPECT_EQ(0, verify(path, &output)) << output;
    // Without the pad's lines the replay cannot play the same.
    std::string stripped = linesOf(linesOf(journal, 'p', false), 'q', false);
    FILE* file = fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs(stripped.c_str(), file);
    fclose(file);
    EXPECT_EQ(1, verify(path, &output)) << output;
    unlink(path.c_str());
}

// A reset in the middle of a recording (a test that stopped half-way) ends
// it: the journal is closed with what was written so far, and the pads feed
// the game's own handlers again, not the next session's journal.
TEST_F(Session, AResetClosesTheRecordingAndGivesThePadsBack) {
    std::string path = temporaryPath("reset");
    startSession(path, 3);
    keyPressed('x', 0, 0);
    fire(1);
    ASSERT_NE(padInput().hold, gamePadInput.hold);
    resetGameState();
    EXPECT_FALSE(journalRecording());
    EXPECT_EQ(padInput().hold, gamePadInput.hold);
    EXPECT_EQ(padInput().keyDown, gamePadInput.keyDown);
    std::string journal = wobtest::fileText(path);
    EXPECT_NE(journal.find("\nbegin\nk 0 120\n"), std::string::npos) << journal;
    EXPECT_EQ(journal.find("\nend "), std::string::npos) << journal;
    unlink(path.c_str());
}

// Every name the table can hold (up to the prompt's 49 characters, empty,
// all spaces, line breaks, quotes, any byte) is written so that the journal
// reads back with the same table, and verifies.
TEST_F(Session, NamesOfEveryLengthAndByteReadBack) {
    const std::vector<std::string> names = {
        std::string(49, 'N'), "", "   ", "two\nlines", "\"quoted\" \\ back", "\x01\x7f\xff end"};
    int score = 900;
    for (const std::string& name : names)
        addHighScore(name.c_str(), 2, score--);
    std::string path = temporaryPath("names");
    startSession(path, 5);
    fire(1);
    finishRecording();
    std::string output;
    EXPECT_EQ(0, verify(path, &output)) << output;
    std::istringstream text(wobtest::fileText(path));
    Journal journal;
    std::string error;
    ASSERT_TRUE(readJournal(text, journal, error)) << error;
    std::vector<std::string> read;
    for (const JournalScore& s : journal.scores)
        read.push_back(s.name);
    EXPECT_EQ(names, read);
    unlink(path.c_str());
}

// Nothing reaches the file before the game has started, so that a start that
// fails leaves it as it was; from then on, what was recorded reaches it every
// second of play: a run killed there reads as cut short, and verifies up to
// where it was cut, with status 2.
TEST_F(Session, ARecordingIsSafeFromItsFirstByte) {
    std::string path = temporaryPath("safe");
    std::ofstream(path) << "an older journal\n";
    ASSERT_TRUE(openRecording(path.c_str()));
    EXPECT_EQ("an older journal\n", wobtest::fileText(path));

    startRecording(ZELVANE_VERSION, data, 11, false);
    clockNow = 1000;
    installRecordingHandlers();
    clockNow += periodMs / 2;
    keyPressed('x', 0, 0);
    for (int i = 0; i < 25; i++)
        fire(1);
    std::string killedThere = wobtest::fileText(path);
    EXPECT_NE(killedThere.find("\nbegin\nk 0 120\nh 1 "), std::string::npos) << killedThere;
    EXPECT_NE(killedThere.find("\nd 1 -1 0 0 0 0 0\n"), std::string::npos) << killedThere;
    std::string copy = temporaryPath("killed");
    std::ofstream(copy) << killedThere;
    std::string output;
    EXPECT_EQ(2, verify(copy, &output)) << output;
    // Its last line, the hashes after the 25th tick, says where.
    EXPECT_NE(output.find(" is cut short at tick 25 (no end line"), std::string::npos) << output;
    finishRecording();
    unlink(path.c_str());
    unlink(copy.c_str());
}

} // namespace
