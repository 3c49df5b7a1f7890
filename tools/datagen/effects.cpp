// The sound effects, synthesised: shots, hits, explosions, a pick-up caught,
// the player's death and (through the soundfont) the fanfare for the hardest
// difficulty. All mono, 44.1 kHz, written as constant-bitrate MP3.

#include "tools/datagen/generators.h"
#include "tools/datagen/noise.h"
#include "tools/datagen/sound.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace gen {

namespace {

// Each sound function keeps its oscillators, filters and seeded noise source as locals and hands
// synth a lambda that returns the sample for a time t. synth calls it once per sample in time
// order, which the helpers depend on because every call advances their state. Loudness is shaped
// by multiplying a short rising ramp with exponential decays. effectJobs pairs output paths with
// these functions, and nothing is synthesised until a job runs. The fanfare takes another route:
// it builds a score, has it rendered in stereo and mixes that down to mono.
constexpr double twoPi = 2 * M_PI;

// A sine oscillator whose frequency may change from sample to sample.
struct Osc {
    // In radians, kept between 0 and 2 pi. zap and hunter read it directly to add a modulation
    // before taking the sine.
    double phase = 0;
    double operator()(double hz) {
        phase += twoPi * hz / sampleRate;
        // A single subtraction is enough as long as hz stays below the sample rate.
        if (phase > twoPi)
            phase -= twoPi;
        return std::sin(phase);
    }
    // This advances the phase like a plain call, so use one method per oscillator and sample, or
    // the pitch doubles. A larger softness gives steeper edges: at 3 the peak is tanh(3), about
    // 0.995.
    double square(double hz, double softness = 3) { return std::tanh(softness * (*this)(hz)); }
    double saw(double hz) {
        (*this)(hz);
        // Maps a phase of 0 to 2 pi onto -1 to 1.
        return phase / M_PI - 1;
    }
};

// One-pole low-pass filter, cutoff in Hz.
struct LowPass {
    double y = 0;
    double operator()(double x, double hz) {
        // The share of the gap to the input closed in one sample: about 0.028 for 200 Hz at 44.1
        // kHz. Computing it per call lets the cutoff move during a sound.
        double a = 1 - std::exp(-twoPi * hz / sampleRate);
        return y += a * (x - y);
    }
};

// Moves by equal ratios in equal times, so the pitch glides evenly to the ear: from 1500 to 270 it
// passes about 636 halfway. Both ends must be positive. After `length` it holds at `to`.
double sweep(double from, double to, double t, double length) {
    return from * std::pow(to / from, std::clamp(t / length, 0.0, 1.0));
}
// Linear rise from 0 to 1 that avoids a click at the start. It has no lower bound, so a negative t
// gives a negative gain.
double attack(double t, double time) {
    return std::min(1.0, t / time);
}

// Voices may exceed 1 in either direction, since the level is set by normalise at the very end.
std::vector<float> synth(double seconds, const std::function<double(double)>& voice, float peak) {
    std::vector<float> s(size_t(seconds * sampleRate));
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / sampleRate;
        // A short fade at the end, so that no sound stops with a click.
        double end = std::min(1.0, (seconds - t) / 0.01);
        s[i] = float(voice(t) * end);
    }
    normalise(s, peak);
    return s;
}

// A noise burst through a closing low-pass filter with a thump under it: the
// explosions differ in length, brightness and weight.
std::vector<float> explosion(double seconds, double bright, double thumpHz, uint64_t seed,
                             float peak) {
    Rng rng(seed);
    LowPass lp, lp2;
    Osc thump;
    // The lambda holds references to the locals above, which works because synth has finished with
    // it before this function returns.
    return synth(
        seconds,
        [=, &rng, &lp, &lp2, &thump](double t) mutable {
            // Scaled by the length, so an explosion of any duration has fallen to exp(-5), under 1
            // %, at its end.
            double decay = std::exp(-t * 5.0 / seconds);
            double n = rng.range(-1, 1);
            // Rare spikes: at 44.1 kHz about 88 a second at first, thinning out with the decay.
            double crackle = rng.uniform() < 0.002 * decay ? rng.range(-3, 3) : 0;
            double body = lp(n + crackle, sweep(bright, 120, t, seconds));
            // Boosted because a 200 Hz cutoff leaves little of the noise's level.
            double rumble = lp2(n, 200) * 2.5;
            // The thump drops to 35 % of its pitch in the first half. Its decay is per second, not
            // per length, so long explosions end on noise alone.
            double low = thump(sweep(thumpHz, thumpHz * 0.35, t, seconds * 0.5)) * std::exp(-t * 9);
            return std::tanh(1.6 * ((body + rumble) * decay + low * 0.8)) * attack(t, 0.003);
        },
        peak);
}

