// zelvane --replay FILE --verify on the journals of tests/fixtures/replay/
// (recorded from the campaign) and on broken copies of one of them: exit 0
// when every digest matches, 1 with the first tick that differs, 2 with the
// reason when the journal cannot be used.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The status is the exit code, or -1 when there is none to report: no temporary directory or file,
// no pipe, or an end by a signal. The tests expect 0, 1 or 2, so -1 cannot pass for a result.
struct Outcome {
    int status;
    std::string output;
};

// The game verifying the journal at path, with no display and an empty HOME,
// from the directory that holds Data/.
Outcome verify(const std::string& arguments, const std::string& directory = SOURCE_ROOT) {
    char home[] = "/tmp/replay_test_XXXXXX";
    if (!mkdtemp(home))
        return {-1, "no temporary HOME"};
    std::string command = "cd '" + directory + "' && env -u DISPLAY HOME=" + home +
                          " ALSOFT_DRIVERS=null '" + ZELVANE_BINARY + "' " + arguments + " 2>&1";
    Outcome run{-1, ""};
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            run.output.append(buffer, n);
        int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    rmdir(home);
    return run;
}

std::string fixture(const char* name) {
    return std::string(REPLAY_FIXTURES) + "/" + name;
}

// A file that cannot be opened gives an empty string, so the callers check for that.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The game verifying a journal of the given text.
Outcome verifyText(const std::string& text) {
    // mkstemp writes the chosen name into this array, so it cannot be a pointer to a literal.
    char path[] = "/tmp/replay_journal_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return {-1, "no temporary file"};
    // A short write and the -1 of a failed one both count as not written. The empty journal
    // passes, as 0 bytes written equals its size of 0.
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    Outcome run = written ? verify(std::string("--replay ") + path + " --verify")
                          : Outcome{-1, "the journal was not written"};
    // The game opens the journal by name, so the file has to stay until verify has returned.
    unlink(path);
    return run;
}

class RecordedRun : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordedRun, VerifiesAndReportsItsDigests) {
    Outcome run = verify(std::string("--replay '") + fixture(GetParam()) + "' --verify");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(
        std::regex_search(run.output, std::regex(": all [1-9][0-9]* digests over [1-9][0-9]* "
                                                 "ticks match\\.\n")))
        << run.output;
}

INSTANTIATE_TEST_SUITE_P(Campaign, RecordedRun,
                         ::testing::Values("demo.journal", "two-players.journal",
                                           "two-players-opening.journal", "demo-format3.journal",
                                           "two-players-format3.journal",
                                           "two-players-opening-format3.journal"));

// The text of a broken journal made from the demo's, the status expected and
// a part of the message.
struct Broken {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. It takes the
    // journal by value and edits its own copy.
    std::string (*make)(std::string);
    int status;
    const char* message;
};

// Gives an empty string when the text to replace is absent. An edit that finds no place to act
// then shows up as a failed test, since an empty journal is refused with a message that the other
// rows do not expect.
std::string replaceFirst(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    return at == std::string::npos ? "" : text.replace(at, from.size(), to);
}

// A line "d 100 3 12 500" becomes "d 100 3 13 500": tick and level are written back as read, the
// third number goes up by one.
std::string changeFirstDigest(std::string text) {
    size_t at = text.find("\nd ");
    if (at == std::string::npos)
        return "";
    size_t end = text.find('\n', at + 1);
    // The digest's enemy count, one more than recorded.
    std::istringstream fields(text.substr(at + 3, end - at - 3));
    long tick;
    int level, enemies;
    fields >> tick >> level >> enemies;
    std::string rest;
    // The rest keeps its leading space, so the remaining fields go back unchanged.
    std::getline(fields, rest);
    return text.replace(at + 1, end - at - 1,
                        "d " + std::to_string(tick) + " " + std::to_string(level) + " " +
                            std::to_string(enemies + 1) + rest);
}

// The demo's header as format 2, without its demo line, and then `body`: a
// session at the title and the menus, whose world stays level -1, no enemies,
// no players.
std::string menuSession(const std::string& original, const std::string& body,
                        const std::string& scores = "") {
    std::string header = original.substr(0, original.find("demo\nbegin\n"));
    if (header.size() == original.size() || header.compare(0, 18, "zelvane-journal 1\n") != 0)
        return "";
    return "zelvane-journal 2\n" + header.substr(18) + scores + "begin\n" + body;
}

