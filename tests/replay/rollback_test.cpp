// Rollback over the campaign's data, in-process. Every tick rolled back: a
// journal's tick run, put back and run again silently must give the same
// world and play no sound the second time. And a session whose partner's
// inputs come late (predicted, corrected, run again) must end in the world
// that the same inputs give when run straight.

#include "tests/game/world_reset.h"
#include "tests/replay/world_parts.h"

#include "Source/Journal.h"
#include "Source/Rollback.h"
#include "Source/SavedWorld.h"

#include <string>
#include <unistd.h>
#include <vector>

namespace {

class EveryTickRolledBack : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryTickRolledBack, RunsAgainSilentlyToTheSameWorld) {
    ASSERT_EQ(0, chdir(SOURCE_ROOT));
    Journal journal;
    std::string path = std::string(REPLAY_FIXTURES) + "/" + GetParam();
    ASSERT_TRUE(loadJournal(path.c_str(), dataDigest("Data"), ZELVANE_VERSION, journal));
    resetGameState();
    ASSERT_TRUE(startUp(StartUpOptions()));
    adoptSession(journal);
    SavedWorld before;
    size_t next = 0;
    long heard = 0;
    for (long tick = 0; tick < journal.endTick; tick++) {
        deliverJournalEvents(journal, tick, next);
        TickInputs inputs = heldTickInputs();
        saveWorld(before);
        long effects = effectsPlayed();
        runTick(inputs, false);
        heard += effectsPlayed() - effects;
        WorldHashes first = hashWorld();
        ASSERT_TRUE(restoreWorld(before)) << "at tick " << tick;
        effects = effectsPlayed();
        runTick(inputs, true);
        ASSERT_EQ(effects, effectsPlayed()) << "a tick run again played sound, at tick " << tick;
        WorldHashes second = hashWorld();
        ASSERT_EQ(first, second) << "at tick " << tick
                                 << ", the parts that differ: " << differingParts(first, second);
    }
    EXPECT_GT(heard, 0) << "the journal's play made no sound to check";
    resetGameState();
}

INSTANTIATE_TEST_SUITE_P(Journals, EveryTickRolledBack,
                         ::testing::Values("two-players-format3.journal", "demo-format3.journal"));

struct LateCase {
    int lateBy;        // ticks the partner's inputs come after their tick
    int difficulty;    // of the game
    uint64_t seeds[2]; // of the two automatic players
};

std::ostream& operator<<(std::ostream& out, const LateCase& c) {
    return out << "inputs " << c.lateBy << " ticks late at difficulty " << c.difficulty;
}

class LateInputs : public ::testing::TestWithParam<LateCase> {
  protected:
    void SetUp() override { ASSERT_EQ(0, chdir(SOURCE_ROOT)); }
    void TearDown() override { resetGameState(); }
    void start() {
        resetGameState();
        returnToBaseDirectory();
        StartUpOptions options;
        options.seed = 77;
        ASSERT_TRUE(startUp(options));
        startTwoPlayerGame(GetParam().difficulty);
    }
};

TEST_P(LateInputs, EndInTheWorldOfTheStraightRun) {
    const LateCase& c = GetParam();
    const long ticks = 1500;
    std::vector<PlayerInput> held[2];
    AutomaticPlayer one(c.seeds[0]), two(c.seeds[1]);
    for (long t = 0; t < ticks; t++) {
        held[0].push_back(one.next());
        held[1].push_back(two.next());
    }

    start();
    for (long t = 0; t < ticks; t++) {
        TickInputs inputs;
        inputs.player[0] = held[0][size_t(t)];
        inputs.player[1] = held[1][size_t(t)];
        runTick(inputs, false);
    }
    WorldHashes straight = hashWorld();

    start();
    RollbackSession session(1); // this side steers player 2
    long delivered = 0;
    long waits = 0;
    while (session.ticksRun() < ticks) {
        long now = session.ticksRun();
        session.setLocalInput(now, held[1][size_t(now)]);
        // The partner's inputs up to lateBy ticks before now have come.
        while (delivered <= now - c.lateBy || (delivered < ticks && !session.canRun())) {
            ASSERT_TRUE(session.setRemoteInput(delivered, held[0][size_t(delivered)]));
            delivered++;
        }
        if (!session.canRun()) {
            waits++;
            continue;
        }
        session.runNext();
    }
    // The last inputs confirmed; their corrections run with no tick after
    // them, as at a game's end.
    while (delivered < ticks)
        session.setRemoteInput(delivered, held[0][size_t(delivered)]), delivered++;
    session.rollBack();
    EXPECT_EQ(ticks, session.finalTicks());
    WorldHashes rolled = hashWorld();
    EXPECT_EQ(straight, rolled) << "the parts that differ: " << differingParts(straight, rolled);
    if (c.lateBy > 0) {
        EXPECT_GT(session.rollbacks, 0);
    }
    EXPECT_LE(session.longestRollback, maxPredictionTicks);
    EXPECT_EQ(0, waits);
}