std::vector<float> laser() {
    Osc a, b;
    return synth(
        0.16,
        [&](double t) {
            // The second oscillator runs an octave above the first.
            double f = sweep(1500, 270, t, 0.16);
            return (0.6 * a.square(f) + 0.4 * b(f * 2)) * std::exp(-t * 18) * attack(t, 0.003);
        },
        0.55f);
}

std::vector<float> zap() {
    Osc c, m;
    return synth(
        0.28,
        [&](double t) {
            double f = sweep(700, 140, t, 0.28);
            // Called only to advance the phase; its sine is discarded and taken again below with
            // the modulator added.
            c(f);
            double mod = 2 * m(f * 0.5);
            return std::sin(c.phase + mod) * std::exp(-t * 10) * attack(t, 0.004);
        },
        0.5f);
}

std::vector<float> needle() {
    Osc a;
    Rng rng(3);
    return synth(
        0.12,
        [&](double t) {
            return (a(sweep(3200, 1800, t, 0.12)) + 0.15 * rng.range(-1, 1)) * std::exp(-t * 30) *
                   attack(t, 0.002);
        },
        0.45f);
}

std::vector<float> seekerSound() {
    Osc a, vib;
    return synth(
        0.4,
        [&](double t) {
            // The centre rises in a straight line from 300 to 800 Hz with a 15 % vibrato, so at
            // 0.2 s it swings between about 468 and 633 Hz.
            double f = (300 + 500 * t / 0.4) * (1 + 0.15 * vib(25));
            // The arcsine of a sine is a triangle wave, scaled here to -1 to 1.
            double tri = 2 / M_PI * std::asin(a(f));
            return tri * attack(t, 0.02) * std::exp(-t * 5);
        },
        0.5f);
}

std::vector<float> aimed() {
    Osc a;
    return synth(
        0.18,
        [&](double t) {
            double f = t < 0.08 ? 1200 : 900;
            // Time within the current beep, so that the second one gets its own attack and decay.
            // It is negative between 0.08 and 0.09 s, where the gate is 0.
            double local = t < 0.08 ? t : t - 0.09;
            double gate = (t < 0.07 || (t > 0.09 && t < 0.17)) ? 1 : 0;
            return a.square(f, 2) * gate * std::exp(-local * 20) * attack(local, 0.002);
        },
        0.45f);
}

std::vector<float> cannon() {
    Osc a;
    Rng rng(5);
    LowPass lp;
    return synth(
        0.45,
        [&](double t) {
            double thump = a(sweep(120, 45, t, 0.3)) * std::exp(-t * 9);
            // The noise dies much faster than the thump, leaving a crack followed by a low tail.
            double blast = lp(rng.range(-1, 1), 1800) * std::exp(-t * 25) * 2;
            return std::tanh(1.5 * (thump + blast)) * attack(t, 0.002);
        },
        0.65f);
}

std::vector<float> hunter() {
    Osc c, m;
    return synth(
        0.4,
        [&](double t) {
            double f = sweep(500, 1100, t, 0.4);
            // The modulation fades faster than the sound, so the tone clears as it rises.
            double mod = 3 * m(f * 1.5) * std::exp(-t * 4);
            c(f);
            return std::sin(c.phase + mod) * attack(t, 0.01) * std::exp(-t * 6);
        },
        0.5f);
}

