// TypePolyAnimation: frames of polygon lists with durations in ticks, the
// choice of the current frame, the animation file, and the list operations
// forwarded to the current frame.
//
// Depends on TypePolyList for the frames and their text form. The current
// frame is a function of currentTime and the durations alone; currentPoly
// folds currentTime back into one cycle, which is why it may change it.
#include "MacWOB/poly/poly_internal.h"
#include "platform/files/files.h"

#include <cstdio>
#include <fstream>

// Keeps an animation as a row of heap-allocated poly lists, each paired with its duration, and
// gives out one of them at a time. The animation owns the lists through raw pointers, so copying
// clones them, moving hands them over, and whatever removes a frame must delete its list. Time is
// a single tick count that step advances and SelectFrame sets; currentPoly turns it into a frame,
// and the list operations further down go through currentPoly on each call. Frame numbers run from
// 1, with 0 for no frame.
TypePolyAnimation::TypePolyAnimation() : currentTime(0) {}

// Starts with no frames, so the assignment finds nothing of its own to free and only clones.
TypePolyAnimation::TypePolyAnimation(const TypePolyAnimation& source) : currentTime(0) {
    *this = source;
}

TypePolyAnimation::TypePolyAnimation(TypePolyAnimation&& source) noexcept
    : polyLists(std::move(source.polyLists)), currentTime(source.currentTime) {
    // The source's destructor deletes every list it still holds, so it must hold none once the
    // pointers have changed hands.
    source.polyLists.clear();
}

TypePolyAnimation& TypePolyAnimation::operator=(const TypePolyAnimation& source) {
    if (this == &source)
        return *this;
    // The clones are built aside before the old frames go: should an allocation throw, this
    // animation still has the frames it had.
    std::vector<std::pair<TypePolyList*, int>> copies;
    copies.reserve(source.polyLists.size());
    for (const auto& frame : source.polyLists) {
        TypePolyList* list = new TypePolyList;
        for (const PolyNode* n = frame.first->start; n != nullptr; n = n->next)
            list->AppendPoly(n->Poly);
        copies.emplace_back(list, frame.second);
    }
    for (auto& frame : polyLists)
        delete frame.first;
    // After the swap, copies holds the old pointers, already deleted; the vector drops them
    // without touching what they pointed to.
    polyLists.swap(copies);
    currentTime = source.currentTime;
    return *this;
}

TypePolyAnimation& TypePolyAnimation::operator=(TypePolyAnimation&& source) noexcept {
    // Without this test a self-move would delete the very frames it is about to keep.
    if (this == &source)
        return *this;
    // Moving the vector would drop the old pointers without freeing the lists, so they are deleted
    // first.
    for (auto& frame : polyLists)
        delete frame.first;
    polyLists = std::move(source.polyLists);
    source.polyLists.clear();
    currentTime = source.currentTime;
    return *this;
}

TypePolyAnimation::~TypePolyAnimation() {
    for (auto& frame : polyLists)
        delete frame.first;
}

// The count is not wrapped here; the next currentPoly that finds it past the end of the cycle
// folds it back.
void TypePolyAnimation::step() {
    ++currentTime;
}

// Returns a list the animation still owns, or null with no frames. With durations 3 and 2, times 0
// to 2 give the first frame and 3 to 4 the second; time 13 is past the total of 5, folds to 3 and
// gives the second.
TypePolyList* TypePolyAnimation::currentPoly() const {
    if (polyLists.empty())
        return nullptr;
    long long total = 0; // durations of hand-built frames may be anything
    for (const auto& frame : polyLists) {
        total += frame.second;
        if (currentTime < total)
            return frame.first;
    }
    // A total of 0 would also make the remainder below divide by zero.
    if (total <= 0) {
        // No cycle to fold into: the first frame, from the start.
        currentTime = 0;
        return polyLists.front().first;
    }
    // Taking whole cycles off until currentTime falls within one.
    currentTime = static_cast<int>(currentTime % total);
    long long sum = 0;
    for (const auto& frame : polyLists) {
        sum += frame.second;
        if (currentTime < sum)
            return frame.first;
    }
    return polyLists.back().first; // not reached: the last sum is total
}

int TypePolyAnimation::NrFrames() const {
    return static_cast<int>(polyLists.size());
}

