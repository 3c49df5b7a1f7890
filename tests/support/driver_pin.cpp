/*
 * Walks the shared objects loaded at the moment of the call and reopens those whose path contains
 * a driver fragment, so no later dlclose unmaps them; libraries loaded afterwards stay unpinned.
 */
#include "tests/support/driver_pin.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace wobtest {

static int pinIfDriver(struct dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    static const char* const driverParts[] = {"dri/",    "libGLX_mesa", "libgallium",
                                              "libLLVM", "libglapi",    "libdrm"};
    for (const char* part : driverParts) {
        if (name && strstr(name, part)) {
            // The handle is deliberately kept: RTLD_NODELETE pins the library.
            dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            break;
        }
    }
    // Zero continues the walk; nonzero would end it.
    return 0;
}

void pinGLDriver() {
    dl_iterate_phdr(pinIfDriver, nullptr);
}

} // namespace wobtest
