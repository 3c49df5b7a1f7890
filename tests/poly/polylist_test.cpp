// TypePolyList: editing through the current poly, whole-list geometry and
// the poly and poly-list text format (exact saved text, odd and broken
// records, files).
#include "MacWOB/WOB.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// EXPECT_TRUE and not ASSERT_TRUE, since a fatal assertion can't be used in a function that
// returns a value.
std::string textOf(const TypePolyList& list) {
    std::ostringstream out;
    EXPECT_TRUE(list.SaveToStream(out));
    return out.str();
}

// A file that can't be opened yields an empty string, so a comparison with the expected text fails
// instead of the read.
std::string fileText(const std::string& name) {
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& name, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is in the file when
    // the function returns.
    std::ofstream(name) << text;
}

std::string tempName(const char* leaf) {
    return ::testing::TempDir() + "poly_" + leaf;
}

// Adds to the current poly, counterclockwise from the lower left corner.
void addSquare(TypePolyList& list, double x0, double y0, double side) {
    list.AppendVertex(TypePoint(x0, y0));
    list.AppendVertex(TypePoint(x0 + side, y0));
    list.AppendVertex(TypePoint(x0 + side, y0 + side));
    list.AppendVertex(TypePoint(x0, y0 + side));
}

} // namespace

// --- the text format -------------------------------------------------------

TEST(PolyFormat, EveryFlagCombinationSavesAndReadsBack) {
    // One letter after the vertex count holds the flags: none for an open polyline, C open and
    // smooth, P closed, H closed and smooth, F closed and filled, S all three. Only F and S are
    // followed by a colour. An open poly has no letter for Fill, so that flag is lost in the file
    // and fillReadBack differs from fill.
    struct Case {
        bool closed, fill, smooth;
        long colour;
        const char* header; // the record's first line
        bool fillReadBack;
    } cases[] = {
        {false, false, false, 0, "3", false},
        {false, true, false, RED, "3", false}, // Fill means nothing on an open poly
        {false, false, true, 0, "3 C", false},
        {false, true, true, RED, "3 C", false},
        {true, false, false, 0, "3 P", false},
        {true, false, true, 0, "3 H", false},
        {true, true, false, RED, "3 F -16776961", true},
        {true, true, true, 255, "3 S 255", true},
        {true, true, false, WHITE, "3 F -1", true},
    };
    TypePolyList list;
    // The text starts with the number of polys and a blank line. The number is taken from the
    // table, so a new case needs no change here.
    std::string expected = std::to_string(sizeof cases / sizeof cases[0]) + "\n\n";
    for (const Case& c : cases) {
        list.AppendNewPoly(c.closed, c.fill, c.colour, c.smooth);
        // The coordinates are chosen for the six significant digits of the format: 8.660254 loses
        // its last digit, 1e-7 and 123456789 come out with exponents.
        list.AppendVertex(TypePoint(5, 8.660254));
        list.AppendVertex(TypePoint(-0.5, 1e-7));
        list.AppendVertex(TypePoint(123456789, 100));
        expected += std::string(c.header) + "\n5 8.66025\n-0.5 1e-07\n1.23457e+08 100\n\n";
    }
    const std::string name = tempName("flags.pol");
    ASSERT_TRUE(list.SaveTo(name));
    EXPECT_EQ(fileText(name), expected);

    TypePolyList back;
    ASSERT_TRUE(back.LoadFrom(name));
    // Must be fatal: with more polys than cases, the loop below would read past the end of the
    // table.
    ASSERT_EQ(back.NrPolys(), list.NrPolys());
    for (int i = 1; i <= back.NrPolys(); ++i) {
        const Case& c = cases[i - 1];
        SCOPED_TRACE(c.header);
        EXPECT_EQ(back.GetPolyClosedFlag(i), c.closed);
        EXPECT_EQ(back.GetPolySmoothingFlag(i), c.smooth);
        EXPECT_EQ(back.GetPolyFillFlag(i), c.fillReadBack);
        if (c.fillReadBack) {
            EXPECT_EQ(back.GetPolyFillColor(i), c.colour);
        }
        back.SelectPoly(i);
        EXPECT_DOUBLE_EQ(back.GetVertex(1).y, 8.66025);
        // What comes back is the rounded 1.23457e+08, not the 123456789 that was put in.
        EXPECT_DOUBLE_EQ(back.GetVertex(3).x, 123457000);
        // The steps are not in the file; reading appends the vertices, which sets ten for each.
        EXPECT_EQ(back.start->Poly.mNrSteps, 30);
    }
    // Rounding happens once: saving the list that was read gives the same text again.
    EXPECT_EQ(textOf(back), expected);
    std::remove(name.c_str());
}

