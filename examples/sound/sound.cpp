// Sound and MIDI music: a tone played once, a chord looped, its volume
// changed and faded out, and a MIDI tune played once or looped, stopped and
// resumed. Keys (each says what it did on standard output):
//
//     1 the tone once      2 the chord looped, or stopped at once
//     v the chord's volume: full, half, quarter   f fade the chord over 1 s
//     m the tune once      l the tune looped      s stop it   r resume it
//     q or Escape quits
//
//     build/examples/sound/sound
//
// The example writes its sound and MIDI files into the current directory
// first (sound_files.cpp). Without a sound card everything plays silently
// with the same timing, after one line on standard error.
#include "WOB.h"
#include "WOBAudio.h"
#include "WOBMidi.h"

#include "sound_files.h"

#include <cstdio>

namespace {

SoundPtr tone = nullptr, chord = nullptr;
bool looping = false;
double fadeEnds = 0; // ReadMilliseconds when the chord's fade is over; 0 for none
enum class Tune { Silent, Once, Looped, Stopped } tune = Tune::Silent;

void say(const char* what) {
    printf("%s\n", what);
    fflush(stdout);
}

bool fading() {
    return fadeEnds > ReadMilliseconds();
}

// A lamp and its label; lit lamps are bright.
void lamp(double y, const char* label, long colour, bool lit) {
    FillColor = RectangleColor = lit ? colour : 0x303030FF;
    FillRectangle(TypePoint(20, y + 16), TypePoint(60, y));
    TextColor = WHITE;
    DrawTextAt(TypePoint(80, y + 2), label, 0);
}

void paint() {
    EraseGraphics(BLACK);
    lamp(300, "chord looping (2)", GREEN, looping && !fading());
    lamp(260, "chord fading (f)", YELLOW, fading());
    // The chord's volume as a bar: full is 200 units.
    FillColor = RectangleColor = CYAN;
    FillRectangle(TypePoint(80, 236), TypePoint(80 + 200 * getSoundVolume(chord), 228));
    lamp(180, "tune once (m)", BLUE, tune == Tune::Once);
    lamp(140, "tune looped (l)", MAGENTA, tune == Tune::Looped);
    lamp(100, "tune stopped (s, r resumes)", RED, tune == Tune::Stopped);
    DrawTextAt(TypePoint(20, 40), "1 tone   v volume   q quit", 0);
}

// Fades end on the player thread; the lamps follow on the timer.
bool update() {
    static bool wasFading = false;
    bool now = fading();
    if (wasFading && !now) {
        looping = false;
        say("chord faded out");
    }
    wasFading = now;
    return true;
}

void keyDown(char key) {
    switch (key) {
    case '1':
        playSound(tone, false);
        say("tone once");
        break;
    case '2':
        looping = !looping;
        if (looping) {
            playSound(chord, true);
            say("chord looped");
        } else {
            stopPlaying(chord, 0);
            say("chord stopped");
        }
        break;
    case 'v': {
        double volume = getSoundVolume(chord) > 0.75  ? 0.5
                        : getSoundVolume(chord) > 0.4 ? 0.25
                                                      : 1.0;
        setSoundVolume(chord, volume);
        printf("chord volume %.2f\n", getSoundVolume(chord));
        fflush(stdout);
        break;
    }
    case 'f':
        if (looping && !fading()) {
            stopPlaying(chord, 1.0); // then stops and gets its volume back
            fadeEnds = ReadMilliseconds() + 1000;
            say("chord fading");
        }
        break;
    case 'm':
        PlayMIDIFile("tune.mid");
        tune = Tune::Once;
        say("tune once");
        break;
    case 'l':
        PlayMIDIFileContinuously("tune.mid");
        tune = Tune::Looped;
        say("tune looped");
        break;
    case 's':
        StopMIDIFile(); // keeps the position
        tune = Tune::Stopped;
        say("tune stopped");
        break;
    case 'r':
        PlayMIDIFile(""); // resumes where it stopped
        tune = Tune::Looped;
        say("tune resumed");
        break;
    case 'q':
    case 27:
        LeaveGraphics(); // sounds are stopped and released at exit
        break;
    }
}

} // namespace

int main(int argc, char** argv) {
    InitGraphics("WOB example: sound", 480, 360, argc, argv);
    DefineUserCoordinates(0, 0, 480, 360);
    if (!writeTone("tone.wav") || !writeChord("chord.wav") || !writeTune("tune.mid")) {
        fprintf(stderr, "sound: cannot write the example's sound files here.\n");
        return 1;
    }
    tone = loadSoundFile("tone.wav");
    chord = loadSoundFile("chord.wav");
    if (!tone || !chord) {
        return 1; // WOBAudio said why on standard error
    }
    SetPaintFunction(paint);
    SetKeyPressFunction(keyDown);
    SetRegularTimerFunction(update, 0.04);
    RunGraphics();
    closeSoundFile(tone);
    closeSoundFile(chord);
    return 0;
}
