// The sequencer's operations: handles, loading and the player controls.
//
// Every live handle is kept in a registry, so that a null, disposed or
// foreign handle gives kErrInvalidHandle instead of undefined behaviour. One
// lock guards all of it; a device output's thread takes the same lock for
// each block it renders, so no call waits longer than one block's synthesis.
#include "platform/sequencer/sequencer_internal.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>
#include <unistd.h>

namespace wobseq {
namespace {

// The shortest loop accepted (a 256th note): shorter ones would wrap many
// times a frame.
constexpr double kMinLoopBeats = 1.0 / 64;
// The latest time a player may be set to, some years of music.
constexpr double kMaxBeats = 1e9;

// The player and sequence sets hold the objects that the dispose calls delete, while `tracks` only
// points at tracks their sequence owns through unique_ptr. A track must therefore leave this set
// before its owner frees it.
struct Registry {
    std::mutex lock;
    std::set<Player*> players;
    std::set<Sequence*> sequences;
    std::set<Track*> tracks;
    Output output = Output::Device;
    bool exitHookSet = false;
};

// Never destroyed: output threads may still run while static objects go.
Registry& R() {
    // A local static is initialised once even when several threads arrive together, so the lock
    // inside the registry needs no setup of its own.
    static Registry* registry = new Registry;
    return *registry;
}

// Only compares the pointer with the registered ones and never reads through it, so a stale handle
// can be tested. The caller must hold the lock, and keep holding it for as long as it relies on
// the answer.
bool Live(Player* p) {
    return p && R().players.count(p);
}
bool Live(Sequence* s) {
    return s && R().sequences.count(s);
}
bool Live(Track* t) {
    return t && R().tracks.count(t);
}

// Players end with the process: their threads are stopped while the
// libraries they use are still there.
void DisposeAllPlayers() {
    // The set is emptied under the lock but the players are deleted after it is released: each
    // delete waits for an output thread that may itself be waiting for the lock. A call made with
    // one of these handles from then on finds it not live.
    std::set<Player*> players;
    {
        std::lock_guard<std::mutex> guard(R().lock);
        players.swap(R().players);
    }
    for (Player* p : players)
        delete p;
}

// After a change of what `sequence` plays, its players start over at their
// current beat.
void ReseekPlayersOf(const Sequence* sequence) {
    // The caller holds the lock. Each player is put back at its own beat, and Seek::Keep lets
    // sounding notes go on.
    for (Player* p : R().players)
        if (p->sequence == sequence)
            SeekPlayer(*p, p->beat, Seek::Keep);
}

} // namespace

std::string StatusReason(Status status) {
    switch (status) {
    case kNoError:
        return "no error";
    case kErrInvalidHandle:
        return "there is no such player, sequence or track (it is null or was disposed of)";
    case kErrBadValue:
        return "a time, a loop length or a loop count is out of range (negative, not a number, "
               "too far, or a loop shorter than a 256th note)";
    case kErrFileNotFound:
        return "there is no file at that path";
    case kErrNotAFile:
        return "it is not a regular file";
    case kErrUnreadable:
        return "the file cannot be read";
    case kErrNotMidiFile:
        return "it is not a standard MIDI file (no MIDI header at its start)";
    case kErrTruncated:
        return "the file is cut short: a chunk or an event runs past the end of its data";
    case kErrBadEvent:
        return "a track holds a broken event (running status with no status before it, an "
               "undefined status byte or an overlong number)";
    case kErrUnsupportedFormat:
        return "it is a MIDI file of format 2 or later; only formats 0 and 1 play";
    case kErrSmpteTiming:
        return "its time is counted in SMPTE frames; only time in beats plays";
    case kErrFileTooLarge:
        // With a limit of 16 * 1024 * 1024 bytes the division gives 16, so the text follows the
        // constant if it changes.
        return "the file is larger than the " + std::to_string(kMaxFileBytes / (1024 * 1024)) +
               " MB a MIDI file may have";
    case kErrTrackIndex:
        return "the sequence has no track of that number";
    case kErrNoSequence:
        return "the player has no sequence to play";
    case kErrSynthesizer:
        return "the synthesizer could not be created";
    case kErrWrongOutput:
        return "the player sends its sound to the device by itself";
    }
    // Reached by codes with no case above: -42 gives "unknown error -42".
    return "unknown error " + std::to_string(status);
}

// The mutex is not recursive: code that holds it must not call a sequencer operation that locks it
// again, or the thread would block on itself.
std::mutex& SequencerLock() {
    return R().lock;
}

void SetDefaultOutput(Output output) {
    std::lock_guard<std::mutex> guard(R().lock);
    R().output = output;
}

Status NewPlayer(Player** player) {
    if (!player)
        return kErrBadValue;
    // The synthesizer is made before the lock is taken, so playing threads are not held up, and a
    // failure here leaves nothing registered: the unique_ptr frees the player.
    auto p = std::make_unique<Player>();
    p->synth = Synth::Create();
    if (!p->synth)
        return kErrSynthesizer;
    Player* raw = p.release();
    Output output;
    {
        std::lock_guard<std::mutex> guard(R().lock);
        R().players.insert(raw);
        // Copied so that the output can be opened without the lock, which the new output thread
        // needs for its first block.
        output = R().output;
    }
    if (output == Output::Device) {
        // The raw pointer stays good for the thread's whole life, because `stream` is the last
        // member of Player and so is destroyed before the rest of it.
        auto pull = [raw](float* out, std::size_t frames) {
            std::lock_guard<std::mutex> guard(R().lock);
            RenderFrames(*raw, out, frames);
        };
        raw->stream = OpenOpenALOutput(pull);
        if (!raw->stream)
            raw->stream = OpenSilentOutput(pull);
    }
    // Registered only once the output is open: exit handlers run in reverse,
    // so the players (and their output threads) go before the shared audio
    // device that opening the output registered for closing.
    {
        std::lock_guard<std::mutex> guard(R().lock);
        // atexit returns 0 on success. If it fails, the flag stays false and the next NewPlayer
        // tries again.
        if (!R().exitHookSet)
            R().exitHookSet = std::atexit(DisposeAllPlayers) == 0;
    }
    *player = raw;
    return kNoError;
}

Status DisposePlayer(Player* player) {
    {
        std::lock_guard<std::mutex> guard(R().lock);
        if (!Live(player))
            return kErrInvalidHandle;
        // Erasing under the lock decides who deletes: of two threads disposing of the same player,
        // the second finds it gone and gets kErrInvalidHandle.
        R().players.erase(player);
    }
    delete player; // joins its output thread, which needs the lock
    return kNoError;
}

Status SetPlayerSequence(Player* player, Sequence* sequence) {
    std::lock_guard<std::mutex> guard(R().lock);
    // A null sequence is allowed and detaches the player, so it is let through before Live, which
    // would refuse it.
    if (!Live(player) || (sequence && !Live(sequence)))
        return kErrInvalidHandle;
    // Setting the same sequence again changes nothing, so its notes are not cut off.
    if (sequence == player->sequence)
        return kNoError;
    player->sequence = sequence;
    // The position carries over: a player at beat 12 goes on at beat 12 of the new sequence. The
    // sequence is assigned first because SeekPlayer is given only the player to work from.
    SeekPlayer(*player, player->beat, Seek::Release);
    return kNoError;
}

Status SetPlayerTime(Player* player, double beats) {
    std::lock_guard<std::mutex> guard(R().lock);
    if (!Live(player))
        return kErrInvalidHandle;
    // Written as a negated range so that NaN, which fails every comparison, is refused along with
    // -1 and 2e9.
    if (!(beats >= 0 && beats <= kMaxBeats))
        return kErrBadValue;
    SeekPlayer(*player, beats, Seek::Reset);
    return kNoError;
}

Status GetPlayerTime(Player* player, double* beats) {
    std::lock_guard<std::mutex> guard(R().lock);
    if (!Live(player))
        return kErrInvalidHandle;
    if (!beats)
        return kErrBadValue;
    *beats = player->beat;
    return kNoError;
}

Status StartPlayer(Player* player) {
    std::lock_guard<std::mutex> guard(R().lock);
    if (!Live(player))
        return kErrInvalidHandle;
    if (!player->sequence)
        return kErrNoSequence;
    // No seek here: playback goes on from the current beat, and starting a player that already
    // plays changes nothing.
    player->playing = true;
    return kNoError;
}

Status StopPlayer(Player* player) {
    std::lock_guard<std::mutex> guard(R().lock);
    if (!Live(player))
        return kErrInvalidHandle;
    // A player already stopped still gives kNoError. The notes are released because playback will
    // not reach the events that would end them.
    if (player->playing) {
        player->playing = false;
        ReleaseNotes(*player);
    }
    return kNoError;
}

Status IsPlayerPlaying(Player* player, bool* playing) {
    std::lock_guard<std::mutex> guard(R().lock);
    if (!Live(player))
        return kErrInvalidHandle;
    if (!playing)
        return kErrBadValue;
    *playing = player->playing;
    return kNoError;
}

Status RenderPlayer(Player* player, std::size_t frames, float* out) {
    std::lock_guard<std::mutex> guard(R().lock);
    if (!Live(player))
        return kErrInvalidHandle;
    // A player with a stream is advanced by that stream's thread; rendering it here too would take
    // frames out of its sound.
    if (player->stream)
        return kErrWrongOutput;
    if (!out && frames > 0)
        return kErrBadValue;
    RenderFrames(*player, out, frames);
    return kNoError;
}

Status SetPlayerEventLog(Player* player, std::vector<PlayedEvent>* log) {
    std::lock_guard<std::mutex> guard(R().lock);
    if (!Live(player))
        return kErrInvalidHandle;
    // Rendering holds the same lock, so once a call with null returns, no output thread is still
    // appending and the caller may destroy the log.
    player->log = log;
    return kNoError;
}

Status NewSequence(Sequence** sequence) {
    if (!sequence)
        return kErrBadValue;
    std::lock_guard<std::mutex> guard(R().lock);
    *sequence = *R().sequences.insert(new Sequence).first;
    return kNoError;
}

Status DisposeSequence(Sequence* sequence) {
    std::lock_guard<std::mutex> guard(R().lock);
    if (!Live(sequence))
        return kErrInvalidHandle;
    for (Player* p : R().players)
        if (p->sequence == sequence) {
            // Players let go before anything is freed. The sequence is cleared ahead of the seek,
            // and `playing` too, as StartPlayer does not let a player run without a sequence.
            p->sequence = nullptr;
            p->playing = false;
            SeekPlayer(*p, p->beat, Seek::Release);
        }
    // The track handles go while the tracks still exist; afterwards they give kErrInvalidHandle.
    for (const auto& t : sequence->tracks)
        R().tracks.erase(t.get());
    R().sequences.erase(sequence);
    delete sequence;
    return kNoError;
}

Status PathToFileRef(const char* path, FileRef* ref) {
    if (!ref)
        return kErrBadValue;
    if (!path || !*path)
        return kErrFileNotFound;
    int error = wobplatform::MakeFileRef(path, ref);
    if (error == 0)
        return kNoError;
    // ENOTDIR means that a part of the path used as a directory is something else, as in
    // "song.mid/x", so nothing can exist there.
    return error == ENOENT || error == ENOTDIR ? kErrFileNotFound : kErrUnreadable;
}

Status FileRefToSpec(const FileRef& ref, FileSpec* fileSpec) {
    if (!fileSpec)
        return kErrBadValue;
    int error = wobplatform::MakeFileSpec(ref, fileSpec);
    if (error == EISDIR || error == EINVAL)
        return kErrNotAFile;
    if (error != 0)
        return kErrFileNotFound;
    // This only gives an early answer: the file may change before LoadMidiFile opens it, and that
    // call reports its own errors.
    if (access(ref.path.c_str(), R_OK) != 0)
        return kErrUnreadable;
    return kNoError;
}

Status LoadMidiFile(Sequence* sequence, const FileSpec& fileSpec) {
    {
        std::lock_guard<std::mutex> guard(R().lock);
        if (!Live(sequence))
            return kErrInvalidHandle;
    }
    // Read outside the lock: a big file must not hold up the playing threads.
    SmfFile file;
    if (Status s = ReadSmfFile(fileSpec.path, &file))
        return s;
    // Declared before the second guard and so destroyed after it: the old tracks swapped in here
    // are freed once the lock is released.
    std::vector<std::unique_ptr<Track>> tracks;
    for (SmfTrack& data : file.tracks) {
        // Each track starts with the default loop, one pass over the whole track, so loop settings
        // made before a reload do not carry over.
        auto t = std::make_unique<Track>();
        t->owner = sequence;
        t->data = std::move(data);
        t->ticksPerBeat = file.ticksPerBeat;
        tracks.push_back(std::move(t));
    }

    std::lock_guard<std::mutex> guard(R().lock);
    // Checked again because another thread may have disposed of the sequence while the file was
    // being read.
    if (!Live(sequence))
        return kErrInvalidHandle;
    // Old handles leave the registry before the swap and the new ones enter after it, all under
    // one lock, so no other call sees a half-replaced sequence.
    for (const auto& t : sequence->tracks)
        R().tracks.erase(t.get());
    sequence->tracks.swap(tracks);
    for (const auto& t : sequence->tracks)
        R().tracks.insert(t.get());
    // A new file starts from its beginning, on a synthesizer just reset.
    for (Player* p : R().players)
        if (p->sequence == sequence)
            SeekPlayer(*p, 0, Seek::Reset);
    return kNoError; // the old tracks go with `tracks`: no player points at them any more
}

Status GetTrackCount(Sequence* sequence, std::uint32_t* count) {
    std::lock_guard<std::mutex> guard(R().lock);
    if (!Live(sequence))
        return kErrInvalidHandle;
    if (!count)
        return kErrBadValue;
    *count = static_cast<std::uint32_t>(sequence->tracks.size());
    return kNoError;
}

Status GetIndTrack(Sequence* sequence, std::uint32_t index, Track** track) {
    std::lock_guard<std::mutex> guard(R().lock);
    if (!Live(sequence))
        return kErrInvalidHandle;
    if (!track)
        return kErrBadValue;
    // Indices count from 0: with three tracks, 2 is the last one and 3 gives kErrTrackIndex.
    if (index >= sequence->tracks.size())
        return kErrTrackIndex;
    *track = sequence->tracks[index].get();
    return kNoError;
}

// Loops are not counted. Tracks ending at tick 1920 and 2880 with 480 ticks per beat last 4 and 6
// beats, so the result is 6.
Status GetSequenceLength(Sequence* sequence, double* beats) {
    std::lock_guard<std::mutex> guard(R().lock);
    if (!Live(sequence))
        return kErrInvalidHandle;
    if (!beats)
        return kErrBadValue;
    *beats = 0;
    for (const auto& t : sequence->tracks)
        *beats = std::max(*beats, t->EndBeat());
    return kNoError;
}

Status GetTrackLength(Track* track, double* beats) {
    std::lock_guard<std::mutex> guard(R().lock);
    if (!Live(track))
        return kErrInvalidHandle;
    if (!beats)
        return kErrBadValue;
    *beats = track->EndBeat();
    return kNoError;
}

Status SetTrackLoopInfo(Track* track, const LoopInfo& info) {
    std::lock_guard<std::mutex> guard(R().lock);
    if (!Live(track))
        return kErrInvalidHandle;
    // The shortest loop is 1/64 = 0.015625 beats, so 0.01 is refused, while 0 and negative lengths
    // pass and mean no looping. Infinities and NaN are stopped by isfinite.
    if (!std::isfinite(info.loopLength) ||
        (info.loopLength > 0 && info.loopLength < kMinLoopBeats) || info.numberOfLoops < 0)
        return kErrBadValue;
    track->loop = info;
    // A player's cursors carry their own period and pass count, so a player already on this
    // sequence has to be placed anew to follow the change.
    ReseekPlayersOf(track->owner);
    return kNoError;
}

Status GetTrackLoopInfo(Track* track, LoopInfo* info) {
    std::lock_guard<std::mutex> guard(R().lock);
    if (!Live(track))
        return kErrInvalidHandle;
    if (!info)
        return kErrBadValue;
    *info = track->loop;
    return kNoError;
}

} // namespace wobseq
