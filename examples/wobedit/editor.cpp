// wobedit's editing model (see editor.h): every edit goes through WOB's own
// operations on the current frame, poly and vertex, which the cursor selects
// again before each of them.

#include "editor.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace wobedit {

// Turns keys and mouse positions into changes of one animation held in memory, with a cursor, undo
// stacks and a status text beside it. An edit runs in a fixed order: apply puts the cursor on the
// library's selection, early returns drop edits that cannot happen, remember stores the state, the
// change is made, and edited marks it unsaved and clamps the cursor again. While a question is
// open, key passes the next character to answer instead of the key map. The low byte of each
// colour is its alpha.
const long palette[9] = {
    static_cast<long>(0xE63C3CFF), static_cast<long>(0xF0A030FF), static_cast<long>(0xF0E040FF),
    static_cast<long>(0x50C850FF), static_cast<long>(0x40C8E6FF), static_cast<long>(0x4060E6FF),
    static_cast<long>(0xA050E6FF), static_cast<long>(0xF0F0F0FF), static_cast<long>(0x606070FF),
};

namespace {

const size_t undoDepth = 500;
// In ticks: at the 0.04 s a tick that playing uses, 5 ticks show a new frame for 0.2 s.
const int newFrameTicks = 5;

} // namespace

Editor::Editor(const std::string& path) : file(path), currentColour(palette[4]) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        TypePolyList empty;
        anim.InsertFrameAfter(0, empty, newFrameTicks);
        statusText = path + ": a new file";
        return;
    }
    const bool whole = anim.LoadFrom(path);
    // Even a file that gave no frames leaves one here. nextFrame and previousFrame take a
    // remainder by NrFrames, so the count must not be zero.
    if (anim.NrFrames() == 0) {
        TypePolyList empty;
        anim.InsertFrameAfter(0, empty, newFrameTicks);
    }
    anim.SelectFrame(1);
    statusText = whole ? path + ": " + std::to_string(anim.NrFrames()) + " frames"
                       : path + ": read in part (" + std::to_string(anim.NrFrames()) +
                             " frames kept; the library's message is on standard error)";
    cursor.poly = anim.NrPolys() > 0 ? 1 : 0;
}

// Works from the outside in, because NrPolys counts the polys of the selected frame and the vertex
// count belongs to the selected poly. A cursor left too high by an edit or an undo is pulled back:
// a frame outside the range becomes the last one, a poly too high becomes the last poly, and a
// vertex too high becomes 0, none selected.
void Editor::apply() {
    if (cursor.frame < 1 || cursor.frame > anim.NrFrames())
        cursor.frame = anim.NrFrames();
    anim.SelectFrame(cursor.frame);
    if (cursor.poly > anim.NrPolys())
        cursor.poly = anim.NrPolys();
    anim.SelectPoly(cursor.poly);
    if (cursor.poly == 0 || cursor.vertex > anim.GetPolyNrVertices(cursor.poly))
        cursor.vertex = 0;
    if (cursor.vertex > 0)
        anim.SelectVertex(cursor.vertex);
    else
        anim.ClearVertexSelection();
}

// Must run before the animation changes and after every early return, so that a key that does
// nothing adds no undo step and keeps the redo list. A new edit clears that list, since its states
// no longer follow from the present one.
void Editor::remember() {
    undone.push_back(Snapshot{anim, cursor});
    // At the 501st snapshot the oldest one goes, which bounds the memory taken by whole copies.
    if (undone.size() > undoDepth)
        undone.erase(undone.begin());
    redoable.clear();
}

void Editor::edited(const std::string& what) {
    modified = true;
    statusText = what;
    apply();
}

// Rounds each coordinate to the nearest multiple of gridStep, halves away from zero: with a step
// of 2, 4.9 gives 4 and 5 gives 6. The test on gridStep also keeps the division from zero.
TypePoint Editor::snapped(TypePoint p) const {
    if (!snap || gridStep <= 0)
        return p;
    return TypePoint(std::round(p.x / gridStep) * gridStep, std::round(p.y / gridStep) * gridStep);
}

// Asks each poly for its nearest vertex and keeps the closest of those. The search moves the
// library's selection from poly to poly, so apply has to follow it.
void Editor::press(const TypePoint& p) {
    apply();
    int bestPoly = 0, bestVertex = 0;
    double best = 0;
    for (int i = 1; i <= anim.NrPolys(); ++i) {
        anim.SelectPoly(i);
        const int k = anim.SelectNearestVertex(p);
        if (k == 0)
            continue;
        const double d = Distance(anim.GetSelectedVertex(), p);
        // bestPoly 0 means no candidate yet, so best is not compared before it is set. With equal
        // distances the poly with the lower number stays.
        if (bestPoly == 0 || d < best) {
            bestPoly = i, bestVertex = k, best = d;
        }
    }
    // When no vertex is found the current poly stays current, but its vertex is deselected and no
    // drag begins.
    cursor.poly = bestPoly ? bestPoly : cursor.poly;
    cursor.vertex = bestVertex;
    apply();
    dragging = bestVertex != 0;
    dragMoved = false;
}

