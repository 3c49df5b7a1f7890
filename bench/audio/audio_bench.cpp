// Opening sounds and the player thread's pass, on OpenAL Soft's null device
// (or the silent back end with WOB_BENCH_SILENT set in the environment).
//
// Opening an effect decodes it whole; opening music only queues its first
// chunks, so its cost must not grow with its length: compare the two, and
// the campaign's own level music (about 40 s each), which the game opens
// in the tick that loads a level.
#include "MacWOB/audio/audio_internal.h"
#include "platform/media/media.h"
#include "tests/audio/sound_files.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Files {
    std::string dir = soundfiles::MakeTempDir();
    std::string effect = dir + "/effect.mp3";
    std::string music = dir + "/music.mp3";
    Files() {
        setenv("ALSOFT_DRIVERS", "null", 0);
        if (std::getenv("WOB_BENCH_SILENT"))
            wobmedia::SelectBackEnd(wobmedia::BackEnd::Silent);
        soundfiles::Write(effect, {soundfiles::Kind::Sweep, 3.0, 44100, 2, 0.5});
        soundfiles::Write(music, {soundfiles::Kind::Sweep, 180.0, 44100, 2, 0.5});
    }
    ~Files() { soundfiles::RemoveTree(dir); }
};

const Files& files() {
    static Files made;
    return made;
}

void load(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        SoundPtr sound = loadSoundFile(path);
        if (!sound) {
            state.SkipWithError("cannot load");
            break;
        }
        closeSoundFile(sound);
    }
}

void BM_LoadEffect3s(benchmark::State& state) {
    load(state, files().effect);
}
void BM_LoadMusic3min(benchmark::State& state) {
    load(state, files().music);
}
void BM_LoadCampaignMusic(benchmark::State& state) {
    load(state, std::string(ZELVANE_ROOT "/Data/Music/Swarm.mp3"));
}

// One pass with 20 sounds: ten looping, ten fading out slowly.
void BM_PlayerPass20Sounds(benchmark::State& state) {
    std::vector<SoundPtr> sounds;
    for (int i = 0; i < 20; ++i) {
        SoundPtr sound = loadSoundFile(files().effect);
        playSound(sound, true);
        if (i >= 10)
            stopPlaying(sound, 1000.0);
        sounds.push_back(sound);
    }
    for (auto _ : state) {
        pthread_mutex_lock(&moviesLock);
        playMoviesPass();
        pthread_mutex_unlock(&moviesLock);
    }
    for (SoundPtr sound : sounds)
        closeSoundFile(sound);
}

BENCHMARK(BM_LoadEffect3s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMusic3min)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCampaignMusic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerPass20Sounds)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
