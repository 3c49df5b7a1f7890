// The high-score table: the insertion rule, and the file under a temporary
// HOME: round trips, its exact bytes, corrupt files, and saves that fail
// without losing the old file.

#include "game_fixture.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class HighScoreTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        home = makeTemporaryDirectory("zelvane-home");
        ASSERT_NE("", home);
        const char* old = getenv("HOME");
        oldHome = old ? old : "";
        setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override {
        setenv("HOME", oldHome.c_str(), 1);
        removeTree(home);
        GameTest::TearDown();
    }
    std::string path() const { return home + "/.zelvane"; }
    std::string fileBytes() const {
        std::ifstream in(path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    void writeFile(const std::string& bytes) const {
        std::ofstream(path(), std::ios::binary) << bytes;
    }
    static std::string be32(int32_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        return std::string{char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
    }
    static std::string record(const std::string& name, int32_t score, int32_t difficulty) {
        return be32(int32_t(name.size())) + name + be32(score) + be32(difficulty);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const HighScoreEntry& e : highScores)
            result.push_back(e.first);
        return result;
    }
    std::string home, oldHome;
};

TEST_F(HighScoreTest, TenEntriesPerDifficultyNewScoresBelowEqualOnes) {
    for (int i = 0; i < 10; i++)
        ASSERT_TRUE(addHighScore(("old" + std::to_string(i)).c_str(), 2, 500));
    EXPECT_FALSE(addHighScore(nullptr, 2, 500)); // a tie with the tenth does not qualify
    EXPECT_FALSE(addHighScore("tie", 2, 500));
    EXPECT_TRUE(addHighScore(nullptr, 3, 500));
    EXPECT_EQ(10u, highScores.size()); // asking changes nothing

    EXPECT_TRUE(addHighScore("best", 2, 501));
    ASSERT_EQ(10u, highScores.size());
    EXPECT_EQ("best", names().front());
    EXPECT_EQ("old8", names().back()); // the last of the old 500s is gone

    EXPECT_TRUE(addHighScore("other", 3, 500));
    EXPECT_EQ(11u, highScores.size());
}

TEST_F(HighScoreTest, AScoreBelowFewerThanTenEntriesIsAppended) {
    for (int i = 0; i < 9; i++) {
        addHighScore("one", 1, 1000 - i);
        addHighScore("zero", 0, 5);
    }
    EXPECT_TRUE(addHighScore("low", 1, 10));
    EXPECT_EQ("low", names().back());
    EXPECT_TRUE(addHighScore("mid", 0, 6)); // goes before the first lower score of its difficulty
    EXPECT_EQ(std::make_pair(0, 6), highScores[1].second);
}

TEST_F(HighScoreTest, SavedFileHoldsBigEndianRecordsAndReadsBackInOrder) {
    addHighScore("Ann", 4, 300);
    addHighScore("", 0, 7);
    addHighScore("Bob Two", 4, 1000);
    saveHighScores();
    EXPECT_EQ(record("Bob Two", 1000, 4) + record("Ann", 300, 4) + record("", 7, 0), fileBytes());
    struct stat info;
    ASSERT_EQ(0, stat(path().c_str(), &info));
    EXPECT_EQ(0644u, info.st_mode & 0777 & ~0022u);

    auto saved = names();
    loadHighScores();
    EXPECT_EQ(saved, names());
    EXPECT_EQ(std::make_pair(4, 1000), highScores[0].second);
    EXPECT_EQ(std::make_pair(0, 7), highScores[2].second);

    resetWorld();
    saveHighScores();
    EXPECT_EQ("", fileBytes()); // an empty table writes an empty file
    loadHighScores();
    EXPECT_TRUE(highScores.empty());
    unlink(path().c_str());
    addHighScore("stale", 1, 1);
    loadHighScores(); // a missing file empties the table, silently
    EXPECT_TRUE(highScores.empty());
}

struct CorruptCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> kept;
    std::string message;
};

TEST_F(HighScoreTest, CorruptFilesKeepTheRecordsBeforeTheFault) {
    const std::string good = record("A", 10, 1) + record("B", 20, 2);
    const CorruptCase cases[] = {
        {"difficulty out of range",
         good + record("C", 30, 7) + record("D", 5, 0),
         {"A", "B", "C", "D"},
         "Warning: high scores file is corrupt (invalid difficulty level, 7).\n"},
        {"negative name length",
         good + be32(-3) + "xyz",
         {"A", "B"},
         "Warning: high scores file is corrupt (invalid name length, -3).\n"},
        {"name longer than the file",
         good + be32(1000000000) + "abc",
         {"A", "B"},
         "Warning: high scores file is corrupt (invalid name length, 1000000000).\n"},
        {"negative score",
         good + record("C", -4, 1) + record("D", 1, 1),
         {"A", "B"},
         "Warning: high scores file is corrupt (invalid score, -4).\n"},
        {"last record cut short", good + record("C", 30, 1).substr(0, 9), {"A", "B"}, ""},
        {"stray bytes after the last record", good + "\x01\x02", {"A", "B"}, ""},
    };
    for (const CorruptCase& c : cases) {
        writeFile(c.bytes);
        EXPECT_EQ(c.message, stderrOf([] { loadHighScores(); })) << c.what;
        EXPECT_EQ(c.kept, names()) << c.what;
    }
}

TEST_F(HighScoreTest, AFailedSaveReportsAndKeepsTheOldFile) {
    addHighScore("Ann", 1, 10);
    saveHighScores();
    std::string before = fileBytes();
    for (int i = 0; i < 10; i++)
        addHighScore("A rather long player name", 2, 100 + i);

    // Files may grow to 64 bytes only: the new table does not fit.
    rlimit old;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
    rlimit small = old;
    small.rlim_cur = 64;
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    std::string message = stderrOf([] { saveHighScores(); });
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ("Unable to save high scores, error #27.\n", message); // EFBIG
    EXPECT_EQ(before, fileBytes());
    std::string listing;
    {
        std::string command = "ls -A '" + home + "'";
        FILE* ls = popen(command.c_str(), "r");
        char line[256];
        while (ls && fgets(line, sizeof line, ls))
            listing += line;
        pclose(ls);
    }
    EXPECT_EQ(".zelvane\n", listing); // no temporary file is left behind

    setenv("HOME", (home + "/missing").c_str(), 1);
    EXPECT_EQ("Unable to save high scores, error #2.\n", stderrOf([] { saveHighScores(); }));
}

} // namespace
