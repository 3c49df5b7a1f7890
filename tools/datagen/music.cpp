// The music: six looping level pieces and the title track, composed from a
// few rules (a mode, a chord progression, a drum and bass style, a seeded
// motif that follows the chords) and rendered through the General MIDI soundfont. Each loops
// seamlessly and lasts well over 30 seconds.

#include "tools/datagen/generators.h"
#include "tools/datagen/noise.h"
#include "tools/datagen/sound.h"

#include <algorithm>
#include <cmath>

namespace gen {

namespace {

// Turns each Style into a Score by rule and wraps rendering and MP3 writing in one job per piece.
// A Composer first invents a two-bar motif, then walks the style's sections bar by bar, calling
// one method for each part that is switched on. Those methods turn chord degrees into keys of the
// mode and append notes to the shared score, at beats counted from the start of the piece. Motif
// and velocities draw on one seeded generator, so the order of the calls affects the result.
enum Channel { Lead = 0, Pad = 1, Bass = 2, Arp = 3, Counter = 4, Drums = 9 };
// Chosen separately from the bass line, so a style may mix them. The switches in drums() and
// bass() have no default: a value added here stays silent until it gets a case there.
enum class Beat { Drive, FourFloor, Halftime, March };
enum class BassLine { Pulse, Octave, Walk, Halftime };

// GM percussion keys.
enum Drum {
    Kick = 36,
    Snare = 38,
    Clap = 39,
    ClosedHat = 42,
    OpenHat = 46,
    LowTom = 45,
    MidTom = 47,
    HighTom = 50,
    Crash = 49,
    Ride = 51
};

// One stretch of a piece, with a switch for each part. Sections are filled in by position, so the
// order of the flags matters.
struct Section {
    int bars;
    bool drums, bass, pad, arp, lead, counter;
};

// The recipe for one piece, also filled in by position. The progression must not be empty, and the
// mode needs seven entries because key() indexes it with 0 to 6.
struct Style {
    const char* file;
    double tempo;
    int root;                     // MIDI key of the tonic in the bass octave
    std::vector<int> mode;        // seven semitone offsets
    std::vector<int> progression; // scale degree (0-based) of each bar's chord, repeating
    int programs[5];              // lead, pad, bass, arp, counter (GM, 0-based)
    Beat beat;
    BassLine bassLine;
    int arpPerBeat;
    std::vector<Section> form;
    uint64_t seed;
};

// They differ from minor in one note each: dorian raises the sixth, phrygian lowers the second and
// harmonic raises the seventh.
const std::vector<int> minor = {0, 2, 3, 5, 7, 8, 10}, dorian = {0, 2, 3, 5, 7, 9, 10},
                       phrygian = {0, 1, 3, 5, 7, 8, 10}, harmonic = {0, 2, 3, 5, 7, 8, 11};

// Serves for one piece: it refers to the Style, which must outlive it, and compose() appends to
// the score, so a second call would add all the notes again.
class Composer {
  public:
    Composer(const Style& s) : style(s), rng(s.seed) {
        score.tempo = s.tempo;
        // In the order of Style::programs. Drums have no entry there.
        const int channels[5] = {Lead, Pad, Bass, Arp, Counter};
        for (int i = 0; i < 5; ++i)
            score.programs[channels[i]] = s.programs[i];
        score.volumes[Pad] = 80;
        score.volumes[Arp] = 85;
        score.volumes[Counter] = 85;
        makeMotif();
    }

    // `bar` counts through the whole piece and drives the chords, while `i` restarts in each
    // section and places lead phrases, crash and fill.
    Score compose() {
        int bar = 0;
        for (const Section& sec : style.form) {
            for (int i = 0; i < sec.bars; ++i, ++bar) {
                const bool last = i == sec.bars - 1;
                if (sec.pad)
                    pad(bar);
                if (sec.bass)
                    bass(bar);
                if (sec.arp)
                    arp(bar);
                if (sec.counter)
                    counter(bar);
                // A phrase fills two bars, so it starts on even ones, and every second phrase is
                // the answer. In an eight-bar section the motif starts at bars 0 and 4, the answer
                // at 2 and 6. A section with an odd number of bars would let the last phrase run
                // past its end.
                if (sec.lead && i % 2 == 0)
                    lead(bar, (i / 2) % 2 == 1);
                if (sec.drums)
                    drums(bar, i == 0, last);
            }
        }
        // Four beats to the bar: the 20 bars of the first style make 80 beats, about 43 seconds at
        // tempo 112.
        score.beats = bar * 4.0;
        return score;
    }

