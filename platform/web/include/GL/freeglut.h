// freeglut's header for the web build: emscripten's GLUT (the standard
// calls) and the declarations of the extensions WOB uses, which the
// compatibility layer (compat.cpp) defines.
#ifndef WOB_WEB_FREEGLUT_H
#define WOB_WEB_FREEGLUT_H

#include <GL/glut.h>

#define GLUT_ACTION_EXIT 0
#define GLUT_ACTION_GLUTMAINLOOP_RETURNS 1
#define GLUT_ACTION_CONTINUE_EXECUTION 2
#define GLUT_ACTION_ON_WINDOW_CLOSE 0x01F9
#define GLUT_FULL_SCREEN 0x01FF
// The special keys freeglut adds; emscripten's GLUT reports the modifiers
// with these codes too.
#define GLUT_KEY_NUM_LOCK 0x006D
#define GLUT_KEY_BEGIN 0x006E
#define GLUT_KEY_DELETE 0x006F
#define GLUT_KEY_SHIFT_L 0x0070
#define GLUT_KEY_SHIFT_R 0x0071
#define GLUT_KEY_CTRL_L 0x0072
#define GLUT_KEY_CTRL_R 0x0073
#define GLUT_KEY_ALT_L 0x0074
#define GLUT_KEY_ALT_R 0x0075
#define GLUT_KEY_SUPER_L 0x0076
#define GLUT_KEY_SUPER_R 0x0077

#ifdef __cplusplus
extern "C" {
#endif
void glutLeaveMainLoop(void);
void glutSetOption(GLenum what, int value);
void glutLeaveFullScreen(void);
#ifdef __cplusplus
}
#endif

#endif