INSTANTIATE_TEST_SUITE_P(Partners, LateInputs,
                         ::testing::Values(LateCase{0, 1, {1, 2}}, LateCase{1, 1, {3, 4}},
                                           LateCase{4, 2, {5, 6}}, LateCase{8, 4, {7, 8}}));

// A partner gone in mid-game: the ticks already run keep what they ran
// with (his last input, predicted), and from then on his player holds
// nothing, with no waiting: the world of a straight run with those inputs.
TEST(PartnerGone, TheGameGoesOnAlone) {
    ASSERT_EQ(0, chdir(SOURCE_ROOT));
    const long heard = 300, gone = 305, ticks = 600; // his last input, and when he is given up
    std::vector<PlayerInput> held[2];
    AutomaticPlayer one(41), two(42);
    for (long t = 0; t < ticks; t++) {
        held[0].push_back(one.next());
        held[1].push_back(two.next());
    }
    auto start = [] {
        resetGameState();
        returnToBaseDirectory();
        StartUpOptions options;
        options.seed = 78;
        ASSERT_TRUE(startUp(options));
        startTwoPlayerGame(1);
    };

    start();
    RollbackSession session(0);
    std::vector<PlayerInput> final; // his final inputs, as the journal takes them
    for (long t = 0; t < ticks; t++) {
        session.setLocalInput(t, held[0][size_t(t)]);
        if (t <= heard) {
            ASSERT_TRUE(session.setRemoteInput(t, held[1][size_t(t)]));
        }
        if (t == gone) {
            session.playAlone();
            EXPECT_EQ(gone, session.finalTicks());
        }
        ASSERT_TRUE(session.canRun()) << "tick " << t;
        session.runNext();
        while (long(final.size()) < session.finalTicks())
            final.push_back(session.finalInputs(long(final.size())).player[1]);
    }
    EXPECT_FALSE(session.setRemoteInput(ticks, HoldFire)) << "an input after he is gone";
    EXPECT_EQ(ticks, session.finalTicks());
    EXPECT_EQ(0, session.rollbacks);
    WorldHashes alone = hashWorld();

    start();
    for (long t = 0; t < ticks; t++) {
        TickInputs inputs;
        inputs.player[0] = held[0][size_t(t)];
        inputs.player[1] = t <= heard ? held[1][size_t(t)]
                           : t < gone ? held[1][heard]
                                      : PlayerInput();
        EXPECT_EQ(inputs.player[1], final[size_t(t)]) << "tick " << t;
        runTick(inputs, false);
    }
    EXPECT_EQ(hashWorld(), alone) << "the parts that differ: "
                                  << differingParts(hashWorld(), alone);
    resetGameState();
}

// A mouse's aim in a tick's input heads that player, and only that one,
// for its point, as the mouse does for player one at one keyboard.
TEST(Aims, HeadTheirPlayerForThePoint) {
    ASSERT_EQ(0, chdir(SOURCE_ROOT));
    for (int p = 0; p < 2; p++) {
        resetGameState();
        returnToBaseDirectory();
        ASSERT_TRUE(startUp(StartUpOptions()));
        startTwoPlayerGame(1);
        const TypePoint other = players[1 - p].destination;
        TickInputs inputs;
        inputs.player[p] = PlayerInput(AimAt, 500, 150);
        runTick(inputs, false);
        EXPECT_TRUE(players[p].destination == TypePoint(500, 150)) << "player " << p + 1;
        EXPECT_TRUE(players[1 - p].destination == other) << "player " << 2 - p;
    }
    resetGameState();
}

// Beyond the prediction window the session waits rather than runs ahead.
TEST(Prediction, StopsAfterEightTicks) {
    ASSERT_EQ(0, chdir(SOURCE_ROOT));
    resetGameState();
    ASSERT_TRUE(startUp(StartUpOptions()));
    startTwoPlayerGame(0);
    RollbackSession session(0);
    for (long t = 0; t < 20; t++)
        session.setLocalInput(t, HoldLeft);
    int ran = 0;
    while (session.canRun())
        session.runNext(), ran++;
    EXPECT_EQ(maxPredictionTicks, ran);
    EXPECT_FALSE(session.setRemoteInput(1, 0)) << "an input after a gap";
    EXPECT_TRUE(session.setRemoteInput(0, HoldRight));
    EXPECT_FALSE(session.setRemoteInput(0, HoldRight)) << "the same tick again";
    EXPECT_TRUE(session.canRun());
    EXPECT_EQ(maxPredictionTicks, session.runNext());
    resetGameState();
}

} // namespace
