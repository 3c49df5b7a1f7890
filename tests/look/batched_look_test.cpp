// DrawPixelLayerAt and DisplayCopies against the calls they stand in for:
// one window draws the same scene the old way (DrawPixelsAt with a colour
// per point; CentreOn, a turn and Display for each copy of a picture) and
// the new way, and every pixel of the two must agree within blending's
// rounding. The scene holds particles of several colours and alphas at many
// sub-pixel places over black and over grey, a campaign enemy's frame as
// drawn (filled polys), the same frame as outlines, as smooth filled shapes
// with their outlines and as open lines, turned copies, and lines of text
// (DrawTextLineAt for DrawTextAt, DrawTextCentredAt and DrawTextLeftOf;
// DrawTextLinesAt for DrawTextAt wrapping a page), and rows of copies
// stamped from a texture (DisplayStampedCopies).
// Points drawn as squares or not at all, missing outlines or shifted colours
// all make the two differ.
#include "tests/support/gl_harness.h"

#include "MacWOB/core/internal.h"
#include "MacWOB/poly/poly_internal.h"
#include "MacWOB/render/render_local.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

const int size = wobtest::windowSize;

std::vector<unsigned char> readWindow() {
    std::vector<unsigned char> p(size * size * 4);
    glFinish();
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

struct Particles {
    std::vector<TypePoint> at;
    std::vector<long> colour;
};

// A lattice of particles 7 pixels apart at pseudo-random sub-pixel places,
// cycling through opaque and translucent colours (the lower half over a
// grey field), and a few lone ones elsewhere.
Particles particles() {
    const long colours[] = {0xFF0000FF, 0x00FF0080, 0x3080FF40, 0xFFFFFFC8, 0xFFC0200A, 0xE0E0E0FF};
    Particles p;
    srandom(7);
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 30; ++col) {
            const double fx = (random() % 1000) / 1000.0, fy = (random() % 1000) / 1000.0;
            p.at.push_back(TypePoint(20 + 7 * col + fx, 300 + 7 * row + fy));
            p.colour.push_back(colours[(row * 30 + col) % 6]);
        }
    // A few far apart, with empty stretches of the layer between them.
    const TypePoint lone[5] = {TypePoint(400.3, 30.7), TypePoint(470.9, 250.2),
                               TypePoint(300.5, 200.5), TypePoint(495.6, 495.4),
                               TypePoint(256, 15.25)};
    for (int i = 0; i < 5; ++i) {
        p.at.push_back(lone[i]);
        p.colour.push_back(colours[i]);
    }
    // Some at the window's edges, part of each footprint outside.
    const TypePoint edge[4] = {TypePoint(size - 0.2, 100.3), TypePoint(0.3, 150.6),
                               TypePoint(200.4, size - 0.1), TypePoint(100.7, 0.2)};
    for (int i = 0; i < 4; ++i) {
        p.at.push_back(edge[i]);
        p.colour.push_back(colours[5 - i]);
    }
    // A cluster of them on top of one another, which must blend in order.
    for (int i = 0; i < 12; ++i) {
        p.at.push_back(TypePoint(430 + 0.37 * (i % 4), 120 + 0.61 * (i / 4)));
        p.colour.push_back(colours[(i * 5) % 6]);
    }
    return p;
}

// The frames the scene shows: the campaign's Moth as drawn, and the same
// polys as outlines, as smooth filled shapes and as open lines.
std::vector<TypePolyList*> frames(TypePolyAnimation& moth) {
    std::vector<TypePolyList*> lists;
    const TypePolyList* frame = moth.currentPoly();
    for (int variant = 0; variant < 4; ++variant) {
        TypePolyList* list = new TypePolyList;
        for (const PolyNode* n = frame->start; n != nullptr; n = n->next) {
            TypePoly poly = n->Poly;
            if (variant == 1)
                poly.Fill = false;
            else if (variant == 2)
                poly.Smooth = true;
            else if (variant == 3)
                poly.Closed = poly.Fill = false;
            list->AppendPoly(poly);
        }
        lists.push_back(list);
    }
    return lists;
}

const TypePoint copyCentres[3] = {TypePoint(60, 120), TypePoint(150, 120), TypePoint(240, 130)};
const double copyAngles[3] = {0, 0.5, -2.0};

