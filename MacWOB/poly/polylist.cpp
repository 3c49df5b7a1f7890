// TypePolyList: building, copying, the editing interface aimed at the
// current poly, drawing and the whole-picture geometry. The text format is
// in polylist_io.cpp.
//
// Depends on TypePoly, TranslationMatrix and DrawMarkerAt. The geometry
// queries walk the list once and allocate nothing: the game asks
// boundingBoxAtPoint for every collision test of every tick.
#include "MacWOB/poly/poly_internal.h"

// Keeps polys in a singly linked list with a tail pointer for quick appending and a cursor,
// current, that the editing calls act on. Appending a poly makes it current, so a caller builds a
// picture by adding a poly and then its vertices. Calls that take a poly number find their node
// through polyAt, counting from 1. In an empty list start, end and current are all null; otherwise
// all three are set, and mNrPolys must match the chain. With no current poly, setters do nothing
// and getters return a neutral value.
TypePolyList::TypePolyList() : mNrPolys(0), end(nullptr), current(nullptr), start(nullptr) {}

TypePolyList::TypePolyList(const std::string& name) : TypePolyList() {
    LoadFrom(name);
}

// The source is not const because the assignment moves its current pointer.
TypePolyList::TypePolyList(TypePolyList& source) : TypePolyList() {
    *this = source;
}

// Rebuilds the list poly by poly. Four attributes and the vertex positions are taken over; the
// vertex selection of the source is not.
TypePolyList& TypePolyList::operator=(TypePolyList& source) {
    // Without this test, DeleteAll would free the very nodes the loop is about to read.
    if (this == &source)
        return *this;
    DeleteAll();
    for (const PolyNode* n = source.start; n != nullptr; n = n->next) {
        const TypePoly& p = n->Poly;
        AppendNewPoly(p.Closed, p.Fill, p.FillColour, p.Smooth);
        const PointNode* v = p.start;
        // Vertices are linked in a ring, so the count has to end this walk; a test for null would
        // not.
        for (int k = 0; k < p.NrVertices(); ++k, v = v->next)
            current->Poly.AppendVertex(v->P);
    }
    // The copy visits every poly of the source in turn, and leaves it at the last.
    if (source.end != nullptr)
        source.current = source.end;
    return *this;
}

TypePolyList::~TypePolyList() {
    DeleteAll();
}

void TypePolyList::DeleteAll() {
    PolyNode* n = start;
    while (n != nullptr) {
        // The link must be read before delete frees the node holding it.
        PolyNode* next = n->next;
        delete n;
        n = next;
    }
    mNrPolys = 0;
    start = end = current = nullptr;
}

// Appends a node already holding its poly and makes it current.
static void link(PolyNode*& start, PolyNode*& end, PolyNode*& current, int& count, PolyNode* node) {
    // A null end marks the empty list, which is why DeleteAll must reset it. The node's own next
    // has to be null already, since it becomes the tail.
    if (end == nullptr)
        start = node;
    else
        end->next = node;
    end = current = node;
    ++count;
}

void TypePolyList::AppendNewPoly() {
    link(start, end, current, mNrPolys, new PolyNode);
}

// Stores the flags exactly as given, without the coupling of Closed and Fill that SetClosed and
// SetFill apply, so operator= can reproduce any combination.
void TypePolyList::AppendNewPoly(bool closed, bool fill, long fillColour, bool smooth) {
    AppendNewPoly();
    TypePoly& p = current->Poly;
    p.Closed = closed;
    p.Fill = fill;
    p.FillColour = fillColour;
    p.Smooth = smooth;
}

void TypePolyList::AppendNewPoly(long fillColour) {
    AppendNewPoly();
    current->Poly.Fill = true;
    current->Poly.FillColour = fillColour;
}

void TypePolyList::AppendNewPoly(bool fill) {
    AppendNewPoly();
    current->Poly.Fill = fill;
}

void TypePolyList::AppendPoly(const TypePoly& p) {
    link(start, end, current, mNrPolys, new PolyNode{p, nullptr});
}

void TypePolyList::AppendVertex(const TypePoint& p) {
    // The first vertex given to an empty list starts a poly of its own.
    if (current == nullptr)
        AppendNewPoly();
    current->Poly.AppendVertex(p);
}

int TypePolyList::NrPolys() const {
    return mNrPolys;
}

// Poly i, 1 <= i <= count, or null.
static PolyNode* polyAt(PolyNode* start, int count, int i) {
    if (i < 1 || i > count)
        return nullptr;
    PolyNode* n = start;
    // Takes i - 1 steps from start, so i = 3 follows two links. Visiting all polys by number is
    // therefore quadratic.
    for (int k = 1; k < i; ++k)
        n = n->next;
    return n;
}

