// The renderer seam on a desktop OpenGL (render_local.h): framebuffer
// objects, programs and the feedback mode, each looked for at run time, and
// the settings Mesa's software renderer draws the library's frames fastest
// with.
#define GL_GLEXT_PROTOTYPES 1
#include "MacWOB/render/render_local.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace wobrender {

// The software renderer starts a rasterising thread for every processor,
// and each frame waits for the last of them. On a machine of many busy
// processors one of them is often kept waiting for its turn: measured at
// 1024 x 768 beside other work on 15 processors, a game's demo printed 27
// catch-up warnings in 150 s with 15 threads and none with 4. The frame's
// own thread rasterising everything costs least: replaying one demo journal,
// three replays side by side, took 5.2-5.8 CPU ms a frame with no thread of
// the renderer's, 5.5-6.2 with one and 6.2-7.0 with two (on 2 processors:
// 5.8-6.0, 5.9-6.2 and 6.4-6.5), and a peak frame's paint took no longer:
// 2-D drawing is mostly small primitives, whose setup the frame's thread
// does in any case, and the threads' hand-overs cost more than their share
// of the rasterising saves. A setting of the user's own is kept.
void beforeRendererStarts() {
    setenv("LP_NUM_THREADS", "0", 0);
}

void flush() {
    glFlush();
}

const Capabilities& capabilities() {
    static const Capabilities probed = [] {
        Capabilities c{};
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        c.framebuffers = (version && std::atoi(version) >= 3) ||
                         (extensions && std::strstr(extensions, "GL_ARB_framebuffer_object"));
        c.feedback = true;
        c.textureOrder = GL_BGRA;
        return c;
    }();
    return probed;
}

unsigned int plainTextureProgram() {
    static const GLuint program = []() -> GLuint {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (!version || std::atoi(version) < 2)
            return 0;
        const char* sources[2] = {"void main() {\n"
                                  "    gl_Position = ftransform();\n"
                                  "    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;\n"
                                  "}\n",
                                  "uniform sampler2D picture;\n"
                                  "void main() {\n"
                                  "    gl_FragColor = texture2D(picture, gl_TexCoord[0].xy);\n"
                                  "}\n"};
        const GLenum kinds[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
        const GLuint made = glCreateProgram();
        for (int i = 0; i < 2; i++) {
            const GLuint shader = glCreateShader(kinds[i]);
            glShaderSource(shader, 1, &sources[i], nullptr);
            glCompileShader(shader);
            glAttachShader(made, shader);
            glDeleteShader(shader); // freed with the program
        }
        glLinkProgram(made);
        GLint linked = GL_FALSE;
        glGetProgramiv(made, GL_LINK_STATUS, &linked);
        glGetError(); // a program that does not build only leaves the fixed function
        if (linked == GL_TRUE)
            return made;
        glDeleteProgram(made);
        return 0;
    }();
    return program;
}

bool useProgramIfNoneBound(unsigned int program) {
    if (program == 0)
        return false;
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    if (current != 0)
        return false;
    glUseProgram(program);
    return true;
}

void stopUsingProgram() {
    glUseProgram(0);
}

namespace {
GLuint layerFramebuffer = 0;
GLint framebufferBefore = 0;
} // namespace

bool beginTextureDrawing(unsigned int texture) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebufferBefore);
    glPushAttrib(GL_VIEWPORT_BIT | GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_SCISSOR_BIT);
    if (layerFramebuffer == 0)
        glGenFramebuffers(1, &layerFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, layerFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    return true;
}

void endTextureDrawing() {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebufferBefore));
    glPopAttrib();
}

// The drawing with a projection scaled by a power of two and a viewport
// centred on the origin, so that no rounding moves the units, reported
// instead of drawn.
bool strokesOf(void (*draw)(), std::vector<float>& segments, double& advance) {
    const double reach = 1024.0; // units each way; a glyph spans a few hundred
    std::vector<GLfloat> feedback(8192);
    glPushAttrib(GL_VIEWPORT_BIT | GL_TRANSFORM_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glScaled(1.0 / reach, 1.0 / reach, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const GLint r = static_cast<GLint>(reach);
    glViewport(-r, -r, 2 * r, 2 * r);
    glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_2D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint values = glRenderMode(GL_RENDER);
    GLfloat pen[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, pen);
    advance = pen[12];
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
    // Line tokens, each with its two vertices; strokes have no other primitive.
    for (GLint i = 0; i + 4 < values;) {
        const GLfloat token = feedback[size_t(i)];
        if (token != GL_LINE_TOKEN && token != GL_LINE_RESET_TOKEN)
            break;
        segments.insert(segments.end(), &feedback[size_t(i) + 1], &feedback[size_t(i) + 5]);
        i += 5;
    }
    return true;
}

} // namespace wobrender