// Finds the frame by the address of its list, which is unique to it. With no frames the loop does
// not run and the result is 0.
int TypePolyAnimation::CurrentFrame() const {
    const TypePolyList* current = currentPoly();
    for (size_t k = 0; k < polyLists.size(); ++k)
        if (polyLists[k].first == current)
            return static_cast<int>(k) + 1;
    return 0;
}

// Puts the time at the first tick of frame k, the sum of the durations before it: with 3, 2 and 4,
// frame 3 starts at 5. A number out of range leaves the time alone.
void TypePolyAnimation::SelectFrame(int k) {
    if (k < 1 || k > NrFrames())
        return;
    int start = 0;
    for (int i = 0; i < k - 1; ++i)
        start += polyLists[i].second;
    currentTime = start;
}

int TypePolyAnimation::GetFrameDuration(int k) const {
    return k >= 1 && k <= NrFrames() ? polyLists[k - 1].second : 0;
}

// The time stays as it is, so the current frame may change: with durations 3 and 2 at time 3, the
// second frame shows; set the first to 4 and time 3 falls in the first.
void TypePolyAnimation::SetFrameDuration(int k, int ticks) {
    if (k < 1 || k > NrFrames() || ticks < 1)
        return;
    polyLists[k - 1].second = ticks;
}

// Stores a clone, so the caller keeps its own list. With k = 0 the new frame goes first, with k =
// NrFrames() last, and it becomes the current one.
void TypePolyAnimation::InsertFrameAfter(int k, const TypePolyList& frame, int ticks) {
    if (k < 0 || k > NrFrames() || ticks < 1)
        return;
    TypePolyList* list = new TypePolyList;
    for (const PolyNode* n = frame.start; n != nullptr; n = n->next)
        list->AppendPoly(n->Poly);
    polyLists.insert(polyLists.begin() + k, std::make_pair(list, ticks));
    SelectFrame(k + 1);
}

void TypePolyAnimation::DeleteFrame(int k) {
    if (k < 1 || k > NrFrames())
        return;
    // Erasing the entry drops only the pointer, so the list has to be deleted before it.
    delete polyLists[k - 1].first;
    polyLists.erase(polyLists.begin() + (k - 1));
    // The follower has now taken number k; when the last frame went, the new last one is selected.
    // Deleting frame 3 of 3 selects frame 2.
    SelectFrame(k <= NrFrames() ? k : NrFrames());
    // SelectFrame refuses 0 and leaves the time alone, so an emptied animation is set back here.
    if (polyLists.empty())
        currentTime = 0;
}

// Writes the number of frames and a blank line, then each duration on its own line followed by the
// list's text, the order in which LoadFrom reads them.
bool TypePolyAnimation::SaveTo(const std::string& name) const {
    std::ofstream out(name);
    if (!out)
        return false;
    out << polyLists.size() << "\n\n";
    for (const auto& frame : polyLists) {
        out << frame.second << '\n';
        if (!frame.first->SaveToStream(out))
            return false;
    }
    // Closing flushes what is still buffered, so a write that fails only then is seen by the test
    // after it.
    out.close();
    return !out.fail();
}

// Frames are added after those already held, and the time is not changed. On a failure, the frames
// read before it stay.
bool TypePolyAnimation::LoadFrom(const std::string& name) {
    // A FIFO or a device would block the read, or never end.
    std::ifstream in;
    const std::string why = wobplatform::OpenRegularFile(in, name);
    if (!in) {
        std::fprintf(stderr, "TypePolyAnimation::LoadFrom(\"%s\") - Unable to open file.%s\n",
                     wobplatform::EscapedText(name).c_str(), why.c_str());
        return false;
    }
    auto incomplete = [&name]() {
        std::fprintf(stderr, "TypePolyAnimation::LoadFrom(\"%s\") - Unable to complete read.\n",
                     wobplatform::EscapedText(name).c_str());
        return false;
    };
    int count;
    if (!(in >> count))
        return incomplete();
    for (int k = 0; k < count; ++k) {
        int duration;
        if (!(in >> duration))
            return incomplete();
        // Durations from 1 up give each loaded frame at least one tick, as SetFrameDuration and
        // InsertFrameAfter also demand.
        if (duration < 1) {
            // The number in this message counts from 0, unlike the frame numbers the methods take.
            std::fprintf(stderr,
                         "TypePolyAnimation::LoadFrom(\"%s\") - Invalid duration for "
                         "TypePolyList #%d, %d.\n",
                         name.c_str(), k, duration);
            return false;
        }
        TypePolyList* list = new TypePolyList;
        if (!list->LoadFromStream(in)) { // false also once the input has ended
            // The list belongs to the animation only once it is in polyLists; until then it must
            // be freed here.
            delete list;
            return incomplete();
        }
        polyLists.emplace_back(list, duration);
    }
    return true;
}