// A number out of range leaves the present choice as it was.
void TypePolyList::SelectPoly(int i) {
    if (PolyNode* n = polyAt(start, mNrPolys, i))
        current = n;
}

void TypePolyList::NextPoly() {
    if (current != nullptr && current->next != nullptr)
        current = current->next;
}

// Nodes have no back link, so the predecessor is searched from start. With A, B, C and current at
// C, the walk stops at B. At the first poly nothing matches and current stays.
void TypePolyList::PreviousPoly() {
    for (PolyNode* n = start; n != nullptr; n = n->next)
        if (n->next == current) {
            current = n;
            return;
        }
}

int TypePolyList::GetPolyNrVertices(int i) const {
    const PolyNode* n = polyAt(start, mNrPolys, i);
    return n ? n->Poly.NrVertices() : 0;
}

bool TypePolyList::GetPolyClosedFlag(int i) const {
    const PolyNode* n = polyAt(start, mNrPolys, i);
    return n && n->Poly.Closed;
}

bool TypePolyList::GetPolyFillFlag(int i) const {
    const PolyNode* n = polyAt(start, mNrPolys, i);
    return n && n->Poly.Fill;
}

bool TypePolyList::GetPolySmoothingFlag(int i) const {
    const PolyNode* n = polyAt(start, mNrPolys, i);
    return n && n->Poly.Smooth;
}

long TypePolyList::GetPolyFillColor(int i) const {
    const PolyNode* n = polyAt(start, mNrPolys, i);
    return n ? n->Poly.FillColour : BLACK;
}

bool TypePolyList::GetClosed() const {
    return current && current->Poly.Closed;
}
bool TypePolyList::GetFill() const {
    return current && current->Poly.Fill;
}
bool TypePolyList::GetSmoothing() const {
    return current && current->Poly.Smooth;
}

void TypePolyList::SetClosed(bool b) {
    if (current == nullptr)
        return;
    current->Poly.Closed = b;
    // Closing a poly also drops its fill, leaving an outline; FillColour is kept.
    if (b)
        current->Poly.Fill = false;
}

bool TypePolyList::ToggleClosed() {
    if (current == nullptr)
        return false;
    SetClosed(!current->Poly.Closed);
    return current->Poly.Closed;
}

void TypePolyList::SetFill(bool b) {
    if (current == nullptr)
        return;
    current->Poly.Fill = b;
    // A fill needs a closed poly: SaveToStream writes the fill letter and colour only when Closed
    // is set. Clearing the fill leaves the poly closed.
    if (b)
        current->Poly.Closed = true;
}

// Toggling an open, unfilled poly twice does not restore it: the first call fills and closes it,
// the second removes only the fill.
bool TypePolyList::ToggleFill() {
    SetFill(!GetFill());
    return GetFill();
}

void TypePolyList::SetFillColor(long c) {
    if (current == nullptr)
        return;
    current->Poly.Fill = current->Poly.Closed = true;
    current->Poly.FillColour = c;
}

void TypePolyList::SetSmoothing(bool b) {
    if (current != nullptr)
        current->Poly.Smooth = b;
}

bool TypePolyList::ToggleSmoothing() {
    if (current == nullptr)
        return false;
    current->Poly.Smooth = !current->Poly.Smooth;
    return current->Poly.Smooth;
}

// Vertex numbers start at 1, leaving 0 in iSelected to mean no selection.
void TypePolyList::SelectVertex(int k) {
    if (current != nullptr && k >= 1 && k <= current->Poly.NrVertices())
        current->Poly.iSelected = k;
}

int TypePolyList::SelectNearestVertex(const TypePoint& p) {
    if (current == nullptr)
        return 0;
    return current->Poly.iSelected = current->Poly.NearestVertexID(p);
}

void TypePolyList::ClearVertexSelection() {
    if (current != nullptr)
        current->Poly.iSelected = 0;
}

TypePoint TypePolyList::GetSelectedVertex() const {
    // This result looks the same as a selected vertex at the origin.
    if (current == nullptr || current->Poly.iSelected == 0)
        return TypePoint(0, 0);
    return current->Poly.Vertex(current->Poly.iSelected);
}

TypePoint TypePolyList::GetVertex(int k) const {
    if (current == nullptr || k < 1 || k > current->Poly.NrVertices())
        return TypePoint(0, 0);
    return current->Poly.Vertex(k);
}

