// wobedit FILE.pla [--cell WxH] [--grid STEP]: an editor of WOB's polygon
// animation files, built with WOB alone. The window's callbacks hand every
// key and click to the editing model (editor.h) and ask for a repaint; the
// regular timer plays the animation at 25 ticks a second.
//
// The window is named "wobedit FILE" after the file, as given. Closing it
// through the window manager ends the program as the window system does:
// quit with q, which asks first when there are unsaved changes.

#include "editor.h"
#include "view.h"

#include "platform/files/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>

namespace {

std::unique_ptr<wobedit::Editor> editor;
wobedit::ViewSquare view;
TypePoint pointer(0, 0);

void paint() {
    wobedit::paintEditor(*editor, view);
}

void keyDown(char c) {
    if (editor->key(c, pointer) == wobedit::Editor::Action::Quit)
        LeaveGraphics();
    RequestRepaint();
}

void buttonDown(int button, double x, double y) {
    pointer = TypePoint(x, y);
    if (button == 2)
        editor->appendVertex(pointer);
    else if (button == 0)
        editor->press(pointer);
    RequestRepaint();
}

void buttonUp(int, double x, double y) {
    pointer = TypePoint(x, y);
    editor->release();
}

void moved(double x, double y) {
    pointer = TypePoint(x, y);
}

void dragged(double x, double y) {
    pointer = TypePoint(x, y);
    editor->drag(pointer);
    RequestRepaint();
}

bool update() {
    return editor->tick();
}

const wobplatform::ProgramInfo program = {
    "wobedit", WOB_VERSION, "Usage: wobedit FILE.pla [--cell WxH] [--grid STEP]\n",
    "Edits a WOB polygon animation file in a window; q quits, asking first when\n"
    "there are unsaved changes. --cell shows the game's cell of W x H units,\n"
    "--grid snaps vertices to multiples of STEP units. See wobedit(1).\n"};

int usage() {
    return wobplatform::RefusedArguments(
        program, "one animation file, with --cell WxH and --grid STEP above 0");
}

} // namespace

int main(int argc, char** argv) {
    const int answered = wobplatform::AnsweredInformationRequest(argc, argv, program);
    if (answered >= 0)
        return answered;
    const char* file = nullptr;
    double cellWidth = 0, cellHeight = 0, grid = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cell") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%lfx%lf", &cellWidth, &cellHeight) != 2 || cellWidth <= 0 ||
                cellHeight <= 0)
                return usage();
        } else if (std::strcmp(argv[i], "--grid") == 0 && i + 1 < argc) {
            grid = std::atof(argv[++i]);
            if (!(grid > 0))
                return usage();
        } else if (argv[i][0] == '-' && std::strcmp(argv[i], "--cell") != 0 &&
                   std::strcmp(argv[i], "--grid") != 0) {
            return wobplatform::RefusedOption(program, argv[i]);
        } else if (argv[i][0] == '-' || file) {
            return usage();
        } else {
            file = argv[i];
        }
    }
    if (!file)
        return usage();

    const std::string title = std::string("wobedit ") + file;
    InitGraphics(title.c_str(), wobedit::windowSide, wobedit::windowSide, argc, argv);
    editor.reset(new wobedit::Editor(file));
    editor->cellWidth = cellWidth;
    editor->cellHeight = cellHeight;
    editor->gridStep = grid;
    view = wobedit::viewOf(*editor);
    DefineUserCoordinates(view.left, view.bottom, view.left + view.side, view.bottom + view.side);

    SetPaintFunction(paint);
    SetKeyPressFunction(keyDown);
    SetButtonDownFunction(buttonDown);
    SetButtonUpFunction(buttonUp);
    SetMouseMovedFunction(moved);
    SetMouseDraggedFunction(dragged);
    SetRegularTimerFunction(update, 0.04);
    RunGraphics(); // until LeaveGraphics
    editor.reset();
    return 0;
}