// The list operations, on the current frame; with no frames, the empty result.

int TypePolyAnimation::NrPolys() const {
    // The frame is looked up anew on each call, so a step between two calls can send the second to
    // another frame.
    const TypePolyList* l = currentPoly();
    return l ? l->NrPolys() : 0;
}

// Only the list is told to empty itself; the frame and its duration stay, unlike with DeleteFrame.
void TypePolyAnimation::DeleteAll() {
    if (TypePolyList* l = currentPoly())
        l->DeleteAll();
}

void TypePolyAnimation::AppendPoly(const TypePoly& p) {
    if (TypePolyList* l = currentPoly())
        l->AppendPoly(p);
}

void TypePolyAnimation::AppendNewPoly() {
    if (TypePolyList* l = currentPoly())
        l->AppendNewPoly();
}

void TypePolyAnimation::AppendNewPoly(bool closed, bool fill, long fillColour, bool smooth) {
    if (TypePolyList* l = currentPoly())
        l->AppendNewPoly(closed, fill, fillColour, smooth);
}

// A plain int converts equally well to long and to bool, so a call must pass the exact type: 255L
// picks this overload, true the next one.
void TypePolyAnimation::AppendNewPoly(long fillColour) {
    if (TypePolyList* l = currentPoly())
        l->AppendNewPoly(fillColour);
}

void TypePolyAnimation::AppendNewPoly(bool fill) {
    if (TypePolyList* l = currentPoly())
        l->AppendNewPoly(fill);
}

void TypePolyAnimation::SelectPoly(int i) {
    if (TypePolyList* l = currentPoly())
        l->SelectPoly(i);
}

void TypePolyAnimation::PreviousPoly() {
    if (TypePolyList* l = currentPoly())
        l->PreviousPoly();
}

void TypePolyAnimation::NextPoly() {
    if (TypePolyList* l = currentPoly())
        l->NextPoly();
}

int TypePolyAnimation::GetPolyNrVertices(int i) const {
    const TypePolyList* l = currentPoly();
    return l ? l->GetPolyNrVertices(i) : 0;
}

void TypePolyAnimation::AppendVertex(const TypePoint& p) {
    if (TypePolyList* l = currentPoly())
        l->AppendVertex(p);
}

bool TypePolyAnimation::ToggleClosed() {
    TypePolyList* l = currentPoly();
    // The test of l comes first, so with no frames nothing is called and the result is false.
    return l && l->ToggleClosed();
}

void TypePolyAnimation::SetClosed(bool b) {
    if (TypePolyList* l = currentPoly())
        l->SetClosed(b);
}

bool TypePolyAnimation::GetClosed() const {
    const TypePolyList* l = currentPoly();
    return l && l->GetClosed();
}

bool TypePolyAnimation::GetPolyClosedFlag(int i) const {
    const TypePolyList* l = currentPoly();
    return l && l->GetPolyClosedFlag(i);
}

bool TypePolyAnimation::ToggleFill() {
    TypePolyList* l = currentPoly();
    return l && l->ToggleFill();
}

void TypePolyAnimation::SetFill(bool b) {
    if (TypePolyList* l = currentPoly())
        l->SetFill(b);
}

bool TypePolyAnimation::GetFill() const {
    const TypePolyList* l = currentPoly();
    return l && l->GetFill();
}

void TypePolyAnimation::SetFillColor(long c) {
    if (TypePolyList* l = currentPoly())
        l->SetFillColor(c);
}

bool TypePolyAnimation::GetPolyFillFlag(int i) const {
    const TypePolyList* l = currentPoly();
    return l && l->GetPolyFillFlag(i);
}

long TypePolyAnimation::GetPolyFillColor(int i) const {
    const TypePolyList* l = currentPoly();
    return l ? l->GetPolyFillColor(i) : 0;
}

