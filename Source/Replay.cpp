// Recording a session into a journal and playing one back, in the window at
// the normal speed or without a window as fast as it goes (verification).
// A tick here is one call of the game's update(); an event carries the
// number of ticks done before it arrived. Pads are read inside a tick, before
// anything in it reads the held keys: their input carries the ticks done
// before that one and is played back before it, like a key. Writing goes
// through stdio's buffer, flushed every second of play, so that a killed
// run leaves a journal that reads up to about there; the first write that
// fails ends the recording, not the game. While a journal plays, a quit of
// the game ends the played run (endPlayedRun), never the process.

#include "Source/Journal.h"

#include "Source/DirectoryServices.h"
#include "Source/GameInternal.h"
#include "Source/Rollback.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/files.h"

namespace {

const char ESCAPE = 27;

// The journal being recorded (--record): openRecording, startRecording, the
// recording's handlers, finishRecording. Each field's initial value is its
// start-up value (resetJournals).
struct Recording {
    FILE* out = nullptr;  // null when none is, or after a write failed
    std::string path;     // its name, for the messages
    std::string absolute; // and from the start directory; openRecording
    long ticks = 0;       // the ticks done since it started
    // Level changes and game ends, which it takes a digest of.
    DigestTracker digests;
    // The hashes of the last "h" line written, for the parts that stay the
    // same; none written yet while hashesWritten is false.
    WorldHashes hashes;
    bool hashesWritten = false;
};
Recording recording;

// The journal being played back (--replay, the verifier): beginPlayback,
// then every played tick.
struct Playback {
    Journal journal;
    size_t nextEvent = 0;       // its first event not yet delivered
    size_t nextDigest = 0;      // its first digest not yet compared
    size_t nextHashes = 0;      // its first line of hashes not yet compared
    long ticks = 0;             // the ticks played so far
    long firstDifference = -1;  // the tick of the first digest that differed; -1 none
    std::string name;           // its file, for the messages; empty while none plays
    bool runEnded = false;      // the game quit inside it (doExit); endPlayedRun
    int runStatus = 0;          // with that status
    bool withoutWindow = false; // played by the verifier: no window to change
    DigestTracker digests;      // level changes and game ends, compared with its digests
    // The ticks a replay in the window holds at (--hold-at), ascending, the
    // next of them, and whether it holds now; startPlayback.
    std::vector<long> holdTicks;
    size_t nextHold = 0;
    bool holding = false;
};
Playback playback;

void stopRecording(const char* why) {
    fprintf(stderr, "Recording to %s stopped: %s.\n", recording.path.c_str(), why);
    fclose(recording.out);
    recording.out = nullptr;
}

void writeLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void writeLine(const char* format, ...) {
    if (!recording.out)
        return;
    va_list args;
    va_start(args, format);
    int n = vfprintf(recording.out, format, args);
    int error = errno;
    va_end(args);
    if (n >= 0 && !ferror(recording.out))
        return;
    // A flush of every stream elsewhere (fflush(NULL)) may have failed on
    // this one and left errno to later calls: a flush now says why.
    if (n >= 0 && fflush(recording.out) != 0)
        error = errno;
    stopRecording(strerror(error ? error : EIO));
}

void writeDigest(const WorldDigest& d) {
    writeLine("d %ld %d %d %d %d %d %d\n", d.tick, d.level, d.enemies, d.score[0], d.lives[0],
              d.score[1], d.lives[1]);
}

void recordKeyDown(char key) {
    writeLine("k %ld %d\n", recording.ticks, static_cast<unsigned char>(key));
    keyDownFunction(key);
}
void recordKeyUp(char key) {
    writeLine("u %ld %d\n", recording.ticks, static_cast<unsigned char>(key));
    keyUpFunction(key);
}
void recordButtonDown(int button, double x, double y) {
    writeLine("b %ld %d %a %a\n", recording.ticks, button, x, y);
    buttonDown(button, x, y);
}
void recordButtonUp(int button, double x, double y) {
    writeLine("r %ld %d %a %a\n", recording.ticks, button, x, y);
    buttonUp(button, x, y);
}
void recordMouseMoved(double x, double y) {
    writeLine("m %ld %a %a\n", recording.ticks, x, y);
    mouseMoved(x, y);
}
void recordPadHold(char gameKey) {
    writeLine("p %ld %d\n", recording.ticks, static_cast<unsigned char>(gameKey));
    pressHeldGameKey(gameKey);
}
void recordPadRelease(char gameKey) {
    writeLine("q %ld %d\n", recording.ticks, static_cast<unsigned char>(gameKey));
    releaseHeldGameKey(gameKey);
}
void recordAim(int player, double x, double y) {
    writeLine("a %ld %d %a %a\n", recording.ticks, player, x, y);
    aimPlayer(player, x, y);
}
// Ticks between two flushes of the journal: a second of play, so that a
// killed run loses at most that much of its recording.
const long ticksPerFlush = 25;

void flushRecording() {
    if (recording.out && fflush(recording.out) != 0)
        stopRecording(strerror(errno));
}

// The hashes of the world's play parts, as an "h" line holds them.
uint32_t foldedHash(const WorldHashes& hashes, int part) {
    return static_cast<uint32_t>(hashes.part[part] ^ (hashes.part[part] >> 32));
}

// The line of hashes after a tick: "=" for a part whose hash is the same as
// in the line before, which most are outside play.
void writeTickHashes() {
    static_assert(journalHashedParts == WorldRandom + 1, "the play parts come first");
    WorldHashes now = hashWorld(playWorldParts);
    char line[16 + 9 * journalHashedParts];
    int n = snprintf(line, sizeof line, "h %ld", recording.ticks);
    for (int part = 0; part < journalHashedParts; part++) {
        uint32_t folded = foldedHash(now, part);
        if (recording.hashesWritten && folded == foldedHash(recording.hashes, part))
            n += snprintf(line + n, sizeof line - size_t(n), " =");
        else
            n += snprintf(line + n, sizeof line - size_t(n), " %08x", unsigned(folded));
    }
    writeLine("%s\n", line);
    recording.hashes = now;
    recording.hashesWritten = true;
}

bool recordUpdate() {
    bool keepGoing = update();
    recording.ticks++;
    if (recording.out)
        writeTickHashes();
    if (recording.digests.due())
        writeDigest(currentWorldDigest(recording.ticks));
    if (recording.ticks % ticksPerFlush == 0)
        flushRecording();
    if (recording.out && recording.ticks >= journalMaxTicks) {
        fprintf(stderr, "Recording to %s ends here: a journal holds a day of play at most.\n",
                recording.path.c_str());
        finishRecording();
    }
    return keepGoing;
}

std::string keyTranslationText() {
    std::string text;
    for (const auto& entry : keyTranslation) {
        char pair[8];
        snprintf(pair, sizeof pair, " %02x%02x", static_cast<unsigned char>(entry.first),
                 static_cast<unsigned char>(entry.second));
        text += pair;
    }
    return text;
}

} // namespace

