// The placement of polys, poly lists and animations as bytes: what moving a
// picture changes, so that a program can save its world and put it back
// exactly (a moved picture's vertices carry the rounding of every move that
// brought them there, and the boxes of later ticks follow from them). The
// cached box and centroid are not saved: they are always what the vertices
// give, taken again after every move. Bytes are laid out in the machine's own order: a placement is
// put back into the same program that saved it, never sent elsewhere.
#include "MacWOB/poly/poly_internal.h"

#include <cstdint>
#include <cstring>

namespace {

template <typename T> void put(std::vector<unsigned char>& bytes, const T& value) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
}

template <typename T> bool take(const unsigned char*& from, const unsigned char* end, T& value) {
    if (static_cast<size_t>(end - from) < sizeof value)
        return false;
    memcpy(&value, from, sizeof value);
    from += sizeof value;
    return true;
}

} // namespace

void TypePoly::SavePlacement(std::vector<unsigned char>& bytes) const {
    put(bytes, int32_t(mNrVertices));
    const PointNode* n = start;
    for (int k = 0; k < mNrVertices; ++k, n = n->next)
        put(bytes, n->P);
}

bool TypePoly::RestorePlacement(const unsigned char*& from, const unsigned char* limit) {
    int32_t count = 0;
    const unsigned char* at = from;
    const size_t size = sizeof(TypePoint) * size_t(mNrVertices);
    if (!take(at, limit, count) || count != mNrVertices || size_t(limit - at) < size)
        return false;
    PointNode* n = start;
    for (int k = 0; k < mNrVertices; ++k, n = n->next)
        take(at, limit, n->P);
    cachedBBDirty = cachedCentroidDirty = true;
    from = at;
    return true;
}

void TypePolyList::SavePlacement(std::vector<unsigned char>& bytes) const {
    put(bytes, int32_t(mNrPolys));
    for (const PolyNode* n = start; n != nullptr; n = n->next)
        n->Poly.SavePlacement(bytes);
}

bool TypePolyList::RestorePlacement(const unsigned char*& from, const unsigned char* limit) {
    int32_t count = 0;
    const unsigned char* at = from;
    if (!take(at, limit, count) || count != mNrPolys)
        return false;
    for (PolyNode* n = start; n != nullptr; n = n->next)
        if (!n->Poly.RestorePlacement(at, limit))
            return false;
    from = at;
    return true;
}

void TypePolyAnimation::SavePlacement(std::vector<unsigned char>& bytes) const {
    currentPoly(); // folds the time into one cycle, as any look at the frame may
    put(bytes, int32_t(currentTime));
    put(bytes, uint32_t(polyLists.size()));
    for (const auto& frame : polyLists)
        frame.first->SavePlacement(bytes);
}

bool TypePolyAnimation::RestorePlacement(const unsigned char*& from, const unsigned char* limit) {
    int32_t time = 0;
    uint32_t frames = 0;
    const unsigned char* at = from;
    if (!take(at, limit, time) || !take(at, limit, frames) || frames != polyLists.size())
        return false;
    for (auto& frame : polyLists)
        if (!frame.first->RestorePlacement(at, limit))
            return false;
    currentTime = time;
    from = at;
    return true;
}