void drawScene(bool batched, const Particles& p, const std::vector<TypePolyList*>& lists) {
    EraseGraphics(BLACK);
    FillColor = RectangleColor = 0x606060FF;
    FillRectangle(0, 300, 512, 370);
    PolyColor = WHITE;
    for (size_t v = 0; v < lists.size(); ++v) {
        TypePoint centres[3];
        for (int k = 0; k < 3; ++k)
            centres[k] = copyCentres[k] + TypePoint(0, 45.0 * double(v));
        if (batched) {
            lists[v]->DisplayCopies(centres, copyAngles, 3);
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            TypePolyList copy(*lists[v]);
            copy.CentreOn(centres[k]);
            copy.TransformByMatrix(RotationMatrixAbout(centres[k], copyAngles[k]));
            copy.Display();
        }
    }
    // Rows of copies a whole number of pixels apart, at a sub-pixel place,
    // the first partly outside the window, one among them elsewhere.
    for (size_t v : {size_t(0), size_t(2)}) {
        TypePoint row[7];
        for (int k = 0; k < 7; ++k)
            row[k] = TypePoint(k == 4 ? 300.15 : -9.6 + 72 * k, 40.35 + 45.0 * double(v / 2));
        if (batched) {
            lists[v]->DisplayStampedCopies(row, 7);
            continue;
        }
        for (const TypePoint& centre : row) {
            TypePolyList copy(*lists[v]);
            copy.CentreOn(centre);
            copy.Display();
        }
    }
    std::vector<TypePoint> at = p.at;
    std::vector<long> colour = p.colour;
    if (batched)
        DrawPixelLayerAt(at.data(), colour.data(), unsigned(at.size()));
    else
        DrawPixelsAt(at.data(), colour.data(), unsigned(at.size()));
    TextColor = 0xFFFF00C0;
    MyTextSize = 20;
    if (batched) {
        DrawTextLineAt(TypePoint(20, 470), "Wave 12: the blizzard", 0);
        DrawTextLineAt(TypePoint(256, 440), "D E M O   M O D E", 0.5);
        DrawTextLineAt(TypePoint(500, 410), "Player 2\tScore", 1);
    } else {
        DrawTextAt(TypePoint(20, 470), "Wave 12: the blizzard", 0);
        DrawTextCentredAt(TypePoint(256, 440), "D E M O   M O D E");
        DrawTextLeftOf(TypePoint(500, 410), "Player 2\tScore");
    }
    // Wrapped inside a word, after spaces and at a newline.
    MyTextSize = 12;
    const char* page = "Hold the line above Ithra's colony of miners.\nSpace to go on";
    if (batched)
        DrawTextLinesAt(TypePoint(290, 250), page, 190);
    else
        DrawTextAt(TypePoint(290, 250), page, 190);
}

class BatchedLook : public wobtest::GLFixture {};

TEST_F(BatchedLook, SceneMatchesTheOneByOneCalls) {
    DefineUserCoordinates(0, 0, size, size);
    ASSERT_EQ(0, chdir(ZELVANE_ROOT "/Data/Graphics"));
    TypePolyAnimation moth;
    ASSERT_TRUE(moth.LoadFrom("Moth.pla"));
    std::vector<TypePolyList*> lists = frames(moth);
    const Particles p = particles();

    drawScene(false, p, lists);
    const std::vector<unsigned char> old = readWindow();

    // The reference holds what is compared: every particle's own pixel
    // differs from what lies under it, and the outlined copies are white.
    for (size_t i = 0; i < p.at.size(); ++i) {
        const int x = int(p.at[i].x), y = int(p.at[i].y);
        const int under = y >= 300 && y < 370 ? 0x60 : 0;
        const unsigned char* c = &old[4 * (y * size + x)];
        EXPECT_TRUE(c[0] != under || c[1] != under || c[2] != under) << "particle " << i;
    }
    int whitish = 0; // the outlines' pixels, blended by smoothing, below the particles
    for (int i = 0; i < 290 * size; ++i) {
        const unsigned char* c = &old[4 * i];
        whitish += std::min({c[0], c[1], c[2]}) >= 100 &&
                   std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) < 24;
    }
    EXPECT_LT(1000, whitish);

    // Textures as tall as the renderer allows, and so small that the
    // particles go over the frame in many goes. The text lines, the same
    // each time, are drawn directly the first time, drawn into their
    // textures and laid from them the second, laid from them the third.
    for (int textureRows : {0, 8, 0}) {
        SCOPED_TRACE(testing::Message() << "texture rows " << textureRows);
        SetPixelLayerTextureLimit(textureRows);
        // A layer of the frame before, among the particles: erased with that
        // frame, it must leave nothing in the next layer.
        std::vector<TypePoint> before = p.at;
        std::vector<long> beforeColours(before.size(), 0x00FFFFFF);
        for (TypePoint& point : before)
            point += TypePoint(3.5, 2.5);
        DrawPixelLayerAt(before.data(), beforeColours.data(), unsigned(before.size()));
        const unsigned long stampsBefore = stampedCopiesLaid();
        drawScene(true, p, lists);
        const std::vector<unsigned char> batched = readWindow();
        // Five of each row's seven from the texture: not the one partly
        // outside the window, nor the one elsewhere.
        EXPECT_EQ(10u, stampedCopiesLaid() - stampsBefore);

        int differing = 0, worst = 0, firstX = -1, firstY = -1;
        for (int i = 0; i < size * size; ++i)
            for (int ch = 0; ch < 3; ++ch) {
                const int d = std::abs(int(old[4 * i + ch]) - int(batched[4 * i + ch]));
                if (d > 2) {
                    if (differing == 0)
                        firstX = i % size, firstY = i / size;
                    ++differing;
                }
                worst = std::max(worst, d);
            }
        EXPECT_EQ(0, differing) << "worst difference " << worst << ", first at window pixel ("
                                << firstX << ", " << firstY << ") from the bottom";
    }
    SetPixelLayerTextureLimit(0);
    for (TypePolyList* list : lists)
        delete list;
}

