// The shared OpenAL device: opened once on first use, closed on request.
#include "platform/media/al_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace wobplatform {
namespace {

std::mutex deviceLock;
ALCdevice* device = nullptr;
ALCcontext* context = nullptr;
bool triedAndFailed = false;

} // namespace

bool AcquireSharedALContext() {
    std::lock_guard<std::mutex> guard(deviceLock);
    if (context)
        return true;
    if (triedAndFailed)
        return false;
    device = alcOpenDevice(nullptr);
    if (device) {
        context = alcCreateContext(device, nullptr);
        if (context && alcMakeContextCurrent(context)) {
            // Closed again at exit, after the exit handlers of the outputs
            // registered later (they stop their sounds first); otherwise
            // OpenAL Soft complains on standard error about an open device.
            static bool registered = false;
            if (!registered)
                registered = atexit(ReleaseSharedALContext) == 0;
            return true;
        }
        if (context)
            alcDestroyContext(context);
        context = nullptr;
        alcCloseDevice(device);
        device = nullptr;
    }
    triedAndFailed = true;
    std::fprintf(stderr, "No audio device could be opened; sound and music play silently.\n");
    return false;
}

void ReleaseSharedALContext() {
    std::lock_guard<std::mutex> guard(deviceLock);
    if (!context)
        return;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
}

} // namespace wobplatform