void Editor::drag(const TypePoint& p) {
    if (!dragging)
        return;
    // The snapshot waits for the first movement, so a click that only selects adds nothing to undo
    // and leaves redo alone.
    if (!dragMoved)
        remember(); // one undo step for the whole drag
    dragMoved = true;
    apply();
    anim.MoveSelectedVertexTo(snapped(p));
    edited("moved vertex " + std::to_string(cursor.vertex) + " of poly " +
           std::to_string(cursor.poly));
}

void Editor::release() {
    dragging = false;
}

// Only the frame number follows the animation; poly and vertex keep their old values until the
// next apply fits them to the frame reached.
bool Editor::tick() {
    if (!isPlaying)
        return false;
    const int before = anim.CurrentFrame();
    anim.step();
    cursor.frame = anim.CurrentFrame();
    return cursor.frame != before;
}

void Editor::insertVertex() {
    apply();
    if (cursor.vertex == 0)
        return;
    const int n = anim.GetPolyNrVertices(cursor.poly), k = cursor.vertex;
    // The remainder wraps from the last vertex to the first: with n = 4, k = 4 gives 1 and k = 2
    // gives 3.
    const TypePoint a = anim.GetVertex(k), b = anim.GetVertex(k % n + 1);
    // A single vertex is its own neighbour and the midpoint would fall on it, so the new one goes
    // one grid step to the right.
    const TypePoint p =
        n > 1 ? TypePoint((a.x + b.x) / 2, (a.y + b.y) / 2) : TypePoint(a.x + gridStep, a.y);
    remember();
    anim.InsertAfterSelectedVertex(snapped(p));
    cursor.vertex = k + 1;
    edited("inserted vertex " + std::to_string(k + 1));
}

void Editor::deleteVertex() {
    apply();
    if (cursor.vertex == 0)
        return;
    remember();
    anim.DeleteSelectedVertex();
    const int n = anim.GetPolyNrVertices(cursor.poly);
    edited("deleted vertex " + std::to_string(cursor.vertex));
    cursor.vertex = n == 0 ? 0 : cursor.vertex > n ? n : cursor.vertex;
    apply();
}

void Editor::appendVertex(TypePoint p) {
    apply();
    // Taken before a poly may be created below, so one undo removes both the new poly and its
    // first vertex.
    remember();
    if (cursor.poly == 0) {
        anim.AppendNewPoly(true, true, currentColour, false);
        cursor.poly = anim.NrPolys();
        anim.SelectPoly(cursor.poly);
    }
    anim.AppendVertex(snapped(p));
    cursor.vertex = anim.GetPolyNrVertices(cursor.poly);
    edited("vertex " + std::to_string(cursor.vertex) + " of poly " + std::to_string(cursor.poly));
}

void Editor::newPoly() {
    apply();
    remember();
    anim.AppendNewPoly(true, true, currentColour, false);
    cursor.poly = anim.NrPolys();
    cursor.vertex = 0;
    edited("new poly " + std::to_string(cursor.poly) + ": add vertices with a or the right button");
}

void Editor::nextPoly() {
    apply();
    if (cursor.poly < anim.NrPolys())
        ++cursor.poly, cursor.vertex = 0;
    apply();
    statusText = "poly " + std::to_string(cursor.poly) + " of " + std::to_string(anim.NrPolys());
}

void Editor::previousPoly() {
    apply();
    if (cursor.poly > 1)
        --cursor.poly, cursor.vertex = 0;
    apply();
    statusText = "poly " + std::to_string(cursor.poly) + " of " + std::to_string(anim.NrPolys());
}

// The flag functions return a bool that picks the status text, so one body serves all three
// toggles.
void Editor::toggle(bool (TypePolyAnimation::*flag)(), const char* on, const char* off) {
    apply();
    if (cursor.poly == 0)
        return;
    remember();
    edited((anim.*flag)() ? on : off);
}

void Editor::toggleClosed() {
    toggle(&TypePolyAnimation::ToggleClosed, "closed (outline)", "open");
}

void Editor::toggleFill() {
    toggle(&TypePolyAnimation::ToggleFill, "filled", "outline");
}