const char* const titleDigest = "d 1 -1 0 0 0 0 0\n";

const Broken brokenJournals[] = {
    {"Empty", [](std::string) { return std::string(); }, 2, "not a zelvane journal"},
    {"OtherFormatVersion",
     [](std::string t) { return replaceFirst(t, "zelvane-journal 1\n", "zelvane-journal 4\n"); }, 2,
     "journal format version 4, this game reads versions 1 to 3"},
    {"PadLineInAVersion1Journal",
     [](std::string t) { return replaceFirst(t, "\nbegin\n", "\nbegin\np 0 119\n"); }, 2,
     "an unknown line"},
    {"OtherData",
     [](std::string t) {
         size_t at = t.find("\ndata ");
         return at == std::string::npos ? "" : t.replace(at + 6, 16, "0123456789abcdef");
     },
     2, "recorded with other data"},
    {"WithoutItsEnd", [](std::string t) { return t.substr(0, t.rfind("end ")); }, 2,
     "is cut short at tick 2250 (no end line: the recording did not end); its 7 digests up to "
     "there match."},
    // A recording killed while it wrote its last line.
    {"CutInsideALine", [](std::string t) { return t.substr(0, t.rfind("end ") + 2); }, 2,
     "is cut short at tick 2250"},
    {"CutInsideItsHeader", [](std::string t) { return t.substr(0, t.find("\nbegin") + 3); }, 2,
     "cut short in its header"},
    {"AFullScreenToggleInTheOptions",
     [](std::string t) {
         return menuSession(t, std::string(titleDigest) +
                                   "k 2 120\nu 2 120\nk 4 50\nu 4 50\nk 6 49\nu 6 49\nk 8 49\nu "
                                   "8 49\nk 10 48\nd 20 -1 0 0 0 0 0\nend 20\n");
     },
     0, "digests over"},
    {"AQuitBeforeTheEnd",
     [](std::string t) {
         return menuSession(t, std::string(titleDigest) +
                                   "k 2 120\nu 2 120\nk 4 52\nd 9 -1 0 0 0 0 0\nend 9\n");
     },
     1,
     "The replay differs first at tick 4: the game quits there (status 0), the recording goes "
     "on to tick 9."},
    // Were play to go on after the difference, the quit would end it with 0.
    {"PlayStopsAtTheFirstDifference",
     [](std::string t) {
         return menuSession(t, "d 1 -1 1 0 0 0 0\nk 2 120\nu 2 120\nk 4 52\nd 9 -1 0 0 0 0 "
                               "0\nend 9\n");
     },
     1, "The replay differs first at tick 1"},
    {"AnEndBeyondADayOfPlay",
     [](std::string t) {
         return menuSession(t, std::string(titleDigest) + "d 999999999999 -1 0 0 0 0 0\nend "
                                                          "999999999999\n");
     },
     2, "a tick beyond the most a journal holds"},
    {"ALineOfAMegabyte",
     [](std::string t) {
         return replaceFirst(t, "\nbegin\n", "\nkeys" + std::string(1 << 20, ' ') + "\nbegin\n");
     },
     2, "a line longer than a journal's lines may be"},
    {"NamesOfEveryLengthAndByte",
     [](std::string t) {
         return menuSession(t, std::string(titleDigest) + "d 5 -1 0 0 0 0 0\nend 5\n",
                            "score 0 9 \"" + std::string(49, 'N') +
                                "\"\nscore 0 8 \"\"\nscore 0 7 \"   \"\nscore 0 6 "
                                "\"a\\x0Ab\\\"c\\\\\\xFF\"\nscore 1 5 " +
                                std::string(45, 'r') + "\n");
     },
     0, "digests over"},
    {"ANameLongerThanANameMayBe",
     [](std::string t) {
         return menuSession(t, std::string(titleDigest) + "end 5\n",
                            "score 0 9 \"" + std::string(50, 'N') + "\"\n");
     },
     2, "a high score with a name longer than names are"},
    {"KeyThatDoesNotRead",
     [](std::string t) {
         size_t at = t.find("\nk ");
         size_t code = at == std::string::npos ? at : t.find(' ', at + 3);
         return code == std::string::npos ? "" : t.insert(code + 1, "x");
     },
     2, "an input event that does not read"},
    {"TickGoingBack",
     [](std::string t) {
         return replaceFirst(t, "\nbegin\n", "\nbegin\nm 5 0x0p+0 0x0p+0\nk 4 50\n");
     },
     2, "a tick that is missing or goes back"},
    {"SeedThatIsNoNumber", [](std::string t) { return replaceFirst(t, "\nseed ", "\nseed x"); }, 2,
     "the seed is not a number"},
    {"TextAfterTheEnd", [](std::string t) { return t + "k 1 2\n"; }, 2, "text after the end line"},
    {"ADigestThatDiffers", changeFirstDigest, 1, "The replay differs first at tick"},
    {"ADigestLeftOut",
     [](std::string t) {
         size_t last = t.rfind("\nd ");
         return last == std::string::npos ? "" : t.erase(last, t.find('\n', last + 1) - last);
     },
     1, "recorded nothing"},
};