void TypePolyList::MoveSelectedVertexTo(const TypePoint& p) {
    if (current != nullptr && current->Poly.iSelected != 0)
        current->Poly.ChangeVertex(current->Poly.iSelected, p);
}

void TypePolyList::InsertAfterSelectedVertex(const TypePoint& p) {
    if (current == nullptr || current->Poly.iSelected == 0)
        return;
    current->Poly.InsertVertexAfter(current->Poly.iSelected, p);
    // The selection ends here, so another insertion needs a new selection first.
    current->Poly.iSelected = 0;
}

void TypePolyList::DeleteSelectedVertex() {
    if (current != nullptr && current->Poly.iSelected != 0)
        current->Poly.DeleteVertex(current->Poly.iSelected);
}

void TypePolyList::Display() const {
    for (const PolyNode* n = start; n != nullptr; n = n->next)
        n->Poly.Display();
}

void TypePolyList::DrawAllPolys() const {
    Display();
}

void TypePolyList::DrawPoly(int i) const {
    if (const PolyNode* n = polyAt(start, mNrPolys, i))
        n->Poly.Display();
}

void TypePolyList::DrawMarkersAtCurrentPoly() const {
    if (current != nullptr)
        current->Poly.DrawAsPolymarker();
}

void TypePolyList::DrawMarkerAtSelectedVertex() const {
    if (current == nullptr)
        return;
    const TypePoint P = current->Poly.Vertex(current->Poly.iSelected);
    if (P.valid()) // no selection: a marker at no place at all
        DrawMarkerAt(P);
}

// Averages the poly centroids weighted by vertex count. Three vertices centred on (0, 0) and one
// at (4, 8) give sums 4 and 8 over 4, so (1, 2).
TypePoint TypePolyList::Centroid() const {
    int total = 0;
    double sx = 0, sy = 0;
    for (const PolyNode* n = start; n != nullptr; n = n->next) {
        const int count = n->Poly.NrVertices();
        if (count == 0)
            continue; // its centroid is invalid, and it weighs nothing
        const TypePoint c = n->Poly.Centroid();
        total += count;
        sx += count * c.x;
        sy += count * c.y;
    }
    // Without vertices there is no centre, and the division below would be by zero.
    if (total <= 0)
        return TypePoint();
    return TypePoint(sx / total, sy / total);
}

static bool fullyValid(const TypePoint& UL, const TypePoint& LR) {
    return UL.valid() && LR.valid();
}

// The first loop finds a poly with a valid box to start from, the second widens it. Y grows
// upwards: UL (0, 5), LR (4, 0) joined with UL (2, 7), LR (6, 1) gives UL (0, 7), LR (6, 0).
void TypePolyList::boundingBox(TypePoint& UL, TypePoint& LR) const {
    UL.invalidate();
    LR.invalidate();
    const PolyNode* n = start;
    for (; n != nullptr; n = n->next) {
        n->Poly.boundingBox(UL, LR);
        if (fullyValid(UL, LR))
            break;
    }
    if (n == nullptr)
        return;
    for (n = n->next; n != nullptr; n = n->next) {
        TypePoint ul, lr;
        n->Poly.boundingBox(ul, lr);
        // An invalid corner must not enter the minimum and maximum.
        if (!fullyValid(ul, lr))
            continue;
        UL.x = Min(UL.x, ul.x);
        UL.y = Max(UL.y, ul.y);
        LR.x = Max(LR.x, lr.x);
        LR.y = Min(LR.y, lr.y);
    }
}

void TypePolyList::boundingBoxAtPoint(const TypePoint& P, TypePoint& UL, TypePoint& LR) const {
    // The shift that would bring the centroid to P. The box is moved by it while the polys stay
    // put: centroid (10, 10) and P (15, 12) shift both corners by (5, 2).
    const TypePoint d = P - Centroid();
    boundingBox(UL, LR);
    UL += d;
    LR += d;
}

void TypePolyList::CentreOn(const TypePoint& target) {
    const TypePoint Cent = Centroid();
    // An invalid point on either side would give a meaningless shift and spoil every vertex.
    if (!Cent.valid() || !target.valid())
        return;
    TransformByMatrix(TranslationMatrix(target.x - Cent.x, target.y - Cent.y));
}

// Changes the stored polys themselves, so successive calls add up.
void TypePolyList::TransformByMatrix(const TypeMatrix& m) {
    for (PolyNode* n = start; n != nullptr; n = n->next)
        n->Poly.TransformByMatrix(m);
}
