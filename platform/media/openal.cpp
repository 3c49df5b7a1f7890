// The OpenAL Soft back end: one source per movie on the process's shared
// context (al_device.h). A sound of up to wholeSamples samples is decoded
// whole into one buffer when prerolled; a longer one streams through
// kStreamBuffers buffers of kChunkFrames frames, refilled by service().
//
// Sources are relative to the listener at its position, so a mono sound
// plays centred and no distance model touches the volume. A looping whole
// sound loops in the source itself; a looping stream goes on decoding from
// the start when it reaches the end, so neither has a gap at the seam.
#include "platform/media/backend.h"

#include <AL/al.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <vector>

namespace wobmedia {

namespace {

std::atomic<int64_t> wholeSamples{1024 * 1024}; // 2 MB decoded
const int64_t kChunkFrames = 8192;
const int kStreamBuffers = 4;

struct ALVoice : Voice {
    ALuint source = 0;
    bool streaming = false;
    std::vector<ALuint> buffers; // one whole sound, or the stream's buffers
    // Streaming: the buffers not queued, the queued ones in queue order, the
    // next frame to decode, and whether decoding has reached the end.
    struct Queued {
        ALuint buffer;
        int64_t start; // the movie position of its first frame
        int64_t frames;
    };
    std::vector<ALuint> idle;
    std::deque<Queued> queued;
    int64_t readPosition = 0;
    bool exhausted = false;
    // When looping stops after the next round was queued: how many queued
    // buffers still belong to this round (-1 when nothing is to be cut).
    int cutAfter = -1;
    std::vector<int16_t> chunk;
};

ALVoice& voiceOf(MovieType& movie) {
    return *static_cast<ALVoice*>(movie.voice);
}

ALenum format(const MovieType& movie) {
    return movie.decoder.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

ALint sourceState(const ALVoice& voice) {
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    return state;
}

ALint sampleOffset(const ALVoice& voice) {
    ALint offset = 0;
    alGetSourcei(voice.source, AL_SAMPLE_OFFSET, &offset);
    return offset;
}

void detachBuffers(ALVoice& voice) {
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    for (const auto& entry : voice.queued)
        voice.idle.push_back(entry.buffer);
    voice.queued.clear();
    voice.cutAfter = -1;
}

// Decodes into idle buffers and queues them. At the real end of the data the
// movie's duration becomes what was actually decoded (a truncated file); a
// looping movie then goes on from its start.
void refill(MovieType& movie) {
    ALVoice& voice = voiceOf(movie);
    while (!voice.exhausted && !voice.idle.empty()) {
        int64_t want = std::min(kChunkFrames, movie.frames - voice.readPosition);
        int64_t got = want > 0 ? movie.decoder.Read(voice.chunk.data(), want) : 0;
        if (got <= 0) {
            movie.frames = voice.readPosition;
            if (movie.looping && movie.frames > 0 && movie.decoder.Seek(0)) {
                voice.readPosition = 0;
                continue;
            }
            voice.exhausted = true;
            break;
        }
        ALuint buffer = voice.idle.back();
        voice.idle.pop_back();
        alBufferData(buffer, format(movie), voice.chunk.data(),
                     static_cast<ALsizei>(got * movie.decoder.channels() * sizeof(int16_t)),
                     movie.decoder.sampleRate());
        alSourceQueueBuffers(voice.source, 1, &buffer);
        voice.queued.push_back({buffer, voice.readPosition, got});
        voice.readPosition += got;
    }
}

void unqueueProcessed(ALVoice& voice) {
    ALint processed = 0;
    alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !voice.queued.empty(); --processed) {
        ALuint buffer = voice.queued.front().buffer;
        alSourceUnqueueBuffers(voice.source, 1, &buffer);
        voice.queued.pop_front();
        voice.idle.push_back(buffer);
        if (voice.cutAfter > 0)
            --voice.cutAfter;
    }
    if (voice.cutAfter == 0)
        detachBuffers(voice); // this round is over: the next one is not heard
}

MediaError prePreroll(MovieType& movie) {
    ALVoice* voice = new ALVoice;
    alGetError();
    alGenSources(1, &voice->source);
    if (alGetError() != AL_NO_ERROR) {
        delete voice;
        return kNoVoice;
    }
    alSourcei(voice->source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(voice->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(voice->source, AL_GAIN, movie.volume > 0 ? movie.volume / 256.0f : 0.0f);
    movie.voice = voice;
    return kNoError;
}

// A stream reads the flag when its decoding reaches the end. Switched on
// after it decoded its end, it goes on from its start; switched off after it
// queued the start of the next round, it ends where this round ends.
void setLooping(MovieType& movie, bool looping) {
    ALVoice& voice = voiceOf(movie);
    if (!voice.streaming) {
        alSourcei(voice.source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    } else if (looping) {
        if (voice.cutAfter >= 0) {
            voice.cutAfter = -1;
            voice.exhausted = false;
        } else if (voice.exhausted && movie.frames > 0 && movie.decoder.Seek(0)) {
            voice.exhausted = false;
            voice.readPosition = 0;
        }
    } else {
        for (size_t i = 1; i < voice.queued.size(); ++i) {
            if (voice.queued[i].start <= voice.queued[i - 1].start) {
                voice.cutAfter = static_cast<int>(i);
                voice.exhausted = true;
                break;
            }
        }
    }
}

MediaError preroll(MovieType& movie, int64_t time) {
    ALVoice& voice = voiceOf(movie);
    if (!voice.buffers.empty())
        return kNoError;
    voice.streaming = movie.frames > wholeSamples.load() / movie.decoder.channels();
    alGetError();
    voice.buffers.resize(voice.streaming ? kStreamBuffers : 1);
    alGenBuffers(static_cast<ALsizei>(voice.buffers.size()), voice.buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        voice.buffers.clear();
        return kNoVoice;
    }
    if (voice.streaming) {
        voice.idle = voice.buffers;
        voice.chunk.resize(static_cast<size_t>(kChunkFrames * movie.decoder.channels()));
        voice.readPosition = time;
        voice.exhausted = !movie.decoder.Seek(time);
        refill(movie);
        return kNoError;
    }
    if (movie.frames == 0)
        return kNoError; // an empty sound is done as soon as it is started
    std::vector<int16_t> whole(static_cast<size_t>(movie.frames * movie.decoder.channels()));
    int64_t got = movie.decoder.Seek(0) ? movie.decoder.Read(whole.data(), movie.frames) : 0;
    if (got <= 0)
        return kNoSamples;
    movie.frames = got;
    alBufferData(voice.buffers[0], format(movie), whole.data(),
                 static_cast<ALsizei>(got * movie.decoder.channels() * sizeof(int16_t)),
                 movie.decoder.sampleRate());
    alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(voice.buffers[0]));
    setLooping(movie, movie.looping);
    return kNoError;
}

void start(MovieType& movie) {
    ALVoice& voice = voiceOf(movie);
    if (voice.streaming) {
        if (voice.queued.empty() || voice.queued.front().start != movie.position) {
            detachBuffers(voice);
            voice.readPosition = movie.position;
            voice.exhausted = !movie.decoder.Seek(movie.position);
            refill(movie);
        }
    } else {
        alSourceRewind(voice.source);
        if (movie.position > 0)
            alSourcei(voice.source, AL_SAMPLE_OFFSET, static_cast<ALint>(movie.position));
    }
    alSourcePlay(voice.source);
}

int64_t position(MovieType& movie) {
    ALVoice& voice = voiceOf(movie);
    if (!voice.streaming) {
        if (sourceState(voice) != AL_PLAYING)
            return movie.frames;
        return std::min<int64_t>(sampleOffset(voice), movie.frames);
    }
    unqueueProcessed(voice);
    if (voice.queued.empty())
        return voice.exhausted ? movie.frames : voice.readPosition;
    return std::min(voice.queued.front().start + sampleOffset(voice), movie.frames);
}

void stop(MovieType& movie) {
    movie.position = position(movie);
    ALVoice& voice = voiceOf(movie);
    if (voice.streaming)
        detachBuffers(voice);
    else
        alSourceStop(voice.source);
}

void setGain(MovieType& movie, float gain) {
    alSourcef(voiceOf(movie).source, AL_GAIN, gain);
}

void service(MovieType& movie) {
    ALVoice& voice = voiceOf(movie);
    if (!voice.streaming)
        return;
    unqueueProcessed(voice);
    refill(movie);
    // Restart after an underrun (the feeding came too late) while data remains.
    if (!voice.queued.empty() && sourceState(voice) != AL_PLAYING)
        alSourcePlay(voice.source);
}

bool needsService(MovieType& movie) {
    ALVoice& voice = voiceOf(movie);
    return voice.streaming && !(voice.exhausted && voice.queued.empty());
}

void release(MovieType& movie) {
    ALVoice* voice = &voiceOf(movie);
    alSourceStop(voice->source);
    alSourcei(voice->source, AL_BUFFER, 0);
    alDeleteSources(1, &voice->source);
    if (!voice->buffers.empty())
        alDeleteBuffers(static_cast<ALsizei>(voice->buffers.size()), voice->buffers.data());
    delete voice;
    movie.voice = nullptr;
}

} // namespace

void SetWholeDecodeLimit(int64_t samples) {
    wholeSamples = samples;
}

const BackEndOps openalBackEnd = {BackEnd::OpenAL, prePreroll, preroll,    start,   stop,
                                  position,        setGain,    setLooping, service, needsService,
                                  release};

} // namespace wobmedia