  private:
    const Style& style;
    Rng rng;
    Score score;
    struct MotifNote {
        double beat, length;
        int step; // scale steps above the chord's root
    };
    std::vector<MotifNote> motif; // two bars

    // Key of scale degree `d` (may be negative or beyond 6) in octave `oct` above the root.
    int key(int d, int oct) const {
        // Rounds down, where integer division would round towards zero and leave a negative index.
        // For d = -2 this gives o = -1 and i = 5, the sixth note of the octave below.
        int o = int(std::floor(d / 7.0));
        int i = d - 7 * o;
        return style.root + 12 * (oct + o) + style.mode[i];
    }
    int chord(int bar) const { return style.progression[bar % style.progression.size()]; }
    // Varies the loudness by up to 5 either way. The lower limit is 1 because MIDI reads a note-on
    // with velocity 0 as a note-off.
    int vel(int base) { return std::clamp(base + rng.below(11) - 5, 1, 127); }
    void note(double beat, double len, int ch, int k, int v) {
        score.notes.push_back({beat, len, ch, k, v});
    }

    void makeMotif() {
        // Each row is one bar, as pairs of start and length in beats.
        static const std::vector<std::vector<double>> rhythms = {
            {0, 1, 1, .5, 1.5, .5, 2, 1.5, 3.5, .5},
            {0, .5, .5, .5, 1, 1, 2, .5, 2.5, .5, 3, 1},
            {0, 1.5, 1.5, .5, 2, .5, 2.5, 1.5},
            {0, .75, .75, .75, 1.5, .5, 2, 2},
            {.5, .5, 1, .5, 1.5, 1, 2.5, .5, 3, 1}};
        int step = 2 * rng.below(3); // start on a chord tone
        for (int bar = 0; bar < 2; ++bar) {
            // Drawn anew for each bar, while `step` carries over, so the melody runs on across the
            // bar line.
            const std::vector<double>& r = rhythms[rng.below(int(rhythms.size()))];
            for (size_t i = 0; i + 1 < r.size(); i += 2) {
                // The note is shortened by 5 % to leave a gap before the next.
                motif.push_back({bar * 4 + r[i], r[i + 1] * 0.95, step});
                int move = rng.below(5) - 2; // -2 .. 2 scale steps
                if (move == 0)
                    move = rng.uniform() < 0.5 ? 1 : -1;
                step = std::clamp(step + move, -2, 9);
                if (std::fmod(r[i], 1.0) == 0 && step % 2) // strong beats lean to chord tones
                    step += step > 4 ? -1 : 1;
            }
        }
    }

    // Every other scale step from the chord's degree gives a triad that stays in the mode. With
    // root 38 in dorian, degree 6 yields keys 60, 64 and 67.
    void pad(int bar) {
        const int d = chord(bar);
        for (int t : {0, 2, 4})
            note(bar * 4, 4, Pad, key(d + t, 1), vel(58));
    }

