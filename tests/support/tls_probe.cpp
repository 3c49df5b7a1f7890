// A loadable module with one small thread-local block, for lsan_tls_test.
// Loaded with dlopen, its block is dynamic TLS: the C library allocates it
// with malloc on the first access from each thread.
extern "C" long* tlsProbeBlock();

thread_local long probeBlock[3];

extern "C" long* tlsProbeBlock() {
    return probeBlock;
}