TEST(PolyFormat, TwoPolyExampleAndEmptyPolys) {
    TypePolyList list;
    list.AppendNewPoly(false, false, 0, true);
    list.AppendVertex(TypePoint(0, 0));
    list.AppendVertex(TypePoint(1, 2));
    list.AppendNewPoly(true, true, RED, false);
    list.AppendVertex(TypePoint(3, 4));
    list.AppendNewPoly();
    // Each record ends with a blank line, and a poly without vertices is saved as a bare 0. It
    // keeps its place in the list when read back.
    EXPECT_EQ(textOf(list), "3\n\n2 C\n0 0\n1 2\n\n1 F -16776961\n3 4\n\n0\n\n");

    std::istringstream in(textOf(list));
    TypePolyList back;
    EXPECT_TRUE(back.LoadFromStream(in));
    EXPECT_EQ(back.NrPolys(), 3);
    EXPECT_EQ(back.GetPolyNrVertices(3), 0);
    // Nothing was appended to the third poly, so it still has the default number of steps.
    EXPECT_EQ(back.start->next->next->Poly.mNrSteps, 5);
}

TEST(PolyFormat, OddRecordsReadAsTheFormatSays) {
    // RED is written in two ways here, as -16776961 and as 4278190335. They differ by 2 to the
    // power of 32 and must read as the same colour. A record without a colour leaves BLACK.
    struct Case {
        const char* text;
        bool result;
        int vertices; // of the first poly
        bool closed, fill, smooth;
        long colour;
    } cases[] = {
        // The first coordinate on the count's line is data, not a flag.
        {"1\n\n3 0 0\n1 0\n1 1\n\n", true, 3, false, false, false, BLACK},
        {"1\n\n3 P\n0 0\n1 0\n1 1\n\n", true, 3, true, false, false, BLACK},
        {"1\n\n3 H\n0 0\n1 0\n1 1\n\n", true, 3, true, false, true, BLACK},
        {"1\n\n3 S 255\n0 0\n1 0\n1 1\n\n", true, 3, true, true, true, 255},
        {"1\n\n3    C\n0 0\n1 0\n1 1\n\n", true, 3, false, false, true, BLACK},
        {"1\n\n3 F 4278190335\n0 0\n1 0\n1 1\n\n", true, 3, true, true, false, RED},
        {"1\n\n3 F -16776961\n0 0 1 0 1 1\n", true, 3, true, true, false, RED},
        // The last number ends the input: everything read, yet false.
        {"1\n\n3\n0 0\n1 0\n1 1", false, 3, false, false, false, BLACK},
        // A tab is no space: the letter after it is taken as a number.
        {"1\n\n3\tP\n0 0\n1 0\n1 1\n\n", false, 0, false, false, false, BLACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        TypePolyList list;
        EXPECT_EQ(list.LoadFromStream(in), c.result);
        // The poly is in the list even when its record fails, as in the case with the tab, where
        // it stays without vertices.
        ASSERT_EQ(list.NrPolys(), 1);
        EXPECT_EQ(list.GetPolyNrVertices(1), c.vertices);
        EXPECT_EQ(list.GetPolyClosedFlag(1), c.closed);
        EXPECT_EQ(list.GetPolyFillFlag(1), c.fill);
        EXPECT_EQ(list.GetPolySmoothingFlag(1), c.smooth);
        EXPECT_EQ(list.GetPolyFillColor(1), c.colour);
    }
}

TEST(PolyFormat, BrokenInputStopsAndKeepsWhatWasRead) {
    // A poly joins the list once its count has been read and keeps the vertices that came before
    // the error; later records are not tried. The huge counts must not be used to reserve memory
    // in advance: reading simply ends with the data, after two vertices.
    struct Case {
        const char* name;
        const char* text;
        std::vector<int> vertices; // per poly read
    } cases[] = {
        {"empty", "", {}},
        {"letters for the count", "two\n", {}},
        {"truncated record", "2\n\n3 P\n0 0\n1 0\n", {2}},
        {"missing poly", "3\n\n1\n0 0\n\n", {1}},
        {"letters for a coordinate", "2\n\n3\n0 0\nx y\n1 1\n", {1}},
        {"huge counts", "2000000000\n\n2000000000\n0 0\n1 1\n", {2}},
        {"missing colour", "1\n\n3 F\n", {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        TypePolyList list;
        EXPECT_FALSE(list.LoadFromStream(in));
        // Fatal, because the loop below asks for the polys by number.
        ASSERT_EQ(list.NrPolys(), static_cast<int>(c.vertices.size()));
        for (size_t i = 0; i < c.vertices.size(); ++i)
            EXPECT_EQ(list.GetPolyNrVertices(static_cast<int>(i) + 1), c.vertices[i]);
        list.AppendVertex(TypePoint(7, 7)); // the list is still sound
    }
}

TEST(PolyFiles, LoadingAppendsAndMissingFilesAreReported) {
    const std::string name = tempName("two.pol");
    writeFile(name, "2\n\n2 P\n0 0\n1 1\n\n1\n5 5\n\n");
    TypePolyList list;
    list.AppendNewPoly(true);
    ASSERT_TRUE(list.LoadFrom(name));
    // One poly was there before and the file adds two: the list loader appends and doesn't
    // replace.
    EXPECT_EQ(list.NrPolys(), 3);
    EXPECT_EQ(list.GetPolyNrVertices(3), 1);

    TypePolyList fromConstructor(name);
    EXPECT_EQ(fromConstructor.NrPolys(), 2);

    // The poly-level loader takes the first poly of a list file.
    TypePoly p;
    // This vertex must be gone after loading: unlike the list's loader, the one of a single poly
    // replaces what it held.
    p.AppendVertex(TypePoint(9, 9));
    p.LoadFrom(name);
    EXPECT_EQ(p.NrVertices(), 2);
    EXPECT_TRUE(p.Closed);

    const std::string single = tempName("single.pol");
    p.SaveTo(single);
    // A single poly is written as a list of one but without the blank lines. The list loader takes
    // it all the same, as the next check shows.
    EXPECT_EQ(fileText(single), "1\n2 P\n0 0\n1 1\n");
    TypePolyList one(single);
    EXPECT_EQ(one.NrPolys(), 1);

    const std::string missing = tempName("no-such-file.pol");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(list.LoadFrom(missing));
    p.LoadFrom(missing);
    // The capture spans both calls, yet the text holds just one line, under the name of the list
    // loader.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "TypePolyList::LoadFrom can't find \"" +
                                                            missing +
                                                            "\". No such file or directory.\n");
    EXPECT_EQ(list.NrPolys(), 3);
    // The single poly has been emptied although the file was missing, while the list above kept
    // its three polys.
    EXPECT_EQ(p.NrVertices(), 0);

    EXPECT_FALSE(list.SaveTo(tempName("no-such-dir/x.pol")));
    std::remove(name.c_str());
    std::remove(single.c_str());
}

// --- editing ----------------------------------------------------------------

TEST(PolyListEditing, CurrentPolyAndFlags) {
    TypePolyList list;
    list.PreviousPoly(); // empty: nothing
    // Without a current poly the toggles report false and the queries return 0 or BLACK.
    EXPECT_FALSE(list.ToggleClosed());
    EXPECT_FALSE(list.ToggleSmoothing());
    EXPECT_EQ(list.SelectNearestVertex(TypePoint(0, 0)), 0);
    EXPECT_EQ(list.GetPolyFillColor(1), BLACK);

    // Passing a colour turns Fill on but leaves the poly open. SetFill(true) then closes it as
    // well.
    list.AppendNewPoly(RED);
    EXPECT_TRUE(list.GetPolyFillFlag(1));
    EXPECT_FALSE(list.GetPolyClosedFlag(1));
    list.SetFill(true);
    EXPECT_TRUE(list.GetClosed());
    EXPECT_FALSE(list.ToggleClosed()); // opens, Fill stays
    EXPECT_TRUE(list.GetFill());
    EXPECT_TRUE(list.ToggleClosed()); // closes, Fill cleared
    EXPECT_FALSE(list.GetFill());
    EXPECT_TRUE(list.ToggleFill());
    EXPECT_FALSE(list.ToggleFill());
    EXPECT_TRUE(list.ToggleSmoothing());
    // Fill was off after the second toggle, so setting a colour is what turns it on again.
    list.SetFillColor(BLUE);
    EXPECT_TRUE(list.GetClosed() && list.GetFill());
    EXPECT_EQ(list.GetPolyFillColor(1), BLUE);

    list.AppendNewPoly();
    list.AppendNewPoly();
    list.SelectPoly(1);
    list.PreviousPoly(); // at the first: nothing
    // Smoothing was switched on for poly 1 above, so its flag going off shows that PreviousPoly
    // stayed at the first.
    list.SetSmoothing(false);
    EXPECT_FALSE(list.GetPolySmoothingFlag(1));
    // From poly 1 the three calls lead to 2, 3 and again 3, so the flag set next belongs to the
    // last poly.
    list.NextPoly();
    list.NextPoly();
    list.NextPoly(); // at the last: nothing
    list.SetClosed(true);
    EXPECT_TRUE(list.GetPolyClosedFlag(3));
    list.PreviousPoly();
    list.SetClosed(true);
    EXPECT_TRUE(list.GetPolyClosedFlag(2));
    // Neither 4 nor 0 names one of the three polys, so poly 2 stays current and takes the fill.
    list.SelectPoly(4);
    list.SelectPoly(0);
    list.SetFill(true);
    EXPECT_TRUE(list.GetPolyFillFlag(2));
    EXPECT_FALSE(list.GetPolyClosedFlag(4));
}

TEST(PolyListEditing, VertexSelection) {
    TypePolyList list;
    EXPECT_EQ(list.GetVertex(1).x, 0); // no current poly: (0,0)
    // On an empty list AppendVertex first creates a poly, hence the one poly counted below.
    list.AppendVertex(TypePoint(0, 0));
    list.AppendVertex(TypePoint(10, 0));
    list.AppendVertex(TypePoint(10, 10));
    EXPECT_EQ(list.NrPolys(), 1);
    // Number 0 stands for no selection. The list answers it with a valid (0,0), while
    // TypePoly::Vertex(0) returns an invalid point; callers can't use valid() on the list to find
    // out whether a vertex is selected.
    EXPECT_TRUE(list.GetVertex(0).valid());
    EXPECT_EQ(list.GetVertex(0).x, 0);
    EXPECT_FALSE(list.start->Poly.Vertex(0).valid());
    EXPECT_EQ(list.GetSelectedVertex().x, 0);

    list.SelectVertex(1);
    list.InsertAfterSelectedVertex(TypePoint(5, -1));
    EXPECT_EQ(list.GetVertex(2).y, -1);
    // Inserting clears the selection, so a second insertion needs a new SelectVertex.
    EXPECT_EQ(list.start->Poly.iSelected, 0);
    list.InsertAfterSelectedVertex(TypePoint(99, 99)); // no selection: nothing
    EXPECT_EQ(list.GetPolyNrVertices(1), 4);

    EXPECT_EQ(list.SelectNearestVertex(TypePoint(9, 9)), 4);
    list.MoveSelectedVertexTo(TypePoint(11, 11));
    EXPECT_EQ(list.GetSelectedVertex().x, 11);
    // The selection stays at 4 while three vertices remain, so the list now returns an invalid
    // point, not the (0,0) of an empty selection.
    list.DeleteSelectedVertex(); // the last: the selection now lies beyond
    EXPECT_EQ(list.GetPolyNrVertices(1), 3);
    EXPECT_FALSE(list.GetSelectedVertex().valid());
    list.SelectVertex(2);
    // Removes (5,-1); number 2 then names (10,0).
    list.DeleteSelectedVertex(); // names the following vertex now
    EXPECT_EQ(list.GetSelectedVertex().x, 10);
    list.SelectVertex(5); // out of range: selection kept
    EXPECT_EQ(list.start->Poly.iSelected, 2);
    list.ClearVertexSelection();
    // With the selection cleared, neither the move nor the deletion has a target, and both
    // vertices stay.
    list.MoveSelectedVertexTo(TypePoint(50, 50));
    list.DeleteSelectedVertex();
    EXPECT_EQ(list.GetPolyNrVertices(1), 2);
}

TEST(PolyListEditing, CopiesAreDeepAndMoveTheSourceToItsLast) {
    TypePolyList source;
    source.AppendNewPoly(true, true, RED, true);
    addSquare(source, 0, 0, 2);
    source.AppendNewPoly(false, false, 0, false);
    source.AppendVertex(TypePoint(5, 5));
    // Makes the first poly current and gives it a selected vertex, so that the checks below can
    // tell what copying does to each.
    source.SelectPoly(1);
    source.SelectVertex(2);

    TypePolyList copy(source);
    EXPECT_EQ(textOf(copy), textOf(source));
    EXPECT_EQ(source.GetPolyNrVertices(1), 4);
    EXPECT_EQ(source.GetVertex(1).x, 5); // the source's current is its last poly
    // Copying a list drops the selected vertex, whereas copying a single TypePoly keeps it.
    EXPECT_EQ(copy.start->Poly.iSelected, 0);
    EXPECT_EQ(copy.start->Poly.mNrSteps, 40);
    copy.AppendVertex(TypePoint(6, 6)); // the copy's current is its last, too
    EXPECT_EQ(copy.GetPolyNrVertices(2), 2);
    EXPECT_EQ(source.GetPolyNrVertices(2), 1);

    TypePolyList assigned;
    assigned.AppendNewPoly();
    // The poly that was there before is replaced: two polys result, not three.
    assigned = source;
    EXPECT_EQ(assigned.NrPolys(), 2);
    assigned = assigned;
    EXPECT_EQ(assigned.NrPolys(), 2);

    TypePoly lone;
    lone.AppendVertex(TypePoint(1, 1));
    lone.iSelected = 1;
    // The list takes a copy, selection included, and makes it the current poly; changing lone
    // afterwards doesn't reach it.
    assigned.AppendPoly(lone);
    lone.ChangeVertex(1, TypePoint(2, 2));
    EXPECT_EQ(assigned.GetVertex(1).x, 1);
    EXPECT_EQ(assigned.GetSelectedVertex().x, 1);
    assigned.DeleteAll();
    EXPECT_EQ(assigned.NrPolys(), 0);
    EXPECT_EQ(assigned.start, nullptr);
}

// --- geometry ---------------------------------------------------------------

TEST(PolyListGeometry, CentroidBoxAndCentring) {
    TypePolyList list;
    list.AppendNewPoly(); // no vertices: passed over everywhere
    addSquare(list, 0, 0, 2);
    list.AppendNewPoly();
    list.AppendVertex(TypePoint(10, 1));
    list.AppendNewPoly();

    const TypePoint c = list.Centroid();
    // The sums are 0 + 2 + 2 + 0 + 10 = 14 and 0 + 0 + 2 + 2 + 1 = 5. Averaging the centroids of
    // the polys would give 5.5 for x instead.
    EXPECT_DOUBLE_EQ(c.x, 14.0 / 5); // mean of all five vertices
    EXPECT_DOUBLE_EQ(c.y, 5.0 / 5);
    TypePoint UL, LR;
    list.boundingBox(UL, LR);
    EXPECT_DOUBLE_EQ(UL.x, 0);
    EXPECT_DOUBLE_EQ(UL.y, 2);
    EXPECT_DOUBLE_EQ(LR.x, 10);
    EXPECT_DOUBLE_EQ(LR.y, 0);

    // Gives the box as it would be with the centroid on the given point: 0 - 2.8 on the left and 0
    // - 1 at the bottom. The list itself doesn't move.
    list.boundingBoxAtPoint(TypePoint(0, 0), UL, LR);
    EXPECT_DOUBLE_EQ(UL.x, -2.8);
    EXPECT_DOUBLE_EQ(LR.y, -1);
    list.Centroid(); // asking moves nothing
    list.CentreOn(TypePoint(100, 200));
    EXPECT_NEAR(list.Centroid().x, 100, 1e-9);
    EXPECT_NEAR(list.Centroid().y, 200, 1e-9);
    // A default-constructed point is no target, so the list stays where it was.
    list.CentreOn(TypePoint());
    EXPECT_NEAR(list.Centroid().x, 100, 1e-9);
}

TEST(PolyListGeometry, NoVerticesMeansNoCentroidAndNoMove) {
    TypePolyList empty;
    // Valid corners to begin with, so that the check sees them being overwritten.
    TypePoint UL(1, 1), LR(1, 1);
    EXPECT_FALSE(empty.Centroid().valid());
    empty.boundingBox(UL, LR);
    EXPECT_FALSE(UL.valid() || LR.valid());
    empty.CentreOn(TypePoint(5, 5));

    // Polys without vertices must behave like an empty list: a mean over no vertices would divide
    // by zero.
    TypePolyList hollow;
    hollow.AppendNewPoly();
    hollow.AppendNewPoly();
    EXPECT_FALSE(hollow.Centroid().valid());
    hollow.boundingBoxAtPoint(TypePoint(1, 1), UL, LR);
    EXPECT_FALSE(UL.valid() || LR.valid());
    hollow.CentreOn(TypePoint(5, 5));
    EXPECT_EQ(hollow.NrPolys(), 2);
}