    void bass(int bar) {
        const int r = key(chord(bar), 0), b = bar * 4;
        switch (style.bassLine) {
        // Eighth notes on the chord's root, louder on the beat.
        case BassLine::Pulse:
            for (int i = 0; i < 8; ++i)
                note(b + i * .5, .45, Bass, r, vel(i % 2 ? 78 : 96));
            break;
        case BassLine::Octave:
            for (int i = 0; i < 8; ++i)
                note(b + i * .5, .4, Bass, r + (i % 2 ? 12 : 0), vel(i % 2 ? 80 : 100));
            break;
        case BassLine::Walk: {
            // Taken from the scale rather than as a fixed seven semitones, so it stays in the
            // mode.
            const int fifth = key(chord(bar) + 4, 0);
            const int walk[4] = {r, fifth, r + 12, fifth};
            for (int i = 0; i < 4; ++i)
                note(b + i, .9, Bass, walk[i], vel(96));
            break;
        }
        case BassLine::Halftime:
            note(b, 1.4, Bass, r, vel(105));
            note(b + 1.5, .45, Bass, r, vel(80));
            // The second half of the bar jumps up an octave in odd bars.
            note(b + 2, 1.9, Bass, r + (bar % 2 ? 12 : 0), vel(95));
            break;
        }
    }

    void arp(int bar) {
        const int d = chord(bar);
        // Up through the triad to the octave and back down. The figure starts afresh in each bar:
        // with two notes a beat, the eight notes are all six tones and then the first two again.
        const int tones[6] = {key(d, 2), key(d + 2, 2), key(d + 4, 2),
                              key(d, 3), key(d + 4, 2), key(d + 2, 2)};
        const int n = 4 * style.arpPerBeat;
        // The cast keeps the fractions of a beat; integer division would put all notes of a beat
        // on its start.
        for (int i = 0; i < n; ++i)
            note(bar * 4 + double(i) / style.arpPerBeat, 0.9 / style.arpPerBeat, Arp, tones[i % 6],
                 vel(i % style.arpPerBeat ? 62 : 78));
    }

    void counter(int bar) {
        const int d = chord(bar);
        // Two half notes: the chord's third, then the step above the root in even bars or the
        // fifth in odd ones.
        note(bar * 4, 2, Counter, key(d + 2, 2), vel(70));
        note(bar * 4 + 2, 2, Counter, key(d + (bar % 2 ? 4 : 1), 2), vel(66));
    }

    // The motif over two bars, each bar's notes moved onto that bar's chord;
    // the answering phrase changes its last notes.
    void lead(int bar, bool answer) {
        for (size_t i = 0; i < motif.size(); ++i) {
            const MotifNote& m = motif[i];
            // Beats 4 and up belong to the second bar: a note at 5.5 is placed over the chord of
            // bar + 1.
            const int barOf = bar + int(m.beat / 4);
            // Worked on a copy, so the answer leaves the motif intact for the next statement.
            int step = m.step;
            // Written as a sum because subtracting from the unsigned size could wrap around.
            if (answer && i + 2 >= motif.size())
                step = (i + 1 == motif.size()) ? 0 : step - 1; // come home to the root
            note(bar * 4 + m.beat, m.length, Lead, key(chord(barOf) + step, 2),
                 vel(m.beat == std::floor(m.beat) ? 100 : 88));
        }
    }

