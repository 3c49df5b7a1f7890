// The text form of polys and poly lists: the format of every picture and
// animation file the game reads.
//
// A poly record is its vertex count, an optional flag letter (with the fill
// colour for filled polys) and one "x y" line per vertex; a list record is
// the poly count, an empty line, and each poly record followed by an empty
// line. Numbers are read with white-space-separated extraction, so the
// layout of lines matters only to the flag letter, which must follow the
// count on its line.
//
// Colours are written as the signed 32-bit value of their 0xRRGGBBAA pattern,
// so that files read the same where `long` is 32 or 64 bits, and are read
// back to that pattern in the low 32 bits (the form of the named colours).
//
// The reader never trusts a count beyond the data that is there: it stops at
// the first number it cannot read and keeps what it has read, so a count of
// two billion in a small file costs nothing.
#include "MacWOB/poly/poly_internal.h"
#include "platform/files/files.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>

namespace {

void writeColour(std::ostream& out, long colour) {
    out << static_cast<std::int32_t>(static_cast<std::uint32_t>(colour));
}

bool readColour(std::istream& in, long& colour) {
    long long value;
    if (!(in >> value))
        return false;
    colour = static_cast<long>(static_cast<std::uint32_t>(value));
    return true;
}

// One poly record appended to p. Returns false when not even the vertex
// count could be read; a record cut short keeps the vertices read before.
bool readPolyRecord(TypePoly& p, std::istream& in) {
    int count;
    if (!(in >> count))
        return false;
    int flag = in.get();
    while (flag == ' ')
        flag = in.get();
    p.Closed = p.Fill = p.Smooth = false;
    switch (flag) {
    case 'C':
        p.Smooth = true;
        break;
    case 'P':
        p.Closed = true;
        break;
    case 'F':
        p.Fill = p.Closed = true;
        readColour(in, p.FillColour);
        break;
    case 'H':
        p.Closed = p.Smooth = true;
        break;
    case 'S':
        p.Closed = p.Smooth = p.Fill = true;
        readColour(in, p.FillColour);
        break;
    default:
        // A line end, or the first coordinate on the count's line: data.
        if (flag != std::char_traits<char>::eof())
            in.unget();
        break;
    }
    for (int k = 0; k < count; ++k) {
        double x, y;
        if (!(in >> x >> y))
            break;
        p.AppendVertex(TypePoint(x, y));
    }
    return true;
}

} // namespace

void TypePoly::SaveToStream(std::ostream& out) const {
    out << mNrVertices;
    if (!Closed) {
        if (Smooth)
            out << " C";
    } else if (!Fill) {
        out << (Smooth ? " H" : " P");
    } else {
        out << (Smooth ? " S " : " F ");
        writeColour(out, FillColour);
    }
    out << '\n';
    const PointNode* n = start;
    for (int k = 0; k < mNrVertices; ++k, n = n->next)
        out << n->P.x << ' ' << n->P.y << '\n';
}

void TypePoly::LoadFromStream(std::istream& in) {
    readPolyRecord(*this, in);
}

void TypePoly::SaveTo(const std::string& name) const {
    std::ofstream out(name);
    if (!out)
        return;
    out << "1\n";
    SaveToStream(out);
}

void TypePoly::LoadFrom(const std::string& name) {
    DeleteAll();
    if (!wobplatform::NotRegularFileReason(name).empty())
        return; // a FIFO would block the read
    std::ifstream in(name);
    if (!in)
        return;
    int polyCount; // the poly count of a list file: this reads its first poly
    in >> polyCount;
    LoadFromStream(in);
}

bool TypePolyList::SaveToStream(std::ostream& out) const {
    out << mNrPolys << "\n\n";
    for (const PolyNode* n = start; n != nullptr; n = n->next) {
        n->Poly.SaveToStream(out);
        out << '\n';
    }
    return !out.fail();
}

bool TypePolyList::LoadFromStream(std::istream& in) {
    int count;
    if (in >> count) {
        for (int i = 0; i < count && !in.fail(); ++i) {
            PolyNode* before = end;
            AppendNewPoly();
            if (readPolyRecord(current->Poly, in))
                continue;
            // Nothing of this poly was there: take the empty one back.
            delete end;
            end = current = before;
            if (before == nullptr)
                start = nullptr;
            else
                before->next = nullptr;
            --mNrPolys;
        }
    }
    return in.good();
}

bool TypePolyList::SaveTo(const std::string& name) const {
    std::ofstream out(name);
    if (!out)
        return false;
    const bool written = SaveToStream(out);
    out.close();
    return written && !out.fail();
}

bool TypePolyList::LoadFrom(const std::string& name) {
    // A FIFO or a device would block the read, or never end.
    std::ifstream in;
    const std::string why = wobplatform::OpenRegularFile(in, name);
    if (!in) {
        std::fprintf(stderr, "TypePolyList::LoadFrom can't find \"%s\".%s\n",
                     wobplatform::EscapedText(name).c_str(), why.c_str());
        return false;
    }
    return LoadFromStream(in);
}
