// zelvane-sheet: draws animation files into one TIFF picture, a row of frames
// per file, so that a level designer can look at pictures without running
// the game, and prints each file's frames with their durations and boxes.
//
//   zelvane-sheet [--scale S] OUT.tiff FILE.pla...
//
// Files are read with the library's own reader (TypePolyAnimation::LoadFrom);
// each frame is drawn centred on the mean of its vertices, as the game
// centres it on its object. Only filled polys are drawn (the game draws
// outlines in black), and smooth polys are drawn with straight edges.

#include "MacWOB/WOB.h"

#include "platform/files/command_line.h"
#include "platform/files/files.h"
#include "tools/datagen/raster.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Shown {
    art::Frame frame;
    art::Pt ll, ur, mean;
};

// The frames of one cycle of the animation, in order, with their durations.
std::vector<Shown> framesOf(TypePolyAnimation& a) {
    std::vector<Shown> frames;
    const TypePolyList* first = a.currentPoly();
    const TypePolyList* last = nullptr;
    for (int tick = 0; tick < 10000 && first; ++tick, a.step()) {
        TypePolyList* list = a.currentPoly();
        if (list == first && tick > 0 && last != first)
            break; // one whole cycle seen
        if (list == last) {
            ++frames.back().frame.duration;
            continue;
        }
        last = list;
        Shown s;
        s.frame.duration = 1;
        for (int i = 1; i <= list->NrPolys(); ++i) {
            if (!list->GetPolyFillFlag(i) || !list->GetPolyClosedFlag(i))
                continue;
            art::Poly p;
            p.colour = uint32_t(list->GetPolyFillColor(i));
            list->SelectPoly(i);
            for (int k = 1; k <= list->GetPolyNrVertices(i); ++k)
                p.v.push_back({list->GetVertex(k).x, list->GetVertex(k).y});
            s.frame.polys.push_back(p);
        }
        art::boundingBox(s.frame, s.ll, s.ur);
        s.mean = art::frameMean(s.frame);
        frames.push_back(s);
    }
    return frames;
}

const wobplatform::ProgramInfo program = {
    "zelvane-sheet", ZELVANE_VERSION, "Usage: zelvane-sheet [--scale S] OUT.tiff FILE.pla...\n",
    "Draws each animation file into OUT.tiff, a row of frames per file, S picture\n"
    "pixels to a unit (2; at most 20), and prints each file's frames with their\n"
    "durations and sizes. See zelvane-sheet(6).\n"};

} // namespace

int main(int argc, char** argv) {
    const int answered = wobplatform::AnsweredInformationRequest(argc, argv, program);
    if (answered >= 0)
        return answered;
    double scale = 2;
    int i = 1;
    if (i + 1 < argc && std::string(argv[i]) == "--scale") {
        scale = std::atof(argv[i + 1]);
        i += 2;
    }
    if (i < argc && argv[i][0] == '-')
        return wobplatform::RefusedOption(program, argv[i]);
    if (!(scale > 0 && scale <= 20))
        return wobplatform::RefusedArguments(program, "the scale is a number above 0, at most 20");
    if (argc - i < 2)
        return wobplatform::RefusedArguments(program,
                                             "a picture file and animation files are needed");
    const std::string out = argv[i++];
    std::vector<std::vector<Shown>> rows;
    double reach = 1; // largest distance of a vertex from its frame's mean
    size_t columns = 1;
    for (; i < argc; ++i) {
        TypePolyAnimation a;
        if (!a.LoadFrom(argv[i]))
            return 1; // the reader has said why
        rows.push_back(framesOf(a));
        std::printf("%s:", wobplatform::EscapedText(argv[i]).c_str());
        for (const Shown& s : rows.back()) {
            std::printf("  %d ticks, %g x %g", s.frame.duration, s.ur.x - s.ll.x, s.ur.y - s.ll.y);
            reach = std::max({reach, s.mean.x - s.ll.x, s.ur.x - s.mean.x, s.mean.y - s.ll.y,
                              s.ur.y - s.mean.y});
        }
        std::printf("\n");
        columns = std::max(columns, rows.back().size());
    }
    const int cell = int(2 * reach * scale + 16);
    if (double(cell) * columns > 16384 || double(cell) * rows.size() > 16384) {
        std::fprintf(stderr, "The sheet would be too large; use a smaller --scale.\n");
        return 1;
    }
    gen::Image img(int(cell * columns), int(cell * rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const Shown& s = rows[r][c];
            art::Pt origin{cell * (c + 0.5) - s.mean.x * scale,
                           cell * (r + 0.5) + s.mean.y * scale};
            gen::drawFrame(img, s.frame, origin, scale);
        }
    return gen::writeTiff(img, out) ? 0 : 1;
}
