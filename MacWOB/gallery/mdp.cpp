// Move-draw-paint graphics: a line drawing kept as a singly linked list of
// pen commands, read from a text file of "M x y", "D x y" and "P r g b".
//
// The extent is kept by the append operations only; transformations move the
// points and leave it alone, so ShowRescaled maps by the extent as appended.
// Paint commands set FillColor and call PaintFrom. Depends on DrawLineSeg,
// PaintFrom and the geometry helpers.
#include "MacWOB/gallery/gallery_internal.h"
#include "platform/files/files.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace {

// A percentage as a colour byte: rounded, kept to its low 8 bits. Values too
// large for an int (or NaN) are nonsense in a drawing; they give 0.
unsigned int colourByte(double percent) {
    double v = percent * 255.0 / 100.0;
    if (!(Abs(v) < 1.0e9))
        return 0;
    return static_cast<unsigned int>(Round(v)) & 0xFFu;
}

long paintColour(const MDPNode& n) {
    std::uint32_t c =
        (colourByte(n.rpc) << 24) | (colourByte(n.gpc) << 16) | (colourByte(n.bpc) << 8) | 0xFFu;
    return static_cast<long>(c);
}

// Maps a point for ShowRescaled: one axis at a time, so that an axis with no
// extent stays unscaled instead of dividing by zero.
double rescale(double v, double lo, double hi, double userMax, double margin) {
    double span = hi - lo;
    double s = (span != 0.0 && std::isfinite(span)) ? (userMax - 2.0 * margin) / span : 1.0;
    return s * (v - lo) + margin;
}

} // namespace

MDPGraphics::MDPGraphics()
    : start(nullptr), end(nullptr), xmin(0.0), ymin(0.0), xmax(0.0), ymax(0.0), first(true) {}

MDPGraphics::MDPGraphics(const std::string& FileName) : MDPGraphics() {
    LoadFrom(FileName);
}

MDPGraphics::~MDPGraphics() {
    while (start != nullptr) {
        MDPNode* next = start->next;
        delete start;
        start = next;
    }
}

namespace {

MDPNode* newNode(char cmd) {
    MDPNode* n = new MDPNode;
    n->cmd = cmd;
    n->x = n->y = 0.0;
    n->rpc = n->gpc = n->bpc = 0.0;
    n->next = nullptr;
    return n;
}

void appendNode(MDPNode*& start, MDPNode*& end, MDPNode* n) {
    if (start == nullptr) {
        start = n;
    } else {
        end->next = n;
    }
    end = n;
}

// Appends an 'M' or 'D' command and widens the extent to its point.
void appendPoint(MDPGraphics& g, char cmd, double x, double y) {
    MDPNode* n = newNode(cmd);
    n->x = x;
    n->y = y;
    appendNode(g.start, g.end, n);
    if (g.first) {
        g.xmin = g.xmax = x;
        g.ymin = g.ymax = y;
        g.first = false;
        return;
    }
    if (x < g.xmin)
        g.xmin = x;
    if (x > g.xmax)
        g.xmax = x;
    if (y < g.ymin)
        g.ymin = y;
    if (y > g.ymax)
        g.ymax = y;
}

} // namespace

void MDPGraphics::AppendMoveTo(double x, double y) {
    appendPoint(*this, 'M', x, y);
}

void MDPGraphics::AppendDrawTo(double x, double y) {
    appendPoint(*this, 'D', x, y);
}

void MDPGraphics::AppendPaintFrom(double rpc, double gpc, double bpc) {
    MDPNode* n = newNode('P');
    n->rpc = rpc;
    n->gpc = gpc;
    n->bpc = bpc;
    appendNode(start, end, n);
}

void MDPGraphics::LoadFrom(const std::string& MDPFileName) {
    // A FIFO or a device would block the read, or never end.
    const std::string reason = wobplatform::NotRegularFileReason(MDPFileName);
    if (!reason.empty()) {
        std::fprintf(stderr, "MDPGraphics::LoadFrom(\"%s\") - Unable to open file.%s\n",
                     wobplatform::EscapedText(MDPFileName).c_str(),
                     wobplatform::ReasonSentence(reason).c_str());
        return;
    }
    std::ifstream in(MDPFileName);
    char c;
    while (in >> c) {
        double a, b, d;
        if (c == 'M' || c == 'D') {
            // A command whose numbers cannot be read is dropped and ends the file.
            if (!(in >> a >> b))
                break;
            if (c == 'M') {
                AppendMoveTo(a, b);
            } else {
                AppendDrawTo(a, b);
            }
        } else if (c == 'P') {
            if (!(in >> a >> b >> d))
                break;
            AppendPaintFrom(a, b, d);
        }
    }
}

void MDPGraphics::TranslateBy(double tx, double ty) {
    for (MDPNode* n = start; n != nullptr; n = n->next) {
        if (n->cmd == 'P')
            continue;
        n->x += tx;
        n->y += ty;
    }
}

void MDPGraphics::ScaleBy(double sx, double sy) {
    for (MDPNode* n = start; n != nullptr; n = n->next) {
        if (n->cmd == 'P')
            continue;
        n->x *= sx;
        n->y *= sy;
    }
}

void MDPGraphics::RotateAbout(const TypePoint& Pivot, double radians) {
    double c = std::cos(radians), s = std::sin(radians);
    for (MDPNode* n = start; n != nullptr; n = n->next) {
        if (n->cmd == 'P')
            continue;
        TypePoint r = RotatePointAbout(TypePoint(n->x, n->y), Pivot, c, s);
        n->x = r.x;
        n->y = r.y;
    }
}

TypePoint MDPGraphics::Centroid() const {
    double sx = 0.0, sy = 0.0;
    long count = 0;
    for (const MDPNode* n = start; n != nullptr; n = n->next) {
        if (n->cmd == 'P')
            continue;
        sx += n->x;
        sy += n->y;
        ++count;
    }
    if (count == 0)
        return TypePoint();
    return TypePoint(sx / count, sy / count);
}

void MDPGraphics::PlaceAt(const TypePoint& P) {
    TypePoint d = P - Centroid();
    TranslateBy(d.x, d.y);
}

namespace {

// Walks the commands: 'M' moves the pen, 'D' draws from the pen, 'P' paints
// from it. map turns a command's point into the point drawn.
template <class Map> void showCommands(const MDPNode* start, Map map) {
    TypePoint current;
    for (const MDPNode* n = start; n != nullptr; n = n->next) {
        switch (n->cmd) {
        case 'M':
            current = map(n->x, n->y);
            break;
        case 'D': {
            TypePoint p = map(n->x, n->y);
            // From the invalid pen of a drawing that never moved nothing shows.
            if (current.valid())
                DrawLineSeg(current, p);
            current = p;
            break;
        }
        case 'P':
            FillColor = paintColour(*n);
            PaintFrom(current);
            break;
        default:
            break;
        }
    }
}

} // namespace

void MDPGraphics::Show() const {
    showCommands(start, [](double x, double y) { return TypePoint(x, y); });
}

void MDPGraphics::ShowRescaled(double margin) const {
    showCommands(start, [&](double x, double y) {
        return TypePoint(rescale(x, xmin, xmax, UserCoordXMax, margin),
                         rescale(y, ymin, ymax, UserCoordYMax, margin));
    });
}
