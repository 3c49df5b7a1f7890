// Triangulation of a simple counter-clockwise polygon: a fan when every
// corner is convex, ear clipping otherwise.
//
// Depends on TriangleOrientation and PointInTriangle of the geometry queries.
// Ear clipping costs O(n^3) at worst. A polygon that is not simple and
// counter-clockwise may have no ear left; the clipping then stops after one
// full round of candidates without an ear and returns what it has found.
#include "MacWOB/poly/poly_internal.h"

#include <vector>

void TriangulatePolygon(int n, TypePoint* pts, int& count, TypePointTriple*& triangles) {
    count = 0;
    if (n < 3)
        return;
    if (n == 3) {
        triangles = new TypePointTriple[1];
        triangles[0] = TypePointTriple(pts[0], pts[1], pts[2]);
        count = 1;
        return;
    }
    bool convex = true;
    for (int i = 0; i < n && convex; ++i)
        convex = TriangleOrientation(pts[i], pts[(i + 1) % n], pts[(i + 2) % n]) == 1;
    triangles = new TypePointTriple[n - 2];
    if (convex) {
        for (int k = 0; k < n - 2; ++k)
            triangles[k] = TypePointTriple(pts[0], pts[k + 1], pts[k + 2]);
        count = n - 2;
        return;
    }

    // The remaining corners, as indices into pts; a, b, c are positions in
    // this list, consecutive up to wrapping.
    std::vector<int> index(n);
    for (int i = 0; i < n; ++i)
        index[i] = i;
    int remaining = n;
    int a = 0, b = 1, c = 2;
    int failures = 0; // candidates tried since the last ear
    while (remaining > 2 && failures < remaining) {
        const TypePointTriple candidate(pts[index[a]], pts[index[b]], pts[index[c]]);
        bool ear = TriangleOrientation(candidate) > 0;
        for (int p = 0; p < remaining && ear; ++p)
            if (p != a && p != b && p != c && PointInTriangle(pts[index[p]], candidate))
                ear = false;
        if (ear) {
            triangles[count++] = candidate;
            index.erase(index.begin() + b);
            --remaining;
            if (b < a)
                --a; // keep a on the same corner after the list closed up
            if (a + 1 < remaining) {
                b = a + 1;
                c = a + 2;
            } else {
                b = 0;
                c = 1;
            }
            if (c >= remaining)
                c = 0;
            failures = 0;
        } else {
            a = b;
            b = c;
            c = (c + 1 < remaining) ? c + 1 : 0;
            ++failures;
        }
    }
}