    void drums(int bar, bool first, bool fill) {
        const double b = bar * 4;
        // Drums go to channel 9, which General MIDI reserves for percussion, so the key selects an
        // instrument and not a pitch.
        auto hit = [&](double beat, int k, int v) { note(b + beat, .1, Drums, k, vel(v)); };
        if (first)
            hit(0, Crash, 100);
        switch (style.beat) {
        case Beat::Drive:
            for (double k : {0.0, 1.5, 2.0})
                hit(k, Kick, 110);
            for (double k : {1.0, 3.0})
                hit(k, Snare, 100);
            for (int i = 0; i < 8; ++i)
                hit(i * .5, ClosedHat, i % 2 ? 55 : 75);
            break;
        case Beat::FourFloor:
            for (int i = 0; i < 4; ++i) {
                hit(i, Kick, 112);
                // The open hat falls between the kicks, giving the offbeat pulse.
                hit(i + .5, OpenHat, 62);
            }
            for (double k : {1.0, 3.0})
                hit(k, Clap, 95);
            for (int i = 0; i < 16; ++i)
                hit(i * .25, ClosedHat, i % 4 ? 40 : 60);
            break;
        case Beat::Halftime:
            hit(0, Kick, 115);
            hit(0.75, Kick, 85);
            hit(2.5, Kick, 100);
            // One snare in the middle of the bar instead of two makes the beat feel half as fast.
            hit(2, Snare, 110);
            for (int i = 0; i < 8; ++i)
                hit(i * .5, Ride, i % 2 ? 50 : 70);
            break;
        case Beat::March:
            for (double k : {0.0, 2.0})
                hit(k, Kick, 110);
            // The extra stroke at 3.75 is softer and leads into the next bar.
            for (double k : {1.0, 3.0, 3.75})
                hit(k, Snare, k == 3.75 ? 70 : 100);
            for (int i = 0; i < 4; ++i)
                hit(i + .5, ClosedHat, 60);
            break;
        }
        if (fill) { // a tom run into the next section
            const int toms[4] = {HighTom, HighTom, MidTom, LowTom};
            // Four sixteenths over the last beat, growing from 90 to 105 before the random
            // variation. The regular pattern keeps playing beneath them.
            for (int i = 0; i < 4; ++i)
                hit(3 + i * .25, toms[i], 90 + 5 * i);
        }
    }
};

// The sections below last 4 or 8 bars and each progression has four chords, so every section opens
// on the first chord and lead phrases fit in pairs.
std::vector<Style> styles() {
    //                   bars drums  bass   pad    arp    lead   counter
    const Section intro{4, false, true, true, false, false, false};
    const Section groove{4, true, true, true, true, false, false};
    const Section theme{8, true, true, true, true, true, false};
    const Section bridge{4, true, true, true, false, false, true};
    const Section reprise{4, true, true, true, true, true, true};
    return {
        {"Outer Belt.mp3",
         112,
         38,
         dorian,
         {0, 6, 3, 0},
         {80, 89, 38, 98, 48},
         Beat::Drive,
         BassLine::Pulse,
         2,
         {intro, groove, theme, reprise},
         101},
        {"Iron Tide.mp3",
         96,
         40,
         phrygian,
         {0, 1, 0, 6},
         {30, 48, 34, 46, 61},
         Beat::Halftime,
         BassLine::Halftime,
         2,
         {intro, theme, bridge},
         202},
        {"Swarm.mp3",
         150,
         45,
         minor,
         {0, 5, 3, 4},
         {81, 90, 39, 81, 62},
         Beat::FourFloor,
         BassLine::Octave,
         4,
         {groove, theme, bridge, theme},
         303},
        {"Hive Mind.mp3",
         124,
         36,
         harmonic,
         {0, 3, 4, 0},
         {73, 91, 39, 8, 48},
         Beat::Halftime,
         BassLine::Walk,
         2,
         {intro, groove, theme, reprise},
         404},
        {"Watchers.mp3",
         104,
         42,
         minor,
         {0, 5, 6, 4},
         {62, 95, 38, 11, 52},
         Beat::Drive,
         BassLine::Halftime,
         2,
         {intro, theme, bridge},
         505},
        // The title and menu track: slower and without the march of the levels.
        {"Title.mp3",
         88,
         41,
         dorian,
         {0, 5, 3, 6},
         {88, 89, 33, 10, 49},
         Beat::Halftime,
         BassLine::Walk,
         2,
         {intro, groove, theme},
         707},
        {"Overlord.mp3",
         138,
         38,
         harmonic,
         {0, 5, 3, 4},
         {56, 48, 33, 46, 61},
         Beat::March,
         BassLine::Pulse,
         2,
         {groove, theme, bridge, theme},
         606},
    };
}

} // namespace

std::vector<Job> musicJobs(const std::string& soundFont) {
    std::vector<Job> jobs;
    for (const Style& s : styles())
        jobs.push_back({std::string("Music/") + s.file, [s, soundFont](const std::string& file) {
                            Score score = Composer(s).compose();
                            std::vector<float> stereo;
                            // Fails the job before anything is written to the output file.
                            if (!renderScore(soundFont, score, true, 0, stereo))
                                return false;
                            normalise(stereo, 0.7f);
                            return writeMp3(file, stereo, 2, musicQuality);
                        }});
    return jobs;
}

} // namespace gen
