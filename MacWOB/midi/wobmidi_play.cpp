// wobmidi-play FILE [--loop]: plays a standard MIDI file through WOBMidi.
//
// Played once, it ends when the player's time has passed the end of the
// longest track (plus a second for the last notes to die away and the
// device's buffers to drain); looped, it runs until Ctrl-C, which stops the
// music and ends it with status 130. A file that does not play ends it with
// status 1, after WOBMidi's message.
#include "MacWOB/WOBMidi.h"

#include "MacWOB/midi/WOBMidiGlobals.h"
#include "platform/files/command_line.h"
#include "platform/media/al_device.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

const wobplatform::ProgramInfo program = {
    "wobmidi-play", WOB_VERSION, "Usage: wobmidi-play FILE.mid [--loop]\n",
    "Plays a standard MIDI file through WOBMidi, once or, with --loop, until\n"
    "Ctrl-C (status 130). A file that does not play ends it with status 1.\n"
    "See wobmidi-play(1).\n"};

volatile std::sig_atomic_t interrupted = 0;

void onSignal(int) {
    interrupted = 1;
}

bool isPlaying() {
    bool playing = false;
    return musicPlayer && wobseq::IsPlayerPlaying(musicPlayer, &playing) == wobseq::kNoError &&
           playing;
}

bool pastTheEnd() {
    double length = 0, now = 0;
    return wobseq::GetSequenceLength(singularSequence, &length) == wobseq::kNoError &&
           wobseq::GetPlayerTime(musicPlayer, &now) == wobseq::kNoError && now >= length;
}

// The tool, unlike a game, ends the music before it goes, so that the audio
// device is closed in order.
int finish(int status) {
    if (musicPlayer) {
        wobseq::DisposePlayer(musicPlayer);
        musicPlayer = nullptr;
    }
    wobplatform::ReleaseSharedALContext();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    const int answered = wobplatform::AnsweredInformationRequest(argc, argv, program);
    if (answered >= 0)
        return answered;
    const char* file = nullptr;
    bool loop = false, extra = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--loop") == 0)
            loop = true;
        else if (argv[i][0] == '-')
            return wobplatform::RefusedOption(program, argv[i]);
        else if (!file)
            file = argv[i];
        else
            extra = true;
    }
    if (!file || !*file || extra)
        return wobplatform::RefusedArguments(program, "one MIDI file");

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    if (loop)
        PlayMIDIFileContinuously(file);
    else
        PlayMIDIFile(file);
    if (LastMIDIError() != 0 || !isPlaying())
        return finish(1); // WOBMidi has said why

    using namespace std::chrono_literals;
    while (!interrupted && (loop || !pastTheEnd()))
        std::this_thread::sleep_for(20ms);
    for (int i = 0; i < 50 && !interrupted; ++i) // the last notes ring on
        std::this_thread::sleep_for(20ms);
    if (interrupted) {
        StopMIDIFile();
        return finish(130);
    }
    return finish(0);
}
