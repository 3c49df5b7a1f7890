// The saved world over the journals of tests/fixtures/replay/, played
// in-process on the campaign's data: at many ticks the world is saved, run
// on k ticks and hashed, put back and run the same k ticks again, and the
// hashes of every part must be equal (the sync test of rollback); saving
// what was put back gives the same bytes. A part the save leaves out shows
// as a difference after the second run.

#include "tests/game/world_reset.h"
#include "tests/replay/world_parts.h"

#include "Source/Journal.h"
#include "Source/SavedWorld.h"

#include <string>
#include <unistd.h>

namespace {

struct SyncCase {
    const char* journal;
    long every; // ticks between saves
    int ahead;  // ticks run on from each save
};

std::ostream& operator<<(std::ostream& out, const SyncCase& c) {
    return out << c.journal << " every " << c.every << " ticks, " << c.ahead << " ahead";
}

class SyncTest : public ::testing::TestWithParam<SyncCase> {
  protected:
    void SetUp() override {
        ASSERT_EQ(0, chdir(SOURCE_ROOT));
        std::string path = std::string(REPLAY_FIXTURES) + "/" + GetParam().journal;
        ASSERT_TRUE(loadJournal(path.c_str(), dataDigest("Data"), ZELVANE_VERSION, journal));
        resetGameState();
        ASSERT_TRUE(startUp(StartUpOptions()));
        adoptSession(journal);
    }
    void TearDown() override { resetGameState(); }

    // Ticks from tick on, as playback runs them.
    void run(long& tick, size_t& next, int ticks) {
        for (int i = 0; i < ticks; i++, tick++) {
            deliverJournalEvents(journal, tick, next);
            update();
        }
    }

    Journal journal;
};

TEST_P(SyncTest, RestoredWorldRunsAsTheSavedOne) {
    const SyncCase& c = GetParam();
    long tick = 0;
    size_t next = 0;
    SavedWorld saved, again;
    int compared = 0;
    while (tick + c.every + c.ahead < journal.endTick) {
        run(tick, next, int(c.every));
        saveWorld(saved);
        const long savedTick = tick;
        const size_t savedNext = next;
        run(tick, next, c.ahead);
        WorldHashes first = hashWorld();

        ASSERT_TRUE(restoreWorld(saved)) << "at tick " << savedTick;
        saveWorld(again);
        ASSERT_TRUE(saved.bytes == again.bytes) << "saved again at tick " << savedTick;
        tick = savedTick;
        next = savedNext;
        run(tick, next, c.ahead);
        WorldHashes second = hashWorld();
        ASSERT_EQ(first, second) << "after tick " << savedTick << " + " << c.ahead
                                 << ", the parts that differ: " << differingParts(first, second);
        compared++;
    }
    EXPECT_GT(compared, 0);
}

// A reset gives every part of the world its start-up value again: after a
// whole game (names typed into the prompt among it), the world started up
// afresh hashes as the one started at first.
TEST(ResetWorld, HashesAsAWorldJustStarted) {
    ASSERT_EQ(0, chdir(SOURCE_ROOT));
    Journal journal;
    std::string path = std::string(REPLAY_FIXTURES) + "/two-players-format3.journal";
    ASSERT_TRUE(loadJournal(path.c_str(), dataDigest("Data"), ZELVANE_VERSION, journal));
    resetGameState();
    ASSERT_TRUE(startUp(StartUpOptions()));
    WorldHashes fresh = hashWorld(playWorldParts);
    adoptSession(journal);
    size_t next = 0;
    for (long tick = 0; tick < journal.endTick; tick++) {
        deliverJournalEvents(journal, tick, next);
        update();
    }
    resetGameState();
    returnToBaseDirectory();
    ASSERT_TRUE(startUp(StartUpOptions()));
    WorldHashes again = hashWorld(playWorldParts);
    EXPECT_EQ(fresh, again) << "the parts that differ: " << differingParts(fresh, again);
    resetGameState();
}

INSTANTIATE_TEST_SUITE_P(Journals, SyncTest,
                         ::testing::Values(SyncCase{"two-players.journal", 97, 8},
                                           SyncCase{"two-players.journal", 331, 60},
                                           SyncCase{"two-players-opening.journal", 7, 3},
                                           SyncCase{"two-players-opening-format3.journal", 5, 4},
                                           SyncCase{"demo.journal", 53, 8},
                                           SyncCase{"demo.journal", 250, 120}));

} // namespace
