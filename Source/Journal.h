// Journals of a session: the seed, the key bindings and high scores the
// session started with, every input event the game's handlers received with
// the tick it came before, and a digest of the world whenever the level
// changes or a game ends and when the session ends. Written by --record,
// read back by --replay. The format is line-based text, documented in the
// README ("Replays"). Depends on the game's globals (Zelvane.h).

#ifndef ZELVANE_JOURNAL_H
#define ZELVANE_JOURNAL_H

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// The version written. Version 1 had no pad lines and no digest at the
// end, version 2 no hash lines; both are still read and played.
const int journalFormatVersion = 3;
const int oldestJournalFormatVersion = 1;

// What a journal may hold, so that reading and playing one stay bounded: its
// bytes, its lines and each line's bytes, and its ticks (a day of play; a
// recording ends there). A longer journal is refused.
const long journalMaxBytes = 256L << 20;
const long journalMaxLines = 8000000;
const long journalMaxLineBytes = 4096;
const long journalMaxTicks = 24L * 60 * 60 * 25;

// One input event: 'k' key down, 'u' key up (code), 'b' button down,
// 'r' button up (code = button, x, y), 'm' mouse moved (x, y), 'p' a pad
// holds game key code, 'q' a pad lets it go, 'a' player code (0 or 1) heads
// for (x, y), the aim of a network game's mouse.
struct JournalEvent {
    long tick = 0;
    char kind = 0;
    int code = 0;
    double x = 0, y = 0;
};

// What the world looked like after a tick.
struct WorldDigest {
    long tick = 0;
    int level = 0, enemies = 0;
    int score[2] = {0, 0}, lives[2] = {0, 0};
    bool operator==(const WorldDigest& other) const;
};

// The hashes of the world's play parts after a tick (an "h" line, since
// format 3): state, player 1, player 2, enemies, enemy shots, shot types and
// play's random numbers, the parts of SavedWorld.h in that order, each
// folded to 32 bits.
const int journalHashedParts = 7;
struct TickHashes {
    long tick = 0;
    uint32_t part[journalHashedParts] = {};
};

struct JournalScore {
    std::string name;
    int difficulty = 0, score = 0;
};

struct Journal {
    int formatVersion = journalFormatVersion;
    std::string gameVersion, dataDigest, keys;
    unsigned long seed = 0;
    std::vector<JournalScore> scores;
    std::vector<JournalEvent> events;
    std::vector<WorldDigest> digests;
    std::vector<TickHashes> hashes; // one a tick, in order
    bool demo = false;              // the session began with demo games (--demo)
    int layout = 1;                 // its "layout" line; 1 for journals without one
    long endTick = -1;
    // No end line: the recording was killed. endTick is then the last tick
    // the journal holds, and what it holds up to there can still be played.
    bool cutShort = false;
};

// Reads a whole journal; false with a one-line reason in error otherwise
// (not a journal, another format version, a corrupt line, more than it may
// hold, a cut end). A journal cut short after its header is read up to its
// last whole line, with cutShort set, and also gives false.
bool readJournal(std::istream& input, Journal& journal, std::string& error);

// A high score's name as a journal's score line holds it: in double quotes,
// escaped as messages are (\\, \", \xNN), so that any byte and any length
// read back; and back. Older journals hold the name raw, to the line's end.
std::string journalName(const std::string& name);
bool nameFromJournal(const std::string& text, std::string& name);

// Digest (16 hex digits) of the level, enemy and shot files under root,
// sub-folders included; what is not a regular file (a FIFO, a device) is
// passed over without being opened.
std::string dataDigest(const std::string& root);

// The world now, and whether it differs in level or game-over state from
// the last digest taken by the same tracker (the first call always does).
WorldDigest currentWorldDigest(long tick);
class DigestTracker {
  public:
    bool due();

  private:
    bool started = false, wasOver = false;
    int level = 0;
};

std::string describeDigest(const WorldDigest& digest);

// Recording (--record). openRecording checks that the file can be made
// (before the game changes directory), false after a message when it cannot;
// nothing is written to it yet, so a start that fails leaves it as it was.
// startRecording, once the game has started, makes it and writes the header
// (data is dataDigest of Data/) and seeds the random numbers. What is
// recorded reaches the file at least every second of play. A write that
// fails later stops the recording after one message.
bool openRecording(const char* path);
void startRecording(const char* gameVersion, const std::string& data, unsigned long seed,
                    bool demo);
// installRecordingHandlers puts the journal between the window system (and
// the pads) and the game's handlers. finishRecording writes the last digest
// and the end line and gives the pads back to the game; it also runs at exit.
void installRecordingHandlers();
void finishRecording();

// Playback. loadJournal reads and checks the journal against the data's
// digest, false after a message when it cannot be used; a journal recorded
// by another version of the game (gameVersion is this one's) is played
// after a warning, since most versions play alike; one cut short is played
// to where it ends. runVerification plays it without a window and returns the
// exit status: 0 all digests match, 1 one differs (play stops at the first),
// 2 all match but the journal is cut short. startPlayback replaces the
// handlers and the timer function to play it in the window. Both start demo
// games when the recorded session did; in the window it holds at each of
// holds (ticks played, ascending: --hold-at), reached without waiting, until
// a key other than Escape, saying "Held at tick N" on standard output once
// the tick's frame is shown. While a journal plays, the game's
// quit (doExit) ends the played run, not the process: endPlayedRun.
// verifyWithoutWindow is the verifier's whole start-up from the data
// folder (the base directory; shot type 0 loaded) to its exit status.
//
// The steps of playback, for tests and tools that play a journal a tick at
// a time: adoptSession takes the journal's key bindings, high scores and seed
// (and starts a demo game when the session began with one);
// deliverJournalEvents hands the game's handlers the events from `next` on
// that came before tick `tick` (ticks done), moving next past them.
void adoptSession(const Journal& journal);
void deliverJournalEvents(const Journal& journal, long tick, size_t& next);
bool loadJournal(const char* path, const std::string& data, const char* gameVersion,
                 Journal& journal);
int runVerification(const Journal& journal, const char* name);
int verifyWithoutWindow(const Journal& journal, const char* name, const char* dataFolder = ".");
void startPlayback(const Journal& journal, const char* name, const std::vector<long>& holds = {});
bool endPlayedRun(int status);
// A journal is being played (its table is never saved), by the verifier
// without a window (a choice of full screen changes no window).
bool journalPlaying();
bool playingWithoutWindow();
// A journal is being recorded (and has not failed). resetJournals closes
// one left open, as it is, and forgets the recording and the playback (the
// world's reset).
bool journalRecording();
void resetJournals();

// The journal's session played again without a window, through the
// recording's handlers into the recording opened (openRecording, after
// start-up): the same session written by this version of the game, in its
// format. The exit status: 0 once it is written.
int recordJournalAgain(const Journal& journal, const char* gameVersion, const std::string& data);

// A session of ticks played from inputs (a network game) written as a
// journal, into the recording opened (openRecording): a world started
// afresh from seed (start-up without a window), the start keys pressed and
// released before the first tick, then each tick's inputs delivered through
// the recording's handlers and the tick recorded. The exit status: 0 once
// it is written.
struct TickInputs;
int recordInputSession(const char* gameVersion, const std::string& data, unsigned long seed,
                       const std::string& startKeys, const std::vector<TickInputs>& ticks);

#endif