// The session as the journal's header describes it: its key bindings, its
// high scores (never saved back) and its seed.
void adoptSession(const Journal& journal) {
    clearKeyBindings();
    std::istringstream keys(journal.keys);
    std::string pair;
    while (keys >> pair)
        if (pair.size() == 4)
            setKeyBinding(static_cast<char>(strtol(pair.substr(0, 2).c_str(), nullptr, 16)),
                          static_cast<char>(strtol(pair.substr(2).c_str(), nullptr, 16)));
    setHighScores(journal.scores);
    srandom(static_cast<unsigned int>(journal.seed));
    seedDecoration(journal.seed);
    setPlayLayout(journal.layout);
    playDemoGamesEndlessly(journal.demo);
    if (journal.demo)
        startDemoGame();
}

bool loadJournal(const char* path, const std::string& here, const char* gameVersion,
                 Journal& journal) {
    std::ifstream input;
    std::string error = wobplatform::UnreadableFileReason(path);
    struct stat info;
    if (error.empty() && stat(path, &info) == 0 && info.st_size > journalMaxBytes)
        error = "it is " + std::to_string(info.st_size) + " bytes, more than a journal may hold (" +
                std::to_string(journalMaxBytes) + ")";
    if (error.empty() && !wobplatform::OpenRegularFile(input, path).empty())
        error = strerror(errno);
    if (error.empty() && (readJournal(input, journal, error) || journal.cutShort)) {
        if (journal.dataDigest == here) {
            if (journal.gameVersion != gameVersion)
                fprintf(stderr,
                        "Warning: %s was recorded by zelvane %s, this is zelvane %s; it may play "
                        "differently.\n",
                        path,
                        journal.gameVersion.empty() ? "(unknown)" : journal.gameVersion.c_str(),
                        gameVersion);
            return true;
        }
        error = "recorded with other data (digest " + journal.dataDigest + ", here " + here + ")";
    }
    fprintf(stderr, "Cannot replay %s: %s.\n", path, error.c_str());
    return false;
}