std::vector<float> lanceSound() {
    Osc a, b;
    return synth(
        0.22,
        [&](double t) {
            double f = sweep(2200, 600, t, 0.22);
            // The 1 % detuning makes the two saws beat, from 22 times a second at 2200 Hz down to
            // 6 at 600 Hz.
            return std::tanh(2 * (a.saw(f) + 0.5 * b.saw(f * 1.01))) * std::exp(-t * 14) *
                   attack(t, 0.002);
        },
        0.45f);
}

std::vector<float> clank() {
    // Pairs of frequency and decay rate. The ratios are not whole numbers, which sounds metallic,
    // and higher partials fade sooner.
    const double partials[][2] = {{523, 18}, {1377, 25}, {2211, 30}, {3150, 40}, {4470, 55}};
    Osc o[5];
    Rng rng(7);
    return synth(
        0.3,
        [&](double t) {
            double s = 0;
            for (int i = 0; i < 5; ++i)
                s += o[i](partials[i][0]) * std::exp(-t * partials[i][1]) / (1 + i * 0.4);
            // A tick of noise for the impact, down to about 14 % after 10 ms.
            s += rng.range(-1, 1) * std::exp(-t * 200);
            return s * attack(t, 0.001);
        },
        0.5f);
}

std::vector<float> thud() {
    Osc a;
    Rng rng(8);
    LowPass lp;
    return synth(
        0.18,
        [&](double t) {
            return (a(sweep(180, 90, t, 0.18)) + lp(rng.range(-1, 1), 600) * 2) *
                   std::exp(-t * 22) * attack(t, 0.002);
        },
        0.55f);
}

std::vector<float> crackleSound() {
    Rng rng(9);
    LowPass lp;
    double level = 0;
    return synth(
        0.35,
        [&](double t) {
            if (rng.uniform() < 0.02 * std::exp(-t * 8))
                level = rng.range(0.5, 1) * (rng.uniform() < 0.5 ? -1 : 1);
            // Each spike halves in roughly ten samples, so it is heard as a separate click.
            level *= 0.93;
            return lp(level + 0.1 * rng.range(-1, 1), 5000) * attack(t, 0.001);
        },
        0.5f);
}

std::vector<float> splat() {
    Rng rng(10);
    LowPass lp;
    Osc a;
    return synth(
        0.4,
        [&](double t) {
            double wet = lp(rng.range(-1, 1), sweep(3000, 200, t, 0.4)) * 3;
            return std::tanh(wet + 0.6 * a(sweep(300, 60, t, 0.3))) * std::exp(-t * 9) *
                   attack(t, 0.003);
        },
        0.55f);
}

// A dive: a falling whistle with a slow warble, growing louder as it comes.
std::vector<float> diveSound() {
    Osc a, b, warble;
    return synth(
        0.7,
        [&](double t) {
            double f = sweep(1800, 420, t, 0.7) * (1 + 0.03 * warble(11));
            double swell = attack(t, 0.45) * std::exp(-std::max(0.0, t - 0.55) * 18);
            return (0.7 * a(f) + 0.3 * b.square(f * 0.5, 2)) * swell;
        },
        0.5f);
}

// A boss hit: a heavy plate struck, low partials ringing under a short bang.
std::vector<float> bossHit() {
    const double partials[][2] = {{196, 7}, {311, 9}, {467, 12}, {742, 16}, {1130, 22}};
    Osc o[5];
    Rng rng(16);
    LowPass lp;
    return synth(
        0.6,
        [&](double t) {
            double s = 0;
            for (int i = 0; i < 5; ++i)
                s += o[i](partials[i][0]) * std::exp(-t * partials[i][1]) / (1 + i * 0.3);
            s += lp(rng.range(-1, 1), 2500) * 3 * std::exp(-t * 60);
            return std::tanh(1.4 * s) * attack(t, 0.001);
        },
        0.6f);
}

std::vector<float> playerDie() {
    Osc a, b, trem;
    std::vector<float> fall = synth(
        2.2,
        [&](double t) {
            double f = sweep(900, 60, t, 1.6);
            double tone = (a.saw(f) + b.saw(f * 0.5)) * (0.6 + 0.4 * trem(9)) * std::exp(-t * 1.6);
            return tone * attack(t, 0.01);
        },
        0.5f);
    // Must be at least as long as the fall, whose size bounds the loop below.
    std::vector<float> boom = explosion(2.2, 5000, 90, 11, 0.9f);
    for (size_t i = 0; i < fall.size(); ++i)
        fall[i] += boom[i];
    // The two peaks could add up to 1.4, so the sum is scaled again.
    normalise(fall, 0.9f);
    return fall;
}

