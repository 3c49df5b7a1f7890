// What the desktop build does where the browser's does otherwise (the
// browser's in Source/web/).
#include "Source/Zelvane.h"

#include <cstdlib>

void endProgram(int status) {
    exit(status);
}