class BrokenJournal : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenJournal, IsRefusedWithItsReason) {
    const Broken& broken = GetParam();
    std::string original = readFile(fixture("demo.journal"));
    ASSERT_FALSE(original.empty());
    std::string text = broken.make(original);
    // Guards against an edit that leaves the journal as it was, which would test nothing.
    ASSERT_NE(text, original);
    Outcome run = verifyText(text);
    EXPECT_EQ(run.status, broken.status) << run.output;
    EXPECT_NE(run.output.find(broken.message), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenJournal, ::testing::ValuesIn(brokenJournals),
                         [](const ::testing::TestParamInfo<Broken>& row) {
                             // The row's name becomes part of the test's name, so it has to be
                             // unique and made of letters and digits.
                             return std::string(row.param.name);
                         });

// Play changed in a journal of format 3, whose lines of hashes hold every
// tick's world: the verification stops at the tick after the changed input
// (the first whose world differs) and names the parts that differ. Without
// the hashes (format 2) these changes passed.
struct ChangedPlay {
    const char* name;
    const char* journal;
    const char* line;   // the line changed, whole
    const char* change; // what it becomes
    const char* message;
};

const ChangedPlay changedPlays[] = {
    // Player one's Left held at tick 2004 becomes Right.
    {"LeftBecomesRight", "two-players-format3.journal", "\nk 2004 97\n", "\nk 2004 100\n",
     "The replay differs first at tick 2005 in state, player 1.\n"},
    // The mouse at tick 175 one unit further right (x was 330).
    {"MouseOneUnitRight", "two-players-opening-format3.journal", "\nm 175 0x1.4ap+8 ",
     "\nm 175 331 ", "The replay differs first at tick 176 in player 1.\n"},
    // A hash line's own change: the world recorded is not the one played.
    {"AHashChanged", "two-players-format3.journal", "\nh 3000 = ", "\nh 3000 00000000 ",
     "The replay differs first at tick 3000 in state.\n"},
};

class ChangedJournal : public ::testing::TestWithParam<ChangedPlay> {};

TEST_P(ChangedJournal, FailsWherePlayFirstDiffers) {
    const ChangedPlay& c = GetParam();
    std::string text = replaceFirst(readFile(fixture(c.journal)), c.line, c.change);
    ASSERT_FALSE(text.empty()) << c.line;
    Outcome run = verifyText(text);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Table, ChangedJournal, ::testing::ValuesIn(changedPlays),
                         [](const ::testing::TestParamInfo<ChangedPlay>& row) {
                             return std::string(row.param.name);
                         });

// Another version of the game may play alike: its journal is verified after
// a warning, and the digests decide.
TEST(JournalOfAnotherGameVersion, VerifiesAfterAWarning) {
    std::string text = readFile(fixture("two-players-opening.journal"));
    std::string edited = replaceFirst(text, "\ngame 1.0.0\n", "\ngame 0.9.0\n");
    // Catches both a missing fixture and one without that game line, as either gives an empty
    // string.
    ASSERT_NE(edited, "");
    Outcome run = verifyText(edited);
    EXPECT_EQ(run.status, 0) << run.output;
    // The expected text stops before the running game's own version, so a new version does not
    // break the test.
    EXPECT_NE(run.output.find(" was recorded by zelvane 0.9.0, this is zelvane "),
              std::string::npos)
        << run.output;
}

// A FIFO as the journal, and a FIFO, a device and sub-folders among the data
// files the journal's digest covers: nothing waits or aborts, and what is no
// regular file leaves the digest as it was.
TEST(HostileFiles, NeitherBlockNorAbortAReplay) {
    char made[] = "/tmp/replay_hostile_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(made));
    const std::string tree = made, data = tree + "/Data";
    const std::string source = std::string(SOURCE_ROOT) + "/Data";
    ASSERT_EQ(0, system(("mkdir '" + data + "' && cp -r '" + source + "/Levels' '" + source +
                         "/Enemies' '" + source + "/Shots' '" + data + "' && for d in Audio " +
                         "Graphics Music; do ln -s \"" + source + "/$d\" \"" + data + "/$d\"; done")
                            .c_str()));
    ASSERT_EQ(0, mkfifo((data + "/Levels/99").c_str(), 0644));
    ASSERT_EQ(0, mkfifo((data + "/Enemies/Pipe").c_str(), 0644));
    ASSERT_EQ(0, symlink("/dev/zero", (data + "/Shots/77").c_str()));
    ASSERT_EQ(0, mkdir((data + "/Enemies/Empty folder").c_str(), 0755));
    ASSERT_EQ(0, mkfifo((tree + "/journal").c_str(), 0644));

    Outcome run = verify("--replay '" + fixture("demo.journal") + "' --verify", tree);
    EXPECT_EQ(run.status, 0) << run.output;
    run = verify("--replay journal --verify", tree);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("Cannot replay journal: it is a FIFO"), std::string::npos)
        << run.output;