void Editor::toggleSmoothing() {
    toggle(&TypePolyAnimation::ToggleSmoothing, "smooth", "straight");
}

// Callers change currentColour first. Snapshots do not hold that colour, so undo gives the poly
// its old colour back while new polys still get the one just picked.
void Editor::colourPoly(const std::string& what) {
    apply();
    if (cursor.poly == 0) {
        statusText = what + " for new polys";
        return;
    }
    remember();
    anim.SetFillColor(currentColour);
    // Said with the poly's number: a colour picked for the next poly
    // before n recolours the one before it (z undoes that).
    edited(what + " for poly " + std::to_string(cursor.poly) + " and new polys");
}

void Editor::setColour(int paletteIndex) {
    if (paletteIndex < 0 || paletteIndex > 8)
        return;
    const long alpha = currentColour & 0xFF;
    // Takes the colour from the palette and keeps the alpha: 0xE63C3CFF picked at alpha 127
    // becomes 0xE63C3C7F.
    currentColour = (palette[paletteIndex] & ~0xFFL) | alpha;
    colourPoly("colour " + std::to_string(paletteIndex + 1));
}

void Editor::stepAlpha() {
    const long alpha = currentColour & 0xFF;
    // Goes to the next lower step, also from a value between steps: 200 gives 191, and 63 or less
    // starts again at 255.
    const long next = alpha > 191 ? 191 : alpha > 127 ? 127 : alpha > 63 ? 63 : 255;
    currentColour = (currentColour & ~0xFFL) | next;
    colourPoly("alpha " + std::to_string(next));
}

void Editor::addFrame() {
    apply();
    remember();
    TypePolyList empty;
    anim.InsertFrameAfter(cursor.frame, empty, newFrameTicks);
    cursor = Cursor{cursor.frame + 1, 0, 0};
    edited("new frame " + std::to_string(cursor.frame));
}

void Editor::duplicateFrame() {
    apply();
    remember();
    const int ticks = anim.GetFrameDuration(cursor.frame);
    // list() is the selected frame's own poly list, so this relies on the apply above. Poly and
    // vertex numbers stay valid in the copy, so only the frame number moves.
    anim.InsertFrameAfter(cursor.frame, list(), ticks);
    cursor.frame += 1;
    edited("frame " + std::to_string(cursor.frame) + ", a copy");
}

void Editor::deleteFrame() {
    apply();
    remember();
    if (anim.NrFrames() == 1) {
        anim.DeleteAll();
        cursor = Cursor{1, 0, 0};
        edited("frame emptied (an animation keeps one frame)");
        return;
    }
    anim.DeleteFrame(cursor.frame);
    cursor = Cursor{anim.CurrentFrame(), anim.NrPolys() > 0 ? 1 : 0, 0};
    edited("frame deleted");
}

void Editor::changeDuration(int by) {
    apply();
    const int ticks = anim.GetFrameDuration(cursor.frame) + by;
    // A frame lasts at least one tick; a refused change returns before remember and leaves no undo
    // step.
    if (ticks < 1)
        return;
    remember();
    anim.SetFrameDuration(cursor.frame, ticks);
    edited("frame " + std::to_string(cursor.frame) + " lasts " + std::to_string(ticks) + " ticks");
}

void Editor::nextFrame() {
    // Wraps at the end: of 3 frames, 3 % 3 + 1 gives 1.
    cursor = Cursor{cursor.frame % anim.NrFrames() + 1, 0, 0};
    apply();
    // The first apply had to select the new frame before NrPolys could count its polys; the second
    // selects the poly chosen here.
    cursor.poly = anim.NrPolys() > 0 ? 1 : 0;
    apply();
}

void Editor::previousFrame() {
    // Adding NrFrames keeps the left side from going negative: from frame 1 of 3, (1 + 3 - 2) % 3
    // + 1 gives 3.
    cursor = Cursor{(cursor.frame + anim.NrFrames() - 2) % anim.NrFrames() + 1, 0, 0};
    apply();
    cursor.poly = anim.NrPolys() > 0 ? 1 : 0;
    apply();
}

void Editor::undo() {
    if (undone.empty()) {
        statusText = "nothing to undo";
        return;
    }
    // Pushed directly rather than through remember, which would clear the redo list being built.
    redoable.push_back(Snapshot{anim, cursor});
    anim = undone.back().anim;
    cursor = undone.back().cursor;
    undone.pop_back();
    edited("undone");
}

void Editor::redo() {
    if (redoable.empty()) {
        statusText = "nothing to redo";
        return;
    }
    // No depth check is needed: each redo puts back a place that an undo took from this stack.
    undone.push_back(Snapshot{anim, cursor});
    anim = redoable.back().anim;
    cursor = redoable.back().cursor;
    redoable.pop_back();
    edited("redone");
}