namespace {

// Where played events go: the game's own handlers, or the recording's on
// the way to them.
struct EventHandlers {
    void (*keyDown)(char key);
    void (*keyUp)(char key);
    void (*buttonDown)(int button, double x, double y);
    void (*buttonUp)(int button, double x, double y);
    void (*mouseMoved)(double x, double y);
    void (*hold)(char gameKey);
    void (*release)(char gameKey);
    void (*aim)(int player, double x, double y);
};
const EventHandlers gameHandlers = {keyDownFunction,    keyUpFunction, buttonDown,
                                    buttonUp,           mouseMoved,    pressHeldGameKey,
                                    releaseHeldGameKey, aimPlayer};
const EventHandlers recordingHandlers = {recordKeyDown,    recordKeyUp,      recordButtonDown,
                                         recordButtonUp,   recordMouseMoved, recordPadHold,
                                         recordPadRelease, recordAim};

void deliverThrough(const EventHandlers& to, const Journal& journal, long tick, size_t& next) {
    for (; !playback.runEnded && next < journal.events.size() && journal.events[next].tick <= tick;
         next++) {
        const JournalEvent& e = journal.events[next];
        switch (e.kind) {
        case 'k':
            to.keyDown(static_cast<char>(e.code));
            break;
        case 'u':
            to.keyUp(static_cast<char>(e.code));
            break;
        case 'b':
            to.buttonDown(e.code, e.x, e.y);
            break;
        case 'r':
            to.buttonUp(e.code, e.x, e.y);
            break;
        case 'p':
            to.hold(static_cast<char>(e.code));
            break;
        case 'q':
            to.release(static_cast<char>(e.code));
            break;
        case 'a':
            to.aim(e.code, e.x, e.y);
            break;
        default:
            to.mouseMoved(e.x, e.y);
            break;
        }
    }
}

} // namespace

void deliverJournalEvents(const Journal& journal, long tick, size_t& next) {
    deliverThrough(gameHandlers, journal, tick, next);
}

