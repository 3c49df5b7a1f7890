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
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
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

double secondsOf(const struct rusage& r) {
    return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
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

// The process's processor time while the player thread keeps one looped
// sound going and the application waits: the thread must rest between its
// passes, not spin. The figure is that time as a share of the wall time.
void BM_PlayerThreadWhileLooping(benchmark::State& state) {
    SoundPtr sound = loadSoundFile(files().effect);
    playSound(sound, true);
    double processor = 0, wall = 0;
    for (auto _ : state) {
        struct rusage before, after;
        getrusage(RUSAGE_SELF, &before);
        auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        getrusage(RUSAGE_SELF, &after);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        processor += secondsOf(after) - secondsOf(before);
    }
    state.counters["cpu_share"] = wall > 0 ? processor / wall : 0;
    closeSoundFile(sound);
}

BENCHMARK(BM_LoadEffect3s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMusic3min)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCampaignMusic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerPass20Sounds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerThreadWhileLooping)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
