// Keeps the GL driver's shared libraries loaded until the process ends.
//
// Mesa loads its software driver with dlopen and unloads it at exit, before
// LeakSanitizer looks: the driver's few hundred bytes of leaks then show as
// "<unknown module>" frames that no suppression can name. Pinned, they keep
// their names, and tests/lsan.supp suppresses them (and nothing of ours).
// Call it once the window (and so the driver) exists.
#ifndef WOB_TESTS_DRIVER_PIN_H
#define WOB_TESTS_DRIVER_PIN_H

namespace wobtest {
void pinGLDriver();
}

#endif