// A pick-up caught: a bright rising arpeggio of three bell-like tones.
std::vector<float> pickUpSound() {
    Osc a, b;
    return synth(
        0.36,
        [&](double t) {
            const double notes[3] = {880, 1108.7, 1318.5};
            int n = std::min(2, int(t / 0.08));
            double since = t - n * 0.08;
            double f = notes[n];
            double bell = a(f) + 0.35 * b(f * 2.01);
            return bell * std::exp(-since * 14) * attack(since, 0.002);
        },
        0.5f);
}

// A brass fanfare: a triplet pick-up and a held chord, with timpani.
bool fanfare(const std::string& soundFont, std::vector<float>& mono) {
    Score s;
    s.tempo = 112;
    s.beats = 5;
    s.programs[0] = 56; // trumpet
    s.programs[1] = 61; // brass section
    s.programs[2] = 47; // timpani
    // Beats are counted from 0: the pick-up starts at 0, 1/3, 2/3 and 1, and the held chord runs
    // from 2 to the end at 5.
    const double third = 1.0 / 3;
    const int pickup[] = {67, 67, 67, 72};
    for (int i = 0; i < 4; ++i)
        s.notes.push_back({i * third, third * 0.9, 0, pickup[i], 110});
    s.notes.push_back({1.33, 0.6, 0, 76, 112});
    s.notes.push_back({2, 3, 0, 79, 120});
    for (int k : {60, 64, 67, 72})
        s.notes.push_back({2, 3, 1, k, 100});
    for (double b : {0.0, 1.33, 2.0})
        s.notes.push_back({b, 0.5, 2, 48, b == 2.0 ? 127 : 90});
    std::vector<float> stereo;
    if (!renderScore(soundFont, s, false, 1.2, stereo))
        return false;
    mono.resize(stereo.size() / 2);
    // The rendered samples alternate left and right; each pair is averaged.
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
    normalise(mono, 0.85f);
    return true;
}

// `make` is called inside the job, so building the list costs no synthesis.
Job effect(const std::string& name, std::function<std::vector<float>()> make) {
    return {"Audio/" + name,
            [make](const std::string& file) { return writeMp3(file, make(), 1, effectQuality); }};
}

} // namespace

std::vector<Job> effectJobs(const std::string& soundFont) {
    return {
        {"Audio/Ace.mp3",
         [soundFont](const std::string& file) {
             std::vector<float> s;
             return fanfare(soundFont, s) && writeMp3(file, s, 1, effectQuality);
         }},
        effect("PlayerDie.mp3", playerDie),
        effect("ExplodeHuge.mp3", [] { return explosion(2.0, 3500, 70, 12, 0.9f); }),
        effect("ExplodeBig.mp3", [] { return explosion(1.3, 4000, 80, 13, 0.85f); }),
        effect("Explode.mp3", [] { return explosion(0.8, 5000, 100, 14, 0.75f); }),
        effect("ExplodeSmall.mp3", [] { return explosion(0.45, 6500, 140, 15, 0.6f); }),
        effect("Laser.mp3", laser),
        effect("Zap.mp3", zap),
        effect("Needle.mp3", needle),
        effect("Seeker.mp3", seekerSound),
        effect("Aimed.mp3", aimed),
        effect("Cannon.mp3", cannon),
        effect("Hunter.mp3", hunter),
        effect("Lance.mp3", lanceSound),
        effect("Clank.mp3", clank),
        effect("Thud.mp3", thud),
        effect("Crackle.mp3", crackleSound),
        effect("Splat.mp3", splat),
        effect("PickUp.mp3", pickUpSound),
        effect("Dive.mp3", diveSound),
        effect("Boss Hit.mp3", bossHit),
    };
}

} // namespace gen