// The pixels of two readings of the window that differ by more than
// blending's rounding.
int differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int differing = 0;
    for (int i = 0; i < size * size; ++i)
        for (int ch = 0; ch < 3; ++ch)
            differing += std::abs(int(a[4 * i + ch]) - int(b[4 * i + ch])) > 2;
    return differing;
}

// Copies snapped to quarter pixels and laid from sheets look as the copies
// drawn one by one at the snapped centres: a campaign shot's frame unturned
// and turned over, with one copy partly outside the window and one of a
// turn no other copy shares (both drawn directly), and outlines turned. A
// changed picture or outline colour is drawn anew, not laid from the sheet
// of the old one.
TEST_F(BatchedLook, SnappedCopiesMatchTheCopiesAtTheirSnappedCentres) {
    DefineUserCoordinates(0, 0, size, size);
    ASSERT_EQ(0, chdir(ZELVANE_ROOT "/Data/Graphics"));
    TypePolyAnimation drop, moth;
    ASSERT_TRUE(drop.LoadFrom("Plasma Drop.pla"));
    ASSERT_TRUE(moth.LoadFrom("Moth.pla"));
    TypePolyList shot;
    for (const PolyNode* n = drop.currentPoly()->start; n != nullptr; n = n->next) {
        TypePoly poly = n->Poly;
        shot.AppendPoly(poly);
    }
    std::vector<TypePolyList*> mothFrames = frames(moth);
    TypePolyList& outlines = *mothFrames[1];
    std::vector<TypePoint> shotCentres, mothCentres;
    std::vector<double> shotAngles, mothAngles;
    for (int k = 0; k < 6; ++k) {
        const double fx = 0.13 * k, fy = 0.31 * ((k * 5) % 6) / 2;
        shotCentres.push_back(TypePoint(k == 0 ? -3.4 : 30 + 80 * k + fx, 60 + fy));
        shotAngles.push_back(0);
        shotCentres.push_back(TypePoint(30 + 80 * k + fy, 160 + fx));
        shotAngles.push_back(k == 3 ? 0.3 : PI);
        mothCentres.push_back(TypePoint(40 + 80 * k + fy, 300 + fx));
        mothAngles.push_back(0.5);
    }
    auto snapped = [](const TypePoint& p) {
        return TypePoint(std::round(4 * p.x) / 4, std::round(4 * p.y) / 4);
    };
    auto oneByOne = [&](TypePolyList& list, const std::vector<TypePoint>& centres,
                        const std::vector<double>& angles) {
        for (size_t k = 0; k < centres.size(); ++k) {
            TypePolyList copy(list);
            copy.CentreOn(snapped(centres[k]));
            copy.TransformByMatrix(RotationMatrixAbout(snapped(centres[k]), angles[k]));
            copy.Display();
        }
    };
    PolyColor = WHITE;
    for (const char* change : {"none", "a fill colour of the shot", "the outline colour"}) {
        SCOPED_TRACE(testing::Message() << "changed: " << change);
        if (change[0] == 'a')
            shot.start->Poly.FillColour = 0x20FF40FF;
        else if (change[0] == 't')
            PolyColor = 0xFF6000FF;
        EraseGraphics(BLACK);
        oneByOne(shot, shotCentres, shotAngles);
        oneByOne(outlines, mothCentres, mothAngles);
        const std::vector<unsigned char> old = readWindow();
        EraseGraphics(BLACK);
        const unsigned long before = stampedCopiesLaid();
        shot.DisplaySnappedCopies(shotCentres.data(), shotAngles.data(), 12);
        outlines.DisplaySnappedCopies(mothCentres.data(), mothAngles.data(), 6);
        EXPECT_EQ(16u, stampedCopiesLaid() - before);
        EXPECT_EQ(0, differingPixels(old, readWindow()));
    }
    PolyColor = BLACK;
    for (TypePolyList* list : mothFrames)
        delete list;
}

