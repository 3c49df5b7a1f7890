// Generic images (small vector pictures read from text streams) and image
// sequences (flip-books of them).
//
// Reading is forgiving by design: every problem is reported on standard
// error and the object keeps what it read. A number that cannot be read
// counts as NaN, so a truncated record or letters in place of numbers show as
// the group's validity warning, exactly like an explicit invalid value. No
// count read from a stream is used to reserve memory: everything grows only
// with what the stream really holds, and reading stops at the first failure.
// Drawing pushes both the projection and the model-view matrix; the
// ellipse placement is historical (see WOB.h) and kept for existing images.
#include "MacWOB/gallery/gallery_internal.h"
#include "platform/files/files.h"

#include <GL/glu.h>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <iostream>

namespace {

double readNumber(std::istream& in) {
    double v;
    if (in >> v)
        return v;
    return invalidValue;
}

// Reads one group of numbers; a NaN among them writes warning (and a line
// end) to the error stream.
void readGroup(std::istream& in, std::initializer_list<double*> group, const char* warning) {
    bool valid = true;
    for (double* v : group) {
        *v = readNumber(in);
        valid = valid && !std::isnan(*v);
    }
    if (!valid)
        std::cerr << warning << std::endl;
}

void readEllipse(std::istream& in, WOFEllipseData& e) {
    readGroup(in, {&e.centreX, &e.centreY},
              "Warning: Ellipse read in by TypeGenericImage does not have a valid centre.");
    readGroup(in, {&e.radiiX, &e.radiiY},
              "Warning: Ellipse read in by TypeGenericImage does not have a valid radii.");
    readGroup(in, {&e.rotation},
              "Warning: Ellipse read in by TypeGenericImage does not have a valid rotation.");
    in >> e.fillColour;
}

void readArc(std::istream& in, WOFArcData& a) {
    readGroup(in, {&a.centreX, &a.centreY},
              "Warning: Arc read in by TypeGenericImage does not have a valid centre.");
    readGroup(in, {&a.radiiX, &a.radiiY},
              "Warning: Arc read in by TypeGenericImage does not have a valid radii.");
    readGroup(in, {&a.startX, &a.startY},
              "Warning: Arc read in by TypeGenericImage does not have a valid start point.");
    readGroup(in, {&a.endX, &a.endY},
              "Warning: Arc read in by TypeGenericImage does not have a valid end point.");
    readGroup(in, {&a.rotation},
              "Warning: Arc read in by TypeGenericImage does not have a valid rotation.");
    in >> a.fillColour;
}

void readPolygon(std::istream& in, WOFPolygonData& poly) {
    in >> poly.fillColour;
    int n = 0;
    in >> n;
    poly.points = new std::vector<TypePoint>;
    for (int i = 0; i < n; ++i) {
        TypePoint p;
        p.x = readNumber(in);
        p.y = readNumber(in);
        if (p.valid()) {
            poly.points->push_back(p);
        } else {
            std::cerr << "Warning: Polygon read in by TypeGenericImage has an invalid point.  It "
                         "has been ignored."
                      << std::endl;
        }
        // A point count far beyond the data must not keep the loop going.
        if (in.fail())
            break;
    }
}

// Reads the fields that follow the letter; false for a letter it does not know.
bool readPrimitiveData(std::istream& in, char letter, WOFPrimitive& p) {
    switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'P':
        p.type = WOFPoint;
        readGroup(in, {&p.data.point.x, &p.data.point.y},
                  "Warning: Point read in by TypeGenericImage is not valid.");
        return true;
    case 'L': {
        p.type = WOFLine;
        WOFLineData& l = p.data.line;
        readGroup(in, {&l.x1, &l.y1, &l.x2, &l.y2},
                  "Warning: Line read in by TypeGenericImage is not valid.");
        return true;
    }
    case 'E':
        p.type = WOFEllipse;
        readEllipse(in, p.data.ellipse);
        return true;
    case 'A':
        p.type = WOFArc;
        readArc(in, p.data.arc);
        return true;
    case 'O':
        p.type = WOFPolygon;
        readPolygon(in, p.data.polygon);
        return true;
    default:
        return false;
    }
}