    // A journal of a gigabyte (its header, then a hole) is refused by its
    // size, before any of it is read.
    std::ofstream(tree + "/huge") << readFile(fixture("demo.journal")).substr(0, 200);
    ASSERT_EQ(0, truncate((tree + "/huge").c_str(), 1L << 30));
    run = verify("--replay huge --verify", tree);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("Cannot replay huge: it is 1073741824 bytes, more than a journal "
                              "may hold (268435456)."),
              std::string::npos)
        << run.output;

    // A sub-folder's files are data too.
    ASSERT_EQ(0, mkdir((data + "/Levels/More").c_str(), 0755));
    std::ofstream(data + "/Levels/More/1") << "a level\n";
    run = verify("--replay '" + fixture("demo.journal") + "' --verify", tree);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("recorded with other data"), std::string::npos) << run.output;
    EXPECT_EQ(0, system(("rm -rf '" + tree + "'").c_str()));
}

TEST(ReplayOptions, AreRefusedWhenTheyDoNotGoTogether) {
    const char* cases[][2] = {
        {"--verify", "--verify goes with --replay FILE"},
        {"--replay", "--replay needs the name of a journal file"},
        {"--replay /nonexistent/journal --verify",
         "Cannot replay /nonexistent/journal: No such file"},
        {"--hold-at 5", "--hold-at goes with --replay FILE in the window"},
        {"--replay x --verify --hold-at 5", "--hold-at goes with --replay FILE in the window"},
        {"--replay x --hold-at", "--hold-at needs the ticks to hold at"},
        {"--replay x --hold-at 9,5", "--hold-at takes ticks in ascending order"},
        {"--replay x --hold-at 5,", "--hold-at takes ticks in ascending order"},
        {"--replay x --hold-at -5", "--hold-at takes ticks in ascending order"},
        {"--replay x --hold-at 2160001", "--hold-at takes ticks in ascending order"},
        {"--replay x --hold-at 99999999999999999999", "--hold-at takes ticks in ascending order"},
    };
    for (const auto& c : cases) {
        Outcome run = verify(c[0]);
        EXPECT_EQ(run.status, 2) << c[0] << ": " << run.output;
        EXPECT_NE(run.output.find(c[1]), std::string::npos) << c[0] << ": " << run.output;
    }
}

} // namespace
