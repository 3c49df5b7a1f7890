// Polygon pictures and animations as files: a picture (house.pol) and an
// animation (spinner.pla) are loaded, edited in code, saved under new names
// in the current directory and shown, the animation stepping on the regular
// timer. q or Escape quits.
//
//     build/examples/polyfiles/polyfiles [DIRECTORY-OF-house.pol-AND-spinner.pla]
//
// Saved: house-edited.pol (the roof raised, a door added) and
// spinner-edited.pla (the first frame's blade orange).
#include "WOB.h"

#include <cstdio>
#include <string>

namespace {

TypePolyList house;
TypePolyAnimation spinner;

bool update() {
    spinner.step(); // one tick of 0.04 s; each frame lasts 3
    return true;
}

void paint() {
    EraseGraphics(BLACK);
    house.Display();
    spinner.CentreOn(TypePoint(150, 75)); // the current frame, wherever its file put it
    spinner.Display();
}

void keyDown(char key) {
    if (key == 'q' || key == 27) {
        LeaveGraphics();
    }
}

// The picture: poly 1 the walls, poly 2 the roof (vertex 3 its peak).
bool editHouse(const std::string& from) {
    if (!house.LoadFrom(from + "/house.pol")) {
        return false; // LoadFrom said why on standard error
    }
    house.SelectPoly(2);
    house.SelectVertex(3);
    house.MoveSelectedVertexTo(house.GetSelectedVertex() + TypePoint(0, 10)); // a steeper roof
    house.ClearVertexSelection();

    house.AppendNewPoly(true, true, 0x804020FF, false); // closed, filled brown: a door
    for (TypePoint p : {TypePoint(24, 0), TypePoint(36, 0), TypePoint(36, 22), TypePoint(24, 22)}) {
        house.AppendVertex(p);
    }
    house.CentreOn(TypePoint(50, 70));
    return house.SaveTo("house-edited.pol");
}

bool editSpinner(const std::string& from) {
    if (!spinner.LoadFrom(from + "/spinner.pla")) {
        return false;
    }
    spinner.SelectPoly(1); // list calls act on the current frame: here the first
    spinner.SetFillColor(static_cast<long>(0xFF8000FF));
    return spinner.SaveTo("spinner-edited.pla");
}

} // namespace

int main(int argc, char** argv) {
    InitGraphics("WOB example: polyfiles", 480, 360, argc, argv);
    std::string from = argc > 1 ? argv[1] : POLYFILES_DIR;
    if (!editHouse(from) || !editSpinner(from)) {
        fprintf(stderr,
                "polyfiles: the sample files in %s could not be read, or the edited "
                "ones not written here.\n",
                from.c_str());
        return 1;
    }
    printf("saved house-edited.pol (%d polys) and spinner-edited.pla\n", house.NrPolys());
    fflush(stdout);

    DefineUserCoordinates(0, 0, 200, 150);
    PolyColor = WHITE; // outlines of the filled polys
    SetPaintFunction(paint);
    SetKeyPressFunction(keyDown);
    SetRegularTimerFunction(update, 0.04);
    RunGraphics();
    return 0;
}
