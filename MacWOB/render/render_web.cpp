// The renderer seam in the browser (render_local.h): WebGL through
// emscripten's emulation of the fixed function, which has neither
// framebuffer objects nor the feedback mode it would take, and whose
// textures the browser stores as RGBA. Every picture the desktop lays from
// a texture of its own is drawn directly here; nothing is cached.
#include "MacWOB/render/render_local.h"

#include <GL/gl.h>

namespace wobrender {

// The browser's renderer takes no settings from the program.
void beforeRendererStarts() {}

void flush() {
    glFlush();
}

const Capabilities& capabilities() {
    static const Capabilities none{false, false, GL_RGBA};
    return none;
}

// Drawn with the fixed function only.
unsigned int plainTextureProgram() {
    return 0;
}

bool useProgramIfNoneBound(unsigned int) {
    return false;
}

void stopUsingProgram() {}

bool beginTextureDrawing(unsigned int) {
    return false;
}

void endTextureDrawing() {}

bool strokesOf(void (*)(), std::vector<float>&, double&) {
    return false;
}

} // namespace wobrender