namespace {

// A playback begins afresh: nothing of one before it is left.
void beginPlayback(const Journal& journal, const char* name) {
    playback = Playback();
    playback.journal = journal;
    playback.name = name;
    adoptSession(playback.journal);
}

void deliverEvents() {
    deliverJournalEvents(playback.journal, playback.ticks, playback.nextEvent);
}

// The world now against the next recorded digest; the first difference is
// reported.
void checkDigest() {
    if (playback.firstDifference >= 0)
        return;
    WorldDigest now = currentWorldDigest(playback.ticks);
    const WorldDigest* expected = playback.nextDigest < playback.journal.digests.size()
                                      ? &playback.journal.digests[playback.nextDigest]
                                      : nullptr;
    playback.nextDigest++;
    if (expected && *expected == now)
        return;
    playback.firstDifference = playback.ticks;
    fprintf(stderr, "The replay differs first at tick %ld: recorded %s, played %s.\n",
            playback.ticks,
            expected
                ? (describeDigest(*expected) + " at tick " + std::to_string(expected->tick)).c_str()
                : "nothing",
            describeDigest(now).c_str());
}

// The world's play parts against the journal's hashes of this tick, when it
// has a line of them: the first difference is reported with the parts that
// differ.
void checkTickHashes() {
    const std::vector<TickHashes>& recorded = playback.journal.hashes;
    while (playback.nextHashes < recorded.size() &&
           recorded[playback.nextHashes].tick < playback.ticks)
        playback.nextHashes++;
    if (playback.nextHashes >= recorded.size() ||
        recorded[playback.nextHashes].tick != playback.ticks)
        return;
    const TickHashes& expected = recorded[playback.nextHashes++];
    WorldHashes now = hashWorld(playWorldParts);
    std::string parts;
    for (int part = 0; part < journalHashedParts; part++)
        if (foldedHash(now, part) != expected.part[part])
            parts += (parts.empty() ? "" : ", ") + std::string(worldPartName(part));
    if (parts.empty())
        return;
    playback.firstDifference = playback.ticks;
    fprintf(stderr, "The replay differs first at tick %ld in %s.\n", playback.ticks, parts.c_str());
}

// One played tick and its digest check; false once the journal has ended,
// the played run has quit, or a digest differed.
bool playTick() {
    if (playback.ticks >= playback.journal.endTick || playback.runEnded ||
        playback.firstDifference >= 0)
        return false;
    deliverEvents();
    if (!playback.runEnded)
        update();
    if (playback.runEnded)
        return false;
    playback.ticks++;
    checkTickHashes();
    if (playback.digests.due())
        checkDigest();
    return true;
}

// Once play has stopped: the journal's closing digest (since format 2)
// checked, and the exit status: 0 when everything matched, 1 at a
// difference, 2 when all matched but the journal is cut short.
int playbackStatus(const char* name) {
    if (playback.firstDifference >= 0)
        return 1;
    if (playback.runEnded) {
        // The recorded run ended where the game quit, with the end line: a
        // journal that goes on did not come from this run.
        fprintf(stderr,
                "The replay differs first at tick %ld: the game quits there (status %d), the "
                "recording goes on to tick %ld.\n",
                playback.ticks, playback.runStatus, playback.journal.endTick);
        return 1;
    }
    if (playback.journal.formatVersion >= 2 && !playback.journal.cutShort)
        checkDigest();
    if (playback.firstDifference >= 0)
        return 1;
    if (playback.nextDigest != playback.journal.digests.size()) {
        fprintf(stderr,
                "The replay differs first at tick %ld: the recording has %zu digests, the replay "
                "%zu (%s).\n",
                playback.ticks, playback.journal.digests.size(), playback.nextDigest,
                describeDigest(currentWorldDigest(playback.ticks)).c_str());
        return 1;
    }
    if (playback.journal.cutShort) {
        fprintf(stderr,
                "%s is cut short at tick %ld (no end line: the recording did not end); its %zu "
                "digests up to there match.\n",
                name, playback.ticks, playback.nextDigest);
        return 2;
    }
    return 0;
}

// Said once the held tick's frame is shown: the timer's firing that reached
// it paints before any once-off timer fires.
void announceHold(int) {
    printf("Held at tick %ld; a key plays on.\n", playback.ticks);
    fflush(stdout);
}

// Up to the next hold without waiting and without a frame (the particles
// age by frames, so that what is shown at a tick does not depend on how many
// came before it), then at the normal pace after the last.
bool playbackUpdate() {
    if (playback.holding)
        return false;
    bool played = true;
    if (playback.nextHold < playback.holdTicks.size()) {
        HoldRegularTimer();
        while (played && playback.ticks < playback.holdTicks[playback.nextHold])
            played = playTick();
        ReleaseRegularTimer();
        if (played) {
            playback.nextHold++;
            playback.holding = true;
            SetOnceOffTimerFunction(announceHold, 0, 0);
        }
    } else {
        played = playTick();
    }
    if (!played)
        exit(playbackStatus(playback.name.c_str()));
    return true;
}
void playbackKeyDown(char key) {
    if (key == ESCAPE)
        exit(0);
    playback.holding = false;
}
void ignoreKey(char) {}
void ignoreButton(int, double, double) {}
void ignoreMotion(double, double) {}

} // namespace

bool openRecording(const char* path) {
    std::string absolute = wobplatform::AbsolutePath(path);
    // An existing file must be one that can be written without waiting (a
    // FIFO would block the start until a reader came); a new one needs a
    // folder it can be made in.
    std::string reason;
    struct stat info;
    if (stat(absolute.c_str(), &info) == 0) {
        if (S_ISFIFO(info.st_mode) || S_ISDIR(info.st_mode))
            reason = wobplatform::NotRegularFileReason(absolute);
        else if (access(absolute.c_str(), W_OK) != 0)
            reason = strerror(errno);
    } else {
        size_t slash = absolute.rfind('/');
        std::string folder = slash == 0 ? "/" : absolute.substr(0, slash);
        if (access(folder.c_str(), W_OK | X_OK) != 0)
            reason = strerror(errno);
    }
    if (!reason.empty()) {
        fprintf(stderr, "Cannot record to %s: %s.\n", path, reason.c_str());
        return false;
    }
    recording.path = path;
    recording.absolute = absolute;
    return true;
}

void startRecording(const char* gameVersion, const std::string& data, unsigned long seed,
                    bool demo) {
    recording.out = fopen(recording.absolute.c_str(), "w");
    if (!recording.out) {
        fprintf(stderr, "Cannot record to %s: %s.\n", recording.path.c_str(), strerror(errno));
        doExit(2);
    }
    static char buffer[1 << 16];
    setvbuf(recording.out, buffer, _IOFBF, sizeof buffer);
    recording.ticks = 0;
    recording.digests = DigestTracker();
    recording.hashesWritten = false;
    writeLine("zelvane-journal %d\ngame %s\ndata %s\nseed %lu\nkeys%s\nlayout %d\n",
              journalFormatVersion, gameVersion, data.c_str(), seed, keyTranslationText().c_str(),
              playLayout());
    if (demo)
        writeLine("demo\n");
    for (const HighScoreEntry& entry : highScores)
        writeLine("score %d %d %s\n", entry.second.first, entry.second.second,
                  journalName(entry.first).c_str());
    writeLine("begin\n");
    flushRecording();
    srandom(static_cast<unsigned int>(seed));
    static bool finishAtExit = false;
    if (!finishAtExit)
        atexit(finishRecording);
    finishAtExit = true;
}

