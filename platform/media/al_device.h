// The process's one OpenAL device and context, shared by every audio output
// of the platform layers (the media service and the MIDI synthesiser).
//
// The first call opens the default device (OpenAL Soft honours
// ALSOFT_DRIVERS, read at its first call only) and makes a context current
// for the whole process. When no device opens, one line says so on standard
// error and every later call returns false at once: callers then fall back to
// their silent back ends, which keep the same timing. The first successful
// call registers ReleaseSharedALContext to run at exit.
#ifndef PLATFORM_MEDIA_AL_DEVICE_H
#define PLATFORM_MEDIA_AL_DEVICE_H

namespace wobplatform {

// True when the shared context is open and current. Thread-safe.
bool AcquireSharedALContext();

// Closes the shared context and device if they are open. For orderly
// shutdown only: no source or buffer may be alive when it is called, except
// at exit, where OpenAL Soft reclaims what is left.
void ReleaseSharedALContext();

} // namespace wobplatform

#endif