// A row of stamped copies laid again, as a grid is frame after frame, is
// laid from what it shows now: after a change of a fill colour, of the
// outline colour, of a quarter pixel in its place, or none, it looks as the
// copies drawn one by one.
TEST_F(BatchedLook, StampsLaidAgainShowTheirPictureNow) {
    DefineUserCoordinates(0, 0, size, size);
    ASSERT_EQ(0, chdir(ZELVANE_ROOT "/Data/Graphics"));
    TypePolyAnimation moth;
    ASSERT_TRUE(moth.LoadFrom("Moth.pla"));
    TypePolyList picture; // of straight polys, which the stamps tell apart
    for (const PolyNode* n = moth.currentPoly()->start; n != nullptr; n = n->next) {
        TypePoly poly = n->Poly;
        poly.Smooth = false;
        picture.AppendPoly(poly);
    }
    std::vector<TypePoint> row;
    for (int k = 0; k < 6; ++k)
        row.push_back(TypePoint(40.3 + 72 * k, 200.6));
    PolyColor = WHITE;
    for (const char* change : {"none", "a fill colour", "the outline colour", "the place"}) {
        SCOPED_TRACE(testing::Message() << "changed: " << change);
        if (change[0] == 'a')
            for (PolyNode* n = picture.start; n != nullptr; n = n->next)
                n->Poly.FillColour = 0x20FF40FF;
        else if (change[4] == 'o')
            PolyColor = 0xFF6000FF;
        else if (change[4] == 'p')
            for (TypePoint& centre : row)
                centre += TypePoint(0.25, 0.25);
        EraseGraphics(BLACK);
        for (const TypePoint& centre : row) {
            TypePolyList copy(picture);
            copy.CentreOn(centre);
            copy.Display();
        }
        const std::vector<unsigned char> old = readWindow();
        EraseGraphics(BLACK);
        const unsigned long before = stampedCopiesLaid();
        picture.DisplayStampedCopies(row.data(), int(row.size()));
        EXPECT_EQ(6u, stampedCopiesLaid() - before);
        EXPECT_EQ(0, differingPixels(old, readWindow()));
    }
    PolyColor = BLACK;
}

// A texture that one phase of a row lays from is not drawn into for another
// phase of the same row: a row of two phases whose first phase holds what a
// row laid sixteen drawings before did (its texture taken again in turn)
// still looks as its copies drawn one by one.
TEST_F(BatchedLook, StampsOfARowKeepTheirTextures) {
    DefineUserCoordinates(0, 0, size, size);
    ASSERT_EQ(0, chdir(ZELVANE_ROOT "/Data/Graphics"));
    TypePolyAnimation moth;
    ASSERT_TRUE(moth.LoadFrom("Moth.pla"));
    TypePolyList picture;
    for (const PolyNode* n = moth.currentPoly()->start; n != nullptr; n = n->next) {
        TypePoly poly = n->Poly;
        poly.Smooth = false;
        picture.AppendPoly(poly);
    }
    PolyColor = WHITE;
    auto row = [](double x, double apart, int copies) {
        std::vector<TypePoint> centres;
        for (int k = 0; k < copies; ++k)
            centres.push_back(TypePoint(x + apart * k, 333.7));
        return centres;
    };
    std::vector<TypePoint> first = row(40.3, 111, 3);
    picture.DisplayStampedCopies(first.data(), 3);
    for (int i = 1; i <= 15; ++i) {
        std::vector<TypePoint> other = row(40.3 + 0.01 * i, 111, 2);
        picture.DisplayStampedCopies(other.data(), 2);
    }
    std::vector<TypePoint> twoPhases = row(40.3, 55.5, 6);
    EraseGraphics(BLACK);
    for (const TypePoint& centre : twoPhases) {
        TypePolyList copy(picture);
        copy.CentreOn(centre);
        copy.Display();
    }
    const std::vector<unsigned char> old = readWindow();
    EraseGraphics(BLACK);
    const unsigned long before = stampedCopiesLaid();
    picture.DisplayStampedCopies(twoPhases.data(), 6);
    EXPECT_EQ(6u, stampedCopiesLaid() - before);
    EXPECT_EQ(0, differingPixels(old, readWindow()));
    PolyColor = BLACK;
}