void drawEllipsePrimitive(const WOFEllipseData& e) {
    // Without radii the historical placement divides by zero.
    if (!(e.radiiX != 0.0 && e.radiiY != 0.0 && std::isfinite(e.radiiX) &&
          std::isfinite(e.radiiY) && std::isfinite(e.centreX) && std::isfinite(e.centreY)))
        return;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glTranslated((e.centreX - e.radiiX) / (2.0 * e.radiiX) + 0.5,
                 (e.centreY - e.radiiY) / (2.0 * e.radiiY) + 0.5, 0.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScaled(2.0 * e.radiiX, 2.0 * e.radiiY, 1.0);
    glRotated(e.rotation, 0.0, 0.0, 1.0);
    GLUquadric* q = gluNewQuadric();
    if (q != nullptr) {
        gluQuadricDrawStyle(q, GLU_LINE);
        gluDisk(q, 0.5, 0.5, defaultSliceCount(PI * Max(e.radiiX, e.radiiY), 2.0 * PI), 1);
        gluDeleteQuadric(q);
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

} // namespace

// --- TypeGenericImage ---------------------------------------------------------

TypeGenericImage::TypeGenericImage() {}

TypeGenericImage::TypeGenericImage(std::istream& input) {
    int count = 0;
    input >> count;
    for (int i = 0; i < count && input.good(); ++i) {
        char letter;
        if (!(input >> letter))
            break;
        WOFPrimitive p{};
        input >> p.colour >> p.thickness;
        if (!readPrimitiveData(input, letter, p)) {
            std::cerr << "Error: TypeGenericImage does not recognise the type \""
                      << wobplatform::EscapedText(std::string(1, letter))
                      << "\" as found in input file.  Prematurely terminating data load."
                      << std::endl;
            break;
        }
        components.push_back(p);
    }
    if (!input.good()) {
        std::cerr << "Warning: TypeGenericImage encountered error in input stream before loading "
                     "all it's data."
                  << std::endl;
    }
}

TypeGenericImage::~TypeGenericImage() {
    for (WOFPrimitive& p : components) {
        if (p.type == WOFPolygon)
            delete p.data.polygon.points;
    }
}

void TypeGenericImage::drawAt(const TypePoint& position, double scale, double rotation) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glTranslated(position.x, position.y, 0.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScaled(scale, scale, scale);
    glRotated(rotation, 0.0, 0.0, 1.0);

    for (const WOFPrimitive& p : components) {
        setGLColor(p.colour);
        glLineWidth(static_cast<GLfloat>(p.thickness));
        switch (p.type) {
        case WOFPoint:
            glPointSize(static_cast<GLfloat>(p.thickness));
            glBegin(GL_POINTS);
            glVertex2d(p.data.point.x, p.data.point.y);
            glEnd();
            break;
        case WOFLine:
            glBegin(GL_LINES);
            glVertex2d(p.data.line.x1, p.data.line.y1);
            glVertex2d(p.data.line.x2, p.data.line.y2);
            glEnd();
            break;
        case WOFEllipse:
            drawEllipsePrimitive(p.data.ellipse);
            break;
        case WOFArc:
            std::fprintf(stderr, "TypeGenericImage::drawAt() - Arc drawing not yet implemented\n");
            break;
        case WOFPolygon:
            if (p.data.polygon.points == nullptr)
                break;
            glBegin(GL_POLYGON);
            for (const TypePoint& v : *p.data.polygon.points)
                glVertex2d(v.x, v.y);
            glEnd();
            break;
        default:
            std::fprintf(
                stderr, "TypeGenericImage::drawAt() - Unknown drawing primitive type; ignoring.\n");
            break;
        }
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// --- TypeGenericImageSequence -------------------------------------------------

TypeGenericImageSequence::TypeGenericImageSequence() : frameCount(0) {}

TypeGenericImageSequence::TypeGenericImageSequence(std::istream& input) : frameCount(0) {
    int count = 0;
    input >> count;
    for (int i = 0; i < count && input.good(); ++i) {
        TypeGenericImage* image = new TypeGenericImage(input);
        int frames = 0;
        if (!(input >> frames)) {
            // No frame number: the image cannot be placed in the cycle.
            delete image;
            break;
        }
        if (frames < 1) {
            std::fprintf(stderr,
                         "TypeGenericImageSequence::TypeGenericImageSequence() - Frame count of %d "
                         "encountered; not valid, frame count must be greater than 0.  Cancelling "
                         "load from file.\n",
                         frames);
            delete image;
            break;
        }
        if (frames > INT_MAX - frameCount) {
            std::fprintf(stderr,
                         "TypeGenericImageSequence::TypeGenericImageSequence() - Frame count of %d "
                         "encountered; the sequence would be longer than %d frames.  Cancelling "
                         "load from file.\n",
                         frames, INT_MAX);
            delete image;
            break;
        }
        images.emplace_back(image, frames);
        frameCount += frames;
    }
    if (!input.good()) {
        std::cerr << "Warning: TypeGenericImageSequence encountered error in input stream before "
                     "loading all it's data."
                  << std::endl;
    }
}

TypeGenericImageSequence::~TypeGenericImageSequence() {
    for (auto& entry : images)
        delete entry.first;
}

void TypeGenericImageSequence::drawAt(const TypePoint& position, int time, double scale,
                                      double rotation) {
    if (images.empty() || frameCount <= 0)
        return;
    // Wide enough that subtracting frame numbers cannot overflow.
    long long t = time % frameCount;
    for (auto& entry : images) {
        t -= entry.second;
        if (t < 0) {
            entry.first->drawAt(position, scale, rotation);
            return;
        }
    }
}
