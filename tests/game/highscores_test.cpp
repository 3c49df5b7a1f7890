// The high-score table: the insertion rule, and the file under a temporary
// HOME: round trips, its exact bytes, corrupt files, and saves that fail
// without losing the old file.

#include "tests/game/game_fixture.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <sys/file.h>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Gives each test a HOME of its own, so that loading and saving work on a .zelvane in a temporary
// directory. The static helpers build the expected file bytes independently of the game's own
// writer.
class HighScoreTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        home = makeTemporaryDirectory("zelvane-home");
        ASSERT_NE("", home);
        const char* old = getenv("HOME");
        // Copied before setenv, which may invalidate the pointer getenv returned. An unset HOME is
        // remembered as an empty string.
        oldHome = old ? old : "";
        setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override {
        setenv("HOME", oldHome.c_str(), 1);
        removeTree(home);
        GameTest::TearDown();
    }
    std::string path() const { return home + "/.zelvane"; }
    // A missing file reads as "", just like an empty one, so a test that must tell them apart has
    // to check for the file separately.
    std::string fileBytes() const {
        std::ifstream in(path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    void writeFile(const std::string& bytes) const {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be loaded straight after.
        std::ofstream(path(), std::ios::binary) << bytes;
    }
    static std::string be32(int32_t v) {
        // Shifting the unsigned form gives negative numbers their two's complement bytes: -3
        // becomes FF FF FF FD, and 300 becomes 00 00 01 2C.
        uint32_t u = static_cast<uint32_t>(v);
        return std::string{char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
    }
    // A record is the name's length, the name without a terminator, the score and the difficulty,
    // so it takes 12 bytes plus the name. Score comes before difficulty here, while addHighScore
    // and the pairs in highScores have difficulty first.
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
    // Equal scores go below those already there, so the table runs from old0 to old9 and the
    // difficulty is full.
    for (int i = 0; i < 10; i++)
        ASSERT_TRUE(addHighScore(("old" + std::to_string(i)).c_str(), 2, 500));
    EXPECT_FALSE(addHighScore(nullptr, 2, 500)); // a tie with the tenth does not qualify
    EXPECT_FALSE(addHighScore("tie", 2, 500));
    // A null name only asks whether the score would qualify. Difficulty 3 has no entries yet, and
    // the full list of difficulty 2 does not count against it.
    EXPECT_TRUE(addHighScore(nullptr, 3, 500));
    EXPECT_EQ(10u, highScores.size()); // asking changes nothing

    EXPECT_TRUE(addHighScore("best", 2, 501));
    ASSERT_EQ(10u, highScores.size());
    EXPECT_EQ("best", names().front());
    // "best" goes in at the top and pushes old9 out, which leaves old8 at the end.
    EXPECT_EQ("old8", names().back()); // the last of the old 500s is gone

    EXPECT_TRUE(addHighScore("other", 3, 500));
    EXPECT_EQ(11u, highScores.size());
}

TEST_F(HighScoreTest, AScoreBelowFewerThanTenEntriesIsAppended) {
    for (int i = 0; i < 9; i++) {
        // No entry is lower within its own difficulty, so each goes to the end and the two
        // difficulties alternate: one 1000, zero 5, one 999, zero 5, and so on. The table is not
        // grouped by difficulty.
        addHighScore("one", 1, 1000 - i);
        addHighScore("zero", 0, 5);
    }
    EXPECT_TRUE(addHighScore("low", 1, 10));
    EXPECT_EQ("low", names().back());
    EXPECT_TRUE(addHighScore("mid", 0, 6)); // goes before the first lower score of its difficulty
    // The first difficulty 0 entry, with score 5, stood at index 1, right after the 1000 of
    // difficulty 1. The 6 takes that index and moves the rest down.
    EXPECT_EQ(std::make_pair(0, 6), highScores[1].second);
}

TEST_F(HighScoreTest, SavedFileHoldsBigEndianRecordsAndReadsBackInOrder) {
    addHighScore("Ann", 4, 300);
    addHighScore("", 0, 7);
    addHighScore("Bob Two", 4, 1000);
    saveHighScores();
    // Bob's 1000 goes above Ann's 300 within difficulty 4, and the difficulty 0 entry stays last.
    // Its empty name is still a full record, 12 bytes long with a length of 0.
    EXPECT_EQ(record("Bob Two", 1000, 4) + record("Ann", 300, 4) + record("", 7, 0), fileBytes());
    struct stat info;
    ASSERT_EQ(0, stat(path().c_str(), &info));
    // The write bits of group and others are masked out, so 0664 or 0666 would pass as well as
    // 0644.
    EXPECT_EQ(0644u, info.st_mode & 0777 & ~0022u);

    auto saved = names();
    loadHighScores();
    EXPECT_EQ(saved, names());
    EXPECT_EQ(std::make_pair(4, 1000), highScores[0].second);
    EXPECT_EQ(std::make_pair(0, 7), highScores[2].second);

    // An empty table, with no file to merge it into, writes an empty file.
    resetGameState();
    // Saving merges with the file on disk, so the three records saved above have to go before an
    // empty table can be written.
    unlink(path().c_str());
    saveHighScores();
    // Proves that the file exists, which the comparison of its bytes cannot do.
    EXPECT_TRUE(std::ifstream(path()).good());
    EXPECT_EQ("", fileBytes());
    loadHighScores();
    EXPECT_TRUE(highScores.empty());
    unlink(path().c_str());
    addHighScore("stale", 1, 1);
    loadHighScores(); // a missing file empties the table, silently
    EXPECT_TRUE(highScores.empty());
}

// The first line of a message, without its line end.
std::string firstLine(const std::string& text) {
    // Without a line end find gives npos, and substr then returns the whole text.
    return text.substr(0, text.find('\n'));
}

struct CorruptCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> kept;
    std::string message; // the start of the first line loading writes
};

TEST_F(HighScoreTest, CorruptFilesKeepTheRecordsBeforeTheFault) {
    // Each of these records has a one-letter name and takes 13 bytes, so whatever follows starts
    // at byte 26, the offset named in the messages below.
    const std::string good = record("A", 10, 1) + record("B", 20, 2);
    // An invalid difficulty is the one fault that loading reads past: C and D are both kept. At
    // the other faults it stops, so even the sound record D after the negative score is dropped.
    // The record cut to 9 bytes still has its length, name and score and lacks only the
    // difficulty.
    const CorruptCase cases[] = {
        {"difficulty out of range",
         good + record("C", 30, 7) + record("D", 5, 0),
         {"A", "B", "C", "D"},
         "Warning: high scores file is corrupt (invalid difficulty level, 7). In \"" + path() +
             "\" at byte 26."},
        {"negative name length",
         good + be32(-3) + "xyz",
         {"A", "B"},
         "Warning: high scores file is corrupt (invalid name length, -3). In \"" + path() +
             "\" at byte 26."},
        {"name longer than the file",
         good + be32(1000000000) + "abcdefghijkl",
         {"A", "B"},
         "Warning: high scores file is corrupt (invalid name length, 1000000000)."},
        {"negative score",
         good + record("C", -4, 1) + record("D", 1, 1),
         {"A", "B"},
         "Warning: high scores file is corrupt (invalid score, -4)."},
        {"last record cut short",
         good + record("C", 30, 1).substr(0, 9),
         {"A", "B"},
         "Warning: high scores file is corrupt (last record cut short)."},
        {"stray bytes after the last record",
         good + "\x01\x02",
         {"A", "B"},
         "Warning: high scores file is corrupt (last record cut short)."},
    };
    for (const CorruptCase& c : cases) {
        writeFile(c.bytes);
        std::string message = stderrOf([] { loadHighScores(); });
        // Only the start is compared, so a case may leave out the path and offset that end the
        // message.
        EXPECT_EQ(c.message, firstLine(message).substr(0, c.message.size())) << c.what;
        EXPECT_EQ(c.kept, names()) << c.what;
        removeTree(home);
        // Made again under the same name, because HOME still points there.
        mkdir(home.c_str(), 0700);
    }
}

// A hostile ~/.zelvane: how it is laid out, what loading keeps and says, and
// what must hold after a new score was added and the table saved.
struct HostileCase {
    const char* what;
    // Lays out the files in an empty home directory, just before the table is loaded.
    std::function<void(const std::string& home)> make;
    // The names after "New" was added to what loading kept, unlike CorruptCase, where they are
    // what loading alone leaves.
    std::vector<std::string> kept;
    std::string loadMessage; // the start of the first line loading writes
    // Checks the disk after the save, given what the save wrote to standard error. It also gives
    // back permissions that make took away, so that the directory can be read and removed.
    std::function<void(const std::string& home, const std::string& saveMessage)> afterSave;
    bool needsNonRoot = false; // permissions do not stop root
};

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives the names sorted, since readdir promises no order, each followed by a space: a lone
// .zelvane gives ".zelvane ". A directory that cannot be opened gives "".
std::string listing(const std::string& directory) {
    std::vector<std::string> entries;
    if (DIR* d = opendir(directory.c_str())) {
        while (dirent* e = readdir(d))
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
                entries.push_back(e->d_name);
        closedir(d);
    }
    std::sort(entries.begin(), entries.end());
    std::string joined;
    for (const std::string& e : entries)
        joined += e + " ";
    return joined;
}

TEST_F(HighScoreTest, HostileFilesLoseNoBytesAndHangNothing) {
    auto be = [](int32_t v) { return be32(v); };
    auto rec = [](const std::string& n, int32_t s, int32_t d) { return record(n, s, d); };
    std::string thirtyRecords;
    // Late0 to Late29, with scores 100 to 129 and the difficulties 0 to 4 in turn. They stand
    // after the fault, so loading does not reach them, and only the copy set aside can show that
    // they were not lost.
    for (int i = 0; i < 30; i++)
        thirtyRecords += rec("Late" + std::to_string(i), 100 + i, i % 5);
    const std::string early = rec("Early", 900, 0) + rec("Second", 800, 1);
    const std::string middle = early + be(-5) + thirtyRecords;
    // The lowest 32-bit value, -2147483648, which has no positive counterpart in the same type.
    const std::string badFirst = be(int32_t(0x80000000)) + thirtyRecords;
    const std::string badScore = early + rec("Neg", -1, 2) + thirtyRecords;
    // "New" scores 99 in difficulty 0, below Early's 900, so it is appended: a table that loaded
    // cleanly is saved as early + newTable.
    const std::string newTable = rec("New", 99, 0);
    // For a file loading stopped in: after the save the whole original must be in .zelvane.bad,
    // byte for byte, and the save itself must have written no message.
    auto asideHolds = [](const std::string& original) {
        return [original](const std::string& h, const std::string& message) {
            EXPECT_EQ(original, bytesOf(h + "/.zelvane.bad"));
            EXPECT_EQ("", message);
        };
    };
    const std::string longName(60, 'N');

    const HostileCase cases[] = {
        {"a bad name length in the middle",
         [&](const std::string& h) { writeBytes(h + "/.zelvane", middle); },
         {"Early", "Second", "New"},
         "Warning: high scores file is corrupt (invalid name length, -5).",
         asideHolds(middle)},
        {"a bad first name length",
         [&](const std::string& h) { writeBytes(h + "/.zelvane", badFirst); },
         {"New"},
         "Warning: high scores file is corrupt (invalid name length, -2147483648).",
         asideHolds(badFirst)},
        {"a negative score in the middle",
         [&](const std::string& h) { writeBytes(h + "/.zelvane", badScore); },
         {"Early", "Second", "New"},
         "Warning: high scores file is corrupt (invalid score, -1).",
         asideHolds(badScore)},
        {"a second run after a corrupt one keeps the first copy",
         [&](const std::string& h) {
             writeBytes(h + "/.zelvane", middle);
             // The name for the copy is already taken. The older copy must stay as it is, and the
             // new one goes to .zelvane.bad-2.
             writeBytes(h + "/.zelvane.bad", "older");
         },
         {"Early", "Second", "New"},
         "Warning: high scores file is corrupt (invalid name length, -5).",
         [&](const std::string& h, const std::string&) {
             EXPECT_EQ("older", bytesOf(h + "/.zelvane.bad"));
             EXPECT_EQ(middle, bytesOf(h + "/.zelvane.bad-2"));
         }},
        {"a name of 100 MB",
         [&](const std::string& h) {
             // Sparse: the name is 60 letters and then a hole.
             int fd = open((h + "/.zelvane").c_str(), O_WRONLY | O_CREAT, 0644);
             const int32_t length = 100 << 20;
             std::string head = be(length) + longName;
             ASSERT_EQ(ssize_t(head.size()), write(fd, head.data(), head.size()));
             std::string tail = be(5000) + be(3);
             // Score and difficulty go right behind the name, at offset 4 + 104857600. The gap
             // that pwrite skips reads as zero bytes, so the name has its full length although
             // hardly anything was written.
             ASSERT_EQ(ssize_t(tail.size()), pwrite(fd, tail.data(), tail.size(), 4 + length));
             close(fd);
         },
         {longName.substr(0, 49), "New"},
         "Warning: high scores file holds a name of 104857600 bytes; it is kept as \"NNNN",
         [&](const std::string& h, const std::string&) {
             struct stat info;
             ASSERT_EQ(0, stat((h + "/.zelvane.bad").c_str(), &info));
             // The table keeps just 49 letters of the name, so the original is set aside whole:
             // length field, name, score and difficulty, 104857612 bytes.
             EXPECT_EQ(4 + (100 << 20) + 8, info.st_size);
         }},
        {"a directory in its place",
         [&](const std::string& h) { mkdir((h + "/.zelvane").c_str(), 0755); },
         {"New"},
         "Warning: unable to read the high scores file \"",
         [&](const std::string& h, const std::string& message) {
             struct stat info;
             EXPECT_EQ(0, stat((h + "/.zelvane").c_str(), &info));
             EXPECT_TRUE(S_ISDIR(info.st_mode));
             // A directory cannot be replaced by a table, so the save has to say that it wrote
             // nothing.
             EXPECT_EQ("High scores are not saved: \"" + h + "/.zelvane\" is left as it was found.",
                       firstLine(message));
         }},
        {"a FIFO in its place",
         [&](const std::string& h) { mkfifo((h + "/.zelvane").c_str(), 0644); },
         {"New"},
         "Warning: unable to read the high scores file \"",
         [&](const std::string& h, const std::string&) {
             // Opening a FIFO for reading normally waits for a writer, and none ever comes here,
             // so a plain open in load or save would hang the test. The check uses stat for the
             // same reason.
             struct stat info;
             EXPECT_EQ(0, stat((h + "/.zelvane").c_str(), &info));
             EXPECT_TRUE(S_ISFIFO(info.st_mode));
         }},
        {"an unreadable file",
         [&](const std::string& h) {
             writeBytes(h + "/.zelvane", early);
             chmod((h + "/.zelvane").c_str(), 0);
         },
         {"New"},
         "Warning: unable to read the high scores file \"",
         [&](const std::string& h, const std::string&) {
             // The mode has to be given back before the test itself can read the bytes.
             chmod((h + "/.zelvane").c_str(), 0644);
             EXPECT_EQ(early, bytesOf(h + "/.zelvane"));
         },
         true},
        {"a symbolic link to the table",
         [&](const std::string& h) {
             mkdir((h + "/kept").c_str(), 0755);
             writeBytes(h + "/kept/scores", early);
             // The target is relative, so it is resolved from the directory that holds the link.
             symlink("kept/scores", (h + "/.zelvane").c_str());
         },
         {"Early", "Second", "New"},
         "",
         [&](const std::string& h, const std::string& message) {
             EXPECT_EQ("", message);
             char target[64] = {};
             // "kept/scores" has 11 characters. readlink adds no terminator; the zeroed array
             // supplies it. A save that renamed its new file over .zelvane would have replaced the
             // link with a regular file.
             EXPECT_EQ(11, readlink((h + "/.zelvane").c_str(), target, sizeof target - 1));
             EXPECT_STREQ("kept/scores", target);
             EXPECT_EQ(early + newTable, bytesOf(h + "/kept/scores"));
         }},
        {"a home directory that is not writable",
         [&](const std::string& h) {
             writeBytes(h + "/.zelvane", early);
             // No file can be created in the directory now, but the table itself stays writable,
             // so it can only be saved in place.
             chmod(h.c_str(), 0555);
         },
         {"Early", "Second", "New"},
         "",
         [&](const std::string& h, const std::string& message) {
             chmod(h.c_str(), 0755);
             EXPECT_EQ("", message);
             EXPECT_EQ(early + newTable, bytesOf(h + "/.zelvane"));
             // Neither a lock file nor a temporary one could be made beside the table.
             EXPECT_EQ(".zelvane ", listing(h));
         },
         true},
        {"a target whose name leaves no room for a temporary one beside it",
         [&](const std::string& h) {
             // File names are usually limited to 255 bytes. With 250 used, even the ".save-" of a
             // temporary name would make 256.
             writeBytes(h + "/" + std::string(250, 'x'), early);
             symlink(std::string(250, 'x').c_str(), (h + "/.zelvane").c_str());
         },
         {"Early", "Second", "New"},
         "",
         [&](const std::string& h, const std::string& message) {
             EXPECT_EQ("", message);
             EXPECT_EQ(early + newTable, bytesOf(h + "/" + std::string(250, 'x')));
         }},
        // Files of the user's that an older save took for its temporaries,
        // beside the file and beside a link's target outside HOME; as root,
        // root's own files too.
        {"files named as temporaries once were",
         [&](const std::string& h) {
             // Each file holds its own name as its content, so a file that was overwritten or
             // swapped would show.
             for (const char* name : {"backup", "notes1", "Ab12Cd", "zz99ZZ", "notmine"})
                 writeBytes(h + "/.zelvane." + name, name);
             mkdir((h + "/elsewhere").c_str(), 0755);
             writeBytes(h + "/elsewhere/table", early);
             writeBytes(h + "/elsewhere/table.backup", "kept");
             writeBytes(h + "/elsewhere/table.save-AAAAAA", "kept");
             symlink("elsewhere/table", (h + "/.zelvane").c_str());
         },
         {"Early", "Second", "New"},
         "",
         [&](const std::string& h, const std::string& message) {
             EXPECT_EQ("", message);
             EXPECT_EQ(".zelvane .zelvane.Ab12Cd .zelvane.backup .zelvane.notes1 "
                       ".zelvane.notmine .zelvane.zz99ZZ elsewhere ",
                       listing(h));
             EXPECT_EQ("backup", bytesOf(h + "/.zelvane.backup"));
             // The lock file stands beside the link's target and not beside the link. Everything
             // that was there before is still present, even the name that looks like a save's
             // temporary.
             EXPECT_EQ("table table.backup table.lock table.save-AAAAAA ",
                       listing(h + "/elsewhere"));
         }},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNonRoot && geteuid() == 0) {
            std::cout << "[ note     ] skipped as root: " << c.what << "\n";
            continue;
        }
        c.make(home);
        std::string message = stderrOf([] { loadHighScores(); });
        EXPECT_EQ(c.loadMessage, firstLine(message).substr(0, c.loadMessage.size()));
        addHighScore("New", 0, 99);
        std::vector<std::string> expected = c.kept;
        EXPECT_EQ(expected, names());
        std::string saveMessage = stderrOf([] { saveHighScores(); });
        // Has to come before removeTree, since some cases give back permissions here that the
        // removal needs.
        c.afterSave(home, saveMessage);
        // Empties the table in memory, so that no score from this case reaches the next one.
        resetGameState();
        removeTree(home);
        mkdir(home.c_str(), 0700);
    }
}