bool TypePolyAnimation::ToggleSmoothing() {
    TypePolyList* l = currentPoly();
    return l && l->ToggleSmoothing();
}

void TypePolyAnimation::SetSmoothing(bool b) {
    if (TypePolyList* l = currentPoly())
        l->SetSmoothing(b);
}

bool TypePolyAnimation::GetSmoothing() const {
    const TypePolyList* l = currentPoly();
    return l && l->GetSmoothing();
}

bool TypePolyAnimation::GetPolySmoothingFlag(int i) const {
    const TypePolyList* l = currentPoly();
    return l && l->GetPolySmoothingFlag(i);
}

void TypePolyAnimation::DrawAllPolys() const {
    if (const TypePolyList* l = currentPoly())
        l->DrawAllPolys();
}

void TypePolyAnimation::DrawPoly(int i) const {
    if (const TypePolyList* l = currentPoly())
        l->DrawPoly(i);
}

void TypePolyAnimation::Display() const {
    if (const TypePolyList* l = currentPoly())
        l->Display();
}

void TypePolyAnimation::DrawMarkersAtCurrentPoly() const {
    if (const TypePolyList* l = currentPoly())
        l->DrawMarkersAtCurrentPoly();
}

void TypePolyAnimation::SelectVertex(int k) {
    if (TypePolyList* l = currentPoly())
        l->SelectVertex(k);
}

int TypePolyAnimation::SelectNearestVertex(const TypePoint& p) {
    TypePolyList* l = currentPoly();
    // Vertex numbers start at 1, so 0 cannot be mistaken for a vertex.
    return l ? l->SelectNearestVertex(p) : 0;
}

void TypePolyAnimation::DrawMarkerAtSelectedVertex() const {
    if (const TypePolyList* l = currentPoly())
        l->DrawMarkerAtSelectedVertex();
}

void TypePolyAnimation::InsertAfterSelectedVertex(const TypePoint& p) {
    if (TypePolyList* l = currentPoly())
        l->InsertAfterSelectedVertex(p);
}

TypePoint TypePolyAnimation::GetSelectedVertex() const {
    const TypePolyList* l = currentPoly();
    return l ? l->GetSelectedVertex() : TypePoint();
}

TypePoint TypePolyAnimation::GetVertex(int k) const {
    const TypePolyList* l = currentPoly();
    return l ? l->GetVertex(k) : TypePoint();
}

void TypePolyAnimation::MoveSelectedVertexTo(const TypePoint& p) {
    if (TypePolyList* l = currentPoly())
        l->MoveSelectedVertexTo(p);
}

void TypePolyAnimation::DeleteSelectedVertex() {
    if (TypePolyList* l = currentPoly())
        l->DeleteSelectedVertex();
}

void TypePolyAnimation::ClearVertexSelection() {
    if (TypePolyList* l = currentPoly())
        l->ClearVertexSelection();
}

TypePoint TypePolyAnimation::Centroid() const {
    const TypePolyList* l = currentPoly();
    return l ? l->Centroid() : TypePoint();
}

void TypePolyAnimation::boundingBox(TypePoint& UL, TypePoint& LR) const {
    if (const TypePolyList* l = currentPoly()) {
        l->boundingBox(UL, LR);
    } else {
        // Both corners are written even with no frames, so the caller is not left with old values;
        // TypePoly::boundingBox does likewise for a poly without vertices.
        UL.invalidate();
        LR.invalidate();
    }
}

void TypePolyAnimation::boundingBoxAtPoint(const TypePoint& P, TypePoint& UL, TypePoint& LR) const {
    if (const TypePolyList* l = currentPoly()) {
        l->boundingBoxAtPoint(P, UL, LR);
    } else {
        UL.invalidate();
        LR.invalidate();
    }
}

// Moves the current frame alone. To move the whole animation, each frame has to be made current in
// turn.
void TypePolyAnimation::CentreOn(const TypePoint& target) {
    if (TypePolyList* l = currentPoly())
        l->CentreOn(target);
}

// As with CentreOn, the other frames keep their vertices, which is why SavePlacement writes out
// every frame and not just the current one.
void TypePolyAnimation::TransformByMatrix(const TypeMatrix& m) {
    if (TypePolyList* l = currentPoly())
        l->TransformByMatrix(m);
}