void installRecordingHandlers() {
    SetKeyPressFunction(recordKeyDown);
    SetKeyReleaseFunction(recordKeyUp);
    SetButtonDownFunction(recordButtonDown);
    SetButtonUpFunction(recordButtonUp);
    SetMouseMovedFunction(recordMouseMoved);
    SetMouseDraggedFunction(recordMouseMoved);
    SetRegularTimerFunction(recordUpdate, updatePeriod);
    setPadInput({recordKeyDown, recordKeyUp, recordPadHold, recordPadRelease, recordAim});
}

void finishRecording() {
    setPadInput(gamePadInput);
    writeDigest(currentWorldDigest(recording.ticks));
    writeLine("end %ld\n", recording.ticks);
    if (recording.out && fclose(recording.out) != 0)
        fprintf(stderr, "Recording to %s stopped: %s.\n", recording.path.c_str(), strerror(errno));
    recording.out = nullptr;
}

int runVerification(const Journal& journal, const char* name) {
    beginPlayback(journal, name);
    playback.withoutWindow = true;
    while (playTick()) {
    }
    int status = playbackStatus(name);
    if (status == 0)
        printf("%s: all %zu digests over %ld ticks match.\n", name, playback.journal.digests.size(),
               playback.ticks);
    resetGameState(); // releases what the verification loaded: what is left at exit is a leak
    return status;
}

// What play needs, without a window, pictures, pads or the player's own files.
int verifyWithoutWindow(const Journal& recorded, const char* name, const char* dataFolder) {
    resetGameState();
    StartUpOptions options;
    options.dataFolder = dataFolder;
    if (!startUp(options))
        return 2;
    return runVerification(recorded, name);
}

void startPlayback(const Journal& journal, const char* name, const std::vector<long>& holds) {
    beginPlayback(journal, name);
    playback.holdTicks = holds;
    SetKeyPressFunction(playbackKeyDown);
    SetKeyReleaseFunction(ignoreKey);
    SetButtonDownFunction(ignoreButton);
    SetButtonUpFunction(ignoreButton);
    SetMouseMovedFunction(ignoreMotion);
    SetMouseDraggedFunction(ignoreMotion);
    SetRegularTimerFunction(playbackUpdate, updatePeriod);
}

int recordJournalAgain(const Journal& journal, const char* gameVersion, const std::string& data) {
    adoptSession(journal);
    startRecording(gameVersion, data, journal.seed, journal.demo);
    size_t next = 0;
    for (long tick = 0; tick < journal.endTick; tick++) {
        deliverThrough(recordingHandlers, journal, tick, next);
        recordUpdate();
    }
    // What came after the last tick: a quit ends the process here, and the
    // exit handler finishes the journal.
    deliverThrough(recordingHandlers, journal, journal.endTick, next);
    finishRecording();
    return 0;
}

int recordInputSession(const char* gameVersion, const std::string& data, unsigned long seed,
                       const std::string& startKeys, const std::vector<TickInputs>& ticks) {
    startRecording(gameVersion, data, seed, false);
    seedDecoration(seed);
    const PadInput recorder = {recordKeyDown, recordKeyUp, recordPadHold, recordPadRelease,
                               recordAim};
    for (char key : startKeys) {
        recorder.keyDown(key);
        recorder.keyUp(key);
    }
    for (const TickInputs& inputs : ticks) {
        applyTickInputs(inputs, recorder);
        recordUpdate();
    }
    finishRecording();
    return 0;
}

bool journalRecording() {
    return recording.out != nullptr;
}

void resetJournals() {
    if (recording.out)
        fclose(recording.out);
    recording = Recording();
    playback = Playback();
}

bool journalPlaying() {
    return !playback.name.empty();
}

bool playingWithoutWindow() {
    return playback.withoutWindow;
}

bool endPlayedRun(int status) {
    if (!journalPlaying())
        return false;
    if (!playback.runEnded)
        playback.runStatus = status;
    playback.runEnded = true;
    return true;
}