// Runs `work` in a child process and gives how it ended: its exit status, or
// 128 + the signal that ended it.
int inChild(const std::function<void()>& work) {
    pid_t child = fork();
    if (child == 0) {
        work();
        // _exit skips the exit handlers and the flushing of stdio buffers, which would print the
        // parent's pending output twice. Only the status gets back to the parent; an expectation
        // that failed in the child would go unnoticed.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// A save killed while it writes (by the file-size limit's SIGXFSZ) leaves
// its temporary file; the next save removes that one, and keeps a file the
// user put in its place under the same name.
TEST_F(HighScoreTest, OnlyTheTemporaryOfAKilledSaveIsRemoved) {
    const std::string early = record("Early", 900, 0);
    writeFile(early);
    auto killedSave = [&] {
        // The size limit, the signal setting and the ten added scores exist only in the child and
        // end with it.
        return inChild([] {
            loadHighScores();
            for (int i = 0; i < 10; i++)
                addHighScore("A name to fill the file", 1, 100 + i);
            // Ten records of 35 bytes and Early's 17 make 367 bytes, so writing runs into the
            // 100-byte limit partway.
            rlimit small = {100, 100};
            // Makes sure that the signal ends the process even if the child inherited a setting
            // that ignores it.
            signal(SIGXFSZ, SIG_DFL);
            setrlimit(RLIMIT_FSIZE, &small);
            saveHighScores();
        });
    };
    auto temporaries = [&] {
        std::vector<std::string> found;
        std::istringstream entries(listing(home));
        std::string entry;
        while (entries >> entry)
            if (entry.compare(0, 14, ".zelvane.save-") == 0)
                found.push_back(entry);
        return found;
    };

    ASSERT_EQ(128 + SIGXFSZ, killedSave());
    EXPECT_EQ(early, fileBytes());
    const std::vector<std::string> first = temporaries();
    ASSERT_EQ(1u, first.size()) << listing(home);
    // A file of the user's under that name is not the save's.
    const std::string users = home + "/" + first[0];
    // Unlinking first makes writeBytes create a new file. Writing over the old one would keep the
    // save's own file and merely change its content.
    unlink(users.c_str());
    writeBytes(users, "the user's");
    loadHighScores();
    saveHighScores();
    EXPECT_EQ("the user's", bytesOf(users));

    ASSERT_EQ(128 + SIGXFSZ, killedSave());
    // The user's file and the temporary of the second killed save.
    EXPECT_EQ(2u, temporaries().size()) << listing(home);
    loadHighScores();
    saveHighScores();
    // Only the second temporary has gone; the name left is the one the user's file took over.
    EXPECT_EQ(first, temporaries());
    EXPECT_EQ("the user's", bytesOf(users));
    EXPECT_EQ(early, fileBytes());
}

// Two runs that loaded the same table and save at once: each one's new
// score is in the file, with the old ones, by the insertion rule.
TEST_F(HighScoreTest, TwoRunsSavingAtOnceKeepEachOthersScores) {
    writeFile(record("Early", 900, 0) + record("Second", 800, 1));
    // One pipe tells the parent that a child has loaded, the other lets the children go on.
    // Without them one run could load after the other had saved, and the merge would not be
    // tested.
    int loaded[2], go[2];
    ASSERT_EQ(0, pipe(loaded));
    ASSERT_EQ(0, pipe(go));
    std::vector<pid_t> runs;
    for (const char* name : {"One", "Two"}) {
        pid_t child = fork();
        if (child == 0) {
            loadHighScores();
            char c = 'l';
            if (write(loaded[1], &c, 1) != 1 || read(go[0], &c, 1) != 1)
                _exit(1);
            // One's 950 belongs above Early's 900. Two's 500 has no lower score of difficulty 0
            // below it and goes to the end, so the final order is the same whichever run saves
            // first.
            addHighScore(name, 0, name[0] == 'O' ? 950 : 500);
            saveHighScores();
            _exit(0);
        }
        runs.push_back(child);
    }
    char c;
    for (int i = 0; i < 2; i++)
        ASSERT_EQ(1, read(loaded[0], &c, 1));
    // One byte for each child, sent only after both have reported that they loaded.
    ASSERT_EQ(2, write(go[1], "gg", 2));
    for (pid_t run : runs) {
        // -1 does not count as a normal exit, so a waitpid that fails cannot pass for success.
        int status = -1;
        waitpid(run, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int fd : {loaded[0], loaded[1], go[0], go[1]})
        close(fd);
    loadHighScores();
    EXPECT_EQ((std::vector<std::string>{"One", "Early", "Second", "Two"}), names());
}

TEST_F(HighScoreTest, AFailedSaveReportsAndKeepsTheOldFile) {
    addHighScore("Ann", 1, 10);
    saveHighScores();
    std::string before = fileBytes();
    // Ten records of 37 bytes and Ann's 15 make 385 bytes, well over the limit of 200 set below.
    for (int i = 0; i < 10; i++)
        addHighScore("A rather long player name", 2, 100 + i);

    // Files may grow to 200 bytes only: the new table does not fit.
    rlimit old;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
    rlimit small = old;
    // Only the soft limit is lowered, because a process without privileges could not raise the
    // hard one again.
    small.rlim_cur = 200;
    // With the signal ignored, a write past the limit fails with an error instead of ending the
    // test process.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    std::string message = stderrOf([] { saveHighScores(); });
    // Put back before the checks, so that the limit cannot affect anything the test program writes
    // later.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ("Unable to save high scores, error #27. Writing \"" + path() +
                  "\": File too large.\n",
              message); // EFBIG
    EXPECT_EQ(before, fileBytes());
    // This string hides the listing function for the rest of the test, which is why the directory
    // is read through ls here.
    std::string listing;
    {
        std::string command = "ls -A '" + home + "'";
        FILE* ls = popen(command.c_str(), "r");
        char line[256];
        while (ls && fgets(line, sizeof line, ls))
            listing += line;
        pclose(ls);
    }
    EXPECT_EQ(".zelvane\n.zelvane.lock\n", listing); // no temporary file is left behind

    // Needs no undoing here: TearDown sets HOME back and removes the directory by the path in
    // home.
    setenv("HOME", (home + "/missing").c_str(), 1);
    EXPECT_EQ("Unable to save high scores, error #2. Writing \"" + home +
                  "/missing/.zelvane\": No such file or directory.\n",
              stderrOf([] { saveHighScores(); }));
}

} // namespace