// Selects the frames one after another and stops at the first hit, then apply returns the
// selection to the cursor. Open or unfilled polys are passed over.
std::string Editor::firstConcaveFill() {
    std::string found;
    for (int k = 1; k <= anim.NrFrames() && found.empty(); ++k) {
        anim.SelectFrame(k);
        int i = 1;
        for (const PolyNode* n = anim.currentPoly()->start; n && found.empty(); n = n->next, ++i)
            if (n->Poly.Closed && n->Poly.Fill && !n->Poly.IsConvex())
                found = "poly " + std::to_string(i) + " of frame " + std::to_string(k);
    }
    apply();
    return found;
}

bool Editor::save(bool force) {
    if (!force) {
        const std::string concave = firstConcaveFill();
        if (!concave.empty()) {
            // Routes the next key to answer, where w calls save again with force.
            asking = Question::SaveConcave;
            statusText = concave + " is a fill that is not convex and draws wrongly: w saves "
                                   "anyway, any other key does not";
            return false;
        }
    }
    std::error_code error;
    const std::string backup = file + "~";
    if (std::filesystem::exists(file, error))
        std::filesystem::copy_file(file, backup, std::filesystem::copy_options::overwrite_existing,
                                   error);
    // Covers a failed existence test as well as a failed copy. Stopping here means the file is not
    // overwritten unless its old content was kept; a file that does not exist yet needs no backup.
    if (error) {
        statusText =
            "not saved: cannot keep the old file as " + backup + " (" + error.message() + ")";
        return false;
    }
    if (!anim.SaveTo(file)) {
        statusText = "not saved: cannot write " + file;
        return false;
    }
    apply();
    modified = false;
    statusText = "saved " + file;
    return true;
}

Editor::Action Editor::answer(char c) {
    const Question q = asking;
    // Cleared before save is called, because save may open the concave question itself and that
    // must survive. In that case a quit with w does not quit: the next w saves and the editor
    // stays open.
    asking = Question::None;
    if (q == Question::Quit) {
        if (c == 'q' || c == 27)
            return Action::Quit;
        if (c == 'w')
            return save(false) ? Action::Quit : Action::None;
    } else if (q == Question::SaveConcave && c == 'w') {
        save(true);
        return Action::None;
    }
    statusText = "carry on";
    return Action::None;
}

Editor::Action Editor::key(char c, const TypePoint& pointer) {
    if (asking != Question::None)
        return answer(c);
    // Playing stops before the edit, which then works on the frame that playing had reached.
    if (c != ' ')
        isPlaying = false;
    switch (c) {
    case 'i':
        insertVertex();
        break;
    case 'x':
    case 127:
    case 8:
        deleteVertex();
        break;
    case 'a':
        appendVertex(pointer);
        break;
    case 'n':
        newPoly();
        break;
    case '.':
        nextPoly();
        break;
    case ',':
        previousPoly();
        break;
    case 'c':
        toggleClosed();
        break;
    case 'f':
        toggleFill();
        break;
    case 's':
        toggleSmoothing();
        break;
    case 't':
        stepAlpha();
        break;
    case 'F':
        addFrame();
        break;
    case 'D':
        duplicateFrame();
        break;
    case 'X':
        deleteFrame();
        break;
    case '+':
    case '=':
        changeDuration(1);
        break;
    case '-':
        changeDuration(-1);
        break;
    case '>':
    case ']':
        nextFrame();
        break;
    case '<':
    case '[':
        previousFrame();
        break;
    case ' ':
        isPlaying = !isPlaying;
        if (!isPlaying)
            apply();
        statusText = isPlaying ? "playing at 25 ticks a second" : "stopped";
        break;
    case 'z':
    // Control characters of ASCII: 26 is Ctrl-Z, and 25 below is Ctrl-Y.
    case 26:
        undo();
        break;
    case 'y':
    case 25:
        redo();
        break;
    case 'g':
        snap = !snap;
        statusText = snap ? "snapping to the grid" : "not snapping";
        break;
    case 'b':
        cellShown = !cellShown;
        break;
    case 'h':
    case '?':
        help = !help;
        break;
    case 'w':
        save(false);
        break;
    case 'q':
    case 27:
        if (!modified)
            return Action::Quit;
        asking = Question::Quit;
        statusText = "unsaved changes: w saves and quits, q quits without saving, any other key "
                     "goes back";
        break;
    default:
        if (c >= '1' && c <= '9')
            setColour(c - '1');
        break;
    }
    return Action::None;
}

} // namespace wobedit
