// Guards the sanitizer run against a crash of LeakSanitizer itself.
//
// The leak checker of this toolchain (GCC 12's runtime) records every
// dynamic TLS block a thread touches. When a block starts 16 bytes past a
// page boundary it takes the 16 bytes before it for a header of old C
// libraries ({size, start}) and reads the range from them. Today's C library
// allocates the block with plain malloc, so those bytes are the allocator's
// own chunk header: the range starts at a small number and the checker's
// tracer faults reading it at exit ("Tracer caught signal 11" after every
// test passed). The GL tests meet this by chance: Mesa's driver and LLVM are
// loaded with dlopen and the main thread holds their TLS blocks at exit,
// each at an address that depends on the allocations before it.
//
// This program puts such a block there on purpose, so the crash happens on
// every run unless the run turns off that recording (scripts/test sets
// ASAN_OPTIONS=intercept_tls_get_addr=0; on this C library the recording
// never yields a real range anyway). Its verdict comes at exit, from the
// leak checker. Built in the ASan+UBSan tree only.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kTries = 100000;
constexpr uintptr_t kPage = 4096, kGuessedHeader = 16;

// Chunks of the block's size, kept reachable so that they are no leaks.
void* held[kTries];

TEST(LeakCheckerAtExit, SurvivesATlsBlockWhereItGuessesAnOldHeader) {
    void* module = dlopen(TLS_PROBE_PATH, RTLD_NOW);
    ASSERT_NE(module, nullptr) << dlerror();
    auto block = reinterpret_cast<long* (*)()>(dlsym(module, "tlsProbeBlock"));
    ASSERT_NE(block, nullptr) << dlerror();

    // The allocator hands out chunks of one size at a fixed stride: take
    // them until the next one starts 16 bytes past a page boundary.
    const size_t size = 3 * sizeof(long);
    uintptr_t previous = 0;
    int n = 0;
    for (; n < kTries; ++n) {
        held[n] = malloc(size);
        auto at = reinterpret_cast<uintptr_t>(held[n]);
        if (previous != 0 && (2 * at - previous) % kPage == kGuessedHeader) {
            break;
        }
        previous = at;
    }
    ASSERT_LT(n, kTries) << "no chunk of " << size << " bytes came near a page boundary";

    auto at = reinterpret_cast<uintptr_t>(block());
    ASSERT_EQ(at % kPage, kGuessedHeader)
        << "the TLS block did not land where the leak checker guesses a header; "
           "this test no longer sets up the case it guards";
}

} // namespace
