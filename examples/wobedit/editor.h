// The editing model of wobedit, below the window: an animation file, a
// cursor (frame, poly, vertex), undo and redo, the palette, and the key
// map, all without drawing, so that tests drive it exactly as the window's
// callbacks do. Depends on WOB's animation, list and poly operations only.
//
// Numbers of frames, polys and vertices count from 1, as in WOB; 0 is none.
// Every edit keeps a copy of the whole animation for undo (files of a few
// thousand vertices cost nothing to copy).

#ifndef EXAMPLES_WOBEDIT_EDITOR_H
#define EXAMPLES_WOBEDIT_EDITOR_H

#include "WOB.h"

#include <string>
#include <vector>

namespace wobedit {

// The fill colours keys 1 to 9 give (opaque; key t steps the alpha).
extern const long palette[9];

class Editor {
  public:
    // What a key asks of the program around the model.
    enum class Action { None, Quit };

    // Opens the file: what could be read (the library's message, if any, is
    // on standard error and summed up in the status); a file that does not
    // exist is a new animation of one empty frame.
    explicit Editor(const std::string& path);

    Action key(char c, const TypePoint& pointer);
    void press(const TypePoint& p); // selects the nearest vertex, starts a drag
    void drag(const TypePoint& p);  // moves the selected vertex (snapped when snapping)
    void release();
    bool tick(); // while playing: one tick of 0.04 s; true when the frame changed

    // Edits, as the keys give them.
    void insertVertex();            // after the selected one, halfway to the next
    void deleteVertex();            // the selected one
    void appendVertex(TypePoint p); // to the current poly (a new one when there is none)
    void newPoly();                 // closed and filled in the current colour
    void nextPoly();
    void previousPoly();
    void toggleClosed();
    void toggleFill();
    void toggleSmoothing();
    void setColour(int paletteIndex); // 0..8
    void stepAlpha();                 // 255, 191, 127, 63, then 255 again
    void addFrame();                  // empty, after the current one
    void duplicateFrame();
    void deleteFrame(); // the last frame is emptied rather than removed
    void changeDuration(int by);
    void nextFrame();
    void previousFrame();
    void undo();
    void redo();
    // Saves, keeping the file as it was as "FILE~". Unless forced, a fill
    // that is not convex stops the save with a question (the next w saves).
    bool save(bool force);

    // Reading the state.
    TypePolyAnimation& animation() { return anim; }
    int frame() const { return cursor.frame; }
    int poly() const { return cursor.poly; }
    int vertex() const { return cursor.vertex; }
    bool dirty() const { return modified; }
    bool playing() const { return isPlaying; }
    bool snapping() const { return snap; }
    bool showingHelp() const { return help; }
    bool showingCell() const { return cellShown; }
    long colour() const { return currentColour; }
    const std::string& status() const { return statusText; }
    const std::string& path() const { return file; }
    // Where the first fill that is not convex is, "" when every fill is.
    std::string firstConcaveFill();

    double gridStep = 1;                  // user units between grid lines and snap positions
    double cellWidth = 0, cellHeight = 0; // a level's cell, 0 when not given

  private:
    struct Cursor {
        int frame = 1, poly = 0, vertex = 0;
    };
    struct Snapshot {
        TypePolyAnimation anim;
        Cursor cursor;
    };
    enum class Question { None, Quit, SaveConcave };

    TypePolyAnimation anim;
    Cursor cursor;
    std::vector<Snapshot> undone, redoable;
    std::string file, statusText;
    bool modified = false, isPlaying = false, snap = true, help = true, cellShown = true;
    bool dragging = false, dragMoved = false;
    long currentColour;
    Question asking = Question::None;

    void apply();    // the cursor onto the animation's selections
    void remember(); // a snapshot for undo, before an edit
    void edited(const std::string& what);
    TypePoint snapped(TypePoint p) const;
    TypePolyList& list() { return *anim.currentPoly(); }
    void toggle(bool (TypePolyAnimation::*flag)(), const char* on, const char* off);
    void colourPoly(const std::string& what); // the current colour onto the current poly
    Action answer(char c);
};

} // namespace wobedit

#endif
