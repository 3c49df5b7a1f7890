// Playback of a sequence: the player walks every track's events in beat
// order, turns beats into frames at the tempo in force, and renders the
// synthesizer in pieces cut at the events, so that each message takes effect
// at its own frame (FluidSynth then rounds to its 64-frame block).
#include "platform/sequencer/sequencer_internal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wobseq {
namespace {

constexpr std::uint32_t kDefaultMicrosPerBeat = 500000; // 120 beats a minute

double FramesPerBeat(const Player& p) {
    return p.microsPerBeat * 1e-6 * kSampleRate;
}

// The beat of the cursor's next step: its next event, or the wrap that ends
// the pass.
double NextBeat(const TrackCursor& c, const Track& t) {
    const double passStart = static_cast<double>(c.pass) * c.period;
    return c.next < c.count ? passStart + t.BeatOf(c.next) : passStart + c.period;
}

// The track of the earliest next step (the first such track on a tie), or -1.
int NextTrack(const Player& p, double* beat) {
    int best = -1;
    double bestBeat = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < p.cursors.size(); ++i) {
        const TrackCursor& c = p.cursors[i];
        if (c.done)
            continue;
        const double b = NextBeat(c, *p.sequence->tracks[i]);
        if (b < bestBeat) {
            bestBeat = b;
            best = static_cast<int>(i);
        }
    }
    *beat = bestBeat;
    return best;
}

void Play(Player& p, TrackCursor& c, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    const std::size_t note = (status & 0x0F) * 128u + data1;
    if ((status & 0xF0) == 0x90 && data2 > 0)
        c.held.set(note);
    else if ((status & 0xF0) == 0x80 || (status & 0xF0) == 0x90)
        c.held.reset(note);
    p.synth->Send(status, data1, data2);
    if (p.log)
        p.log->push_back(PlayedEvent{p.renderedFrames, status, data1, data2});
}

void ReleaseHeld(Player& p, TrackCursor& c) {
    if (c.held.none())
        return;
    for (std::size_t note = 0; note < c.held.size(); ++note)
        if (c.held[note])
            Play(p, c, static_cast<std::uint8_t>(0x80 | (note / 128)),
                 static_cast<std::uint8_t>(note % 128), 0);
}

void Step(Player& p, std::size_t index) {
    TrackCursor& c = p.cursors[index];
    const Track& t = *p.sequence->tracks[index];
    if (c.next < c.count) {
        const SmfEvent& e = t.data.events[c.next++];
        if (e.status == kTempoStatus)
            p.microsPerBeat = e.tempo;
        else
            Play(p, c, e.status, e.data1, e.data2);
        return;
    }
    ReleaseHeld(p, c);
    ++c.pass;
    c.next = 0;
    c.done = c.loops > 0 && c.pass >= static_cast<std::uint64_t>(c.loops);
}

// The cursor of `t` at `beat`, and in *tempoBeat / *tempo the last tempo
// change of the track before `beat` (*tempoBeat stays put when there is none).
TrackCursor CursorAt(const Track& t, double beat, double* tempoBeat, std::uint32_t* tempo) {
    TrackCursor c;
    const auto& events = t.data.events;
    if (t.loop.loopLength > 0) {
        c.period = t.loop.loopLength;
        c.loops = t.loop.numberOfLoops;
        c.count = static_cast<std::size_t>(std::partition_point(events.begin(), events.end(),
                                                                [&](const SmfEvent& e) {
                                                                    return e.tick / t.ticksPerBeat <
                                                                           c.period;
                                                                }) -
                                           events.begin());
    } else {
        c.period = t.EndBeat();
        c.count = events.size();
    }
    c.pass = c.period > 0 ? static_cast<std::uint64_t>(std::floor(beat / c.period)) : 0;
    if (c.loops > 0 && c.pass >= static_cast<std::uint64_t>(c.loops)) {
        c.done = true;
        c.pass = static_cast<std::uint64_t>(c.loops); // every pass lies before `beat`
    }
    const double inPass = beat - static_cast<double>(c.pass) * c.period;
    if (!c.done)
        c.next = static_cast<std::size_t>(
            std::partition_point(
                events.begin(), events.begin() + static_cast<long>(c.count),
                [&](const SmfEvent& e) { return e.tick / t.ticksPerBeat < inPass; }) -
            events.begin());

    // The tempo change in force: the last one before `beat` in this pass, or
    // else the last one of the pass before.
    for (std::size_t i = 0; i < c.count; ++i) {
        if (events[i].status != kTempoStatus)
            continue;
        const double b = t.BeatOf(i);
        double at;
        if (b < inPass && !c.done)
            at = static_cast<double>(c.pass) * c.period + b;
        else if (c.pass > 0)
            at = static_cast<double>(c.pass - 1) * c.period + b;
        else
            continue;
        if (at >= *tempoBeat) {
            *tempoBeat = at;
            *tempo = events[i].tempo;
        }
    }
    return c;
}

} // namespace

void ReleaseNotes(Player& p) {
    p.synth->AllNotesOff();
    for (TrackCursor& c : p.cursors)
        c.held.reset();
}

void SeekPlayer(Player& p, double beat, Seek how) {
    std::vector<TrackCursor> old;
    old.swap(p.cursors);
    if (how == Seek::Reset)
        p.synth->Reset();
    else if (how == Seek::Release)
        p.synth->AllNotesOff();
    p.beat = beat;
    p.exactFrame = static_cast<double>(p.renderedFrames);
    p.microsPerBeat = kDefaultMicrosPerBeat;
    if (!p.sequence)
        return;
    double tempoBeat = -1;
    for (const auto& t : p.sequence->tracks)
        p.cursors.push_back(CursorAt(*t, beat, &tempoBeat, &p.microsPerBeat));
    if (how == Seek::Keep && old.size() == p.cursors.size())
        for (std::size_t i = 0; i < old.size(); ++i)
            p.cursors[i].held = old[i].held;
}

void RenderFrames(Player& p, float* out, std::size_t frames) {
    std::size_t done = 0;
    while (done < frames) {
        const std::size_t left = frames - done;
        double beat;
        const int track = p.playing && p.sequence ? NextTrack(p, &beat) : -1;
        if (track >= 0) {
            const double target = p.exactFrame + (beat - p.beat) * FramesPerBeat(p);
            if (target <= static_cast<double>(p.renderedFrames + static_cast<std::int64_t>(left))) {
                const std::int64_t at =
                    std::max<std::int64_t>(std::llround(target), p.renderedFrames);
                const auto run = static_cast<std::size_t>(at - p.renderedFrames);
                p.synth->Render(out + 2 * done, run);
                p.renderedFrames = at;
                done += run;
                p.exactFrame = target;
                p.beat = beat;
                Step(p, static_cast<std::size_t>(track));
                continue;
            }
        }
        p.synth->Render(out + 2 * done, left);
        p.renderedFrames += static_cast<std::int64_t>(left);
        done = frames;
        if (p.playing && p.sequence)
            p.beat += (static_cast<double>(p.renderedFrames) - p.exactFrame) / FramesPerBeat(p);
        p.exactFrame = static_cast<double>(p.renderedFrames);
    }
}

} // namespace wobseq