// A row whose copies lie half a pixel off the whole pixels of the first
// (a grid on a window of another size than the user rectangle's) is laid
// from two textures, one for each phase, and looks as the copies drawn one
// by one; with a third phase of a single copy, that one is drawn.
TEST_F(BatchedLook, StampsOfEachPhaseOfARow) {
    DefineUserCoordinates(0, 0, size, size);
    ASSERT_EQ(0, chdir(ZELVANE_ROOT "/Data/Graphics"));
    TypePolyAnimation moth;
    ASSERT_TRUE(moth.LoadFrom("Moth.pla"));
    std::vector<TypePoint> row;
    for (int k = 0; k < 8; ++k)
        row.push_back(TypePoint(40 + 55.5 * k, 200.3 + 60 * (k % 2)));
    row.push_back(TypePoint(300.2, 400.3));
    EraseGraphics(BLACK);
    for (const TypePoint& centre : row) {
        TypePolyList copy(*moth.currentPoly());
        copy.CentreOn(centre);
        copy.Display();
    }
    const std::vector<unsigned char> old = readWindow();
    EraseGraphics(BLACK);
    const unsigned long before = stampedCopiesLaid();
    moth.DisplayStampedCopies(row.data(), int(row.size()));
    EXPECT_EQ(8u, stampedCopiesLaid() - before);
    EXPECT_EQ(0, differingPixels(old, readWindow()));
}

// The library's textures stay within the cache's limits: more lines of
// text than the cache holds, the newest of them drawn again (and so laid
// from textures), leave as many entries as it may hold.
TEST_F(BatchedLook, TheTextureCacheKeepsItsLimits) {
    DefineUserCoordinates(0, 0, size, size);
    wobrender::TextureCache& cache = wobrender::textureCache();
    TextColor = 0xFFFF00C0;
    MyTextSize = 12;
    const int lines = WOBTextureCacheEntries + 50;
    auto line = [](int k) {
        DrawTextLineAt(TypePoint(10, 20 + k % 400), "line " + std::to_string(k), 0);
    };
    for (int k = 0; k < lines; ++k)
        line(k);
    for (int k = lines - 100; k < lines; ++k)
        line(k);
    EXPECT_EQ(size_t(WOBTextureCacheEntries), cache.entries());
    EXPECT_LE(cache.bytes(), size_t(WOBTextureCacheBytes));
    EXPECT_LT(0u, cache.bytes());
}

// Under another blend function a texture would not give the colours of
// drawing directly: the copies are all drawn directly.
TEST_F(BatchedLook, StampsOnlyUnderTheLibrarysBlendFunction) {
    DefineUserCoordinates(0, 0, size, size);
    ASSERT_EQ(0, chdir(ZELVANE_ROOT "/Data/Graphics"));
    TypePolyAnimation moth;
    ASSERT_TRUE(moth.LoadFrom("Moth.pla"));
    const TypePoint row[3] = {TypePoint(100.5, 100.25), TypePoint(172.5, 100.25),
                              TypePoint(244.5, 100.25)};
    const unsigned long before = stampedCopiesLaid();
    glBlendFunc(GL_ONE, GL_ZERO);
    moth.DisplayStampedCopies(row, 3);
    EXPECT_EQ(before, stampedCopiesLaid());
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    moth.DisplayStampedCopies(row, 3);
    EXPECT_EQ(before + 3, stampedCopiesLaid());
}

} // namespace
