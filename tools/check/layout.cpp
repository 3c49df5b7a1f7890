// The second reading of data files for token lines (see layout.h). The
// game's readers are followed step by step: what they extract, in order,
// with the same stream operations, so that both stop at the same token.
// Depends on the game's readQuotedString.

#include "tools/check/layout.h"

#include "Source/Structures.h"
#include "platform/files/files.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

int Layout::lineOf(const std::string& field) const {
    auto it = fields.find(field);
    return it != fields.end() ? it->second.line : stop;
}

double Layout::number(const std::string& field) const {
    auto it = fields.find(field);
    return it != fields.end() ? std::atof(it->second.text.c_str()) : 0;
}

namespace {

// A file's text as a stream, with the line of any position in it.
class Reader {
  public:
    Layout layout;
    std::istringstream in;

    explicit Reader(const std::string& path) {
        // Only a regular file: a FIFO would wait for a writer for ever.
        std::ifstream file;
        if (!wobplatform::OpenRegularFile(file, path).empty())
            return;
        std::stringstream whole;
        whole << file.rdbuf();
        text = whole.str();
        in.str(text);
        opened = true;
        layout.byteOrderMark = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    }

    bool opened = false;

    int lineAt(std::streamoff pos) const {
        if (pos < 0 || size_t(pos) > text.size())
            pos = std::streamoff(text.size());
        return 1 + int(std::count(text.begin(), text.begin() + pos, '\n'));
    }

    // The last line holding anything but white space.
    int lastLine() const {
        size_t end = text.find_last_not_of(" \t\r\n");
        return end == std::string::npos ? 1 : lineAt(std::streamoff(end));
    }

    // The position where the next extraction starts (white space skipped).
    std::streamoff here() {
        in >> std::ws;
        std::streamoff pos = in.tellg();
        in.clear(in.rdstate() & ~std::ios::failbit);
        return pos < 0 ? std::streamoff(text.size()) : pos;
    }

    bool quoted(const std::string& field) {
        if (in.fail())
            return stopped();
        in.ignore(1000000, '"');
        std::streamoff pos = in.tellg();
        char* value = readQuotedStringAfterQuote();
        if (!value)
            return stopAt(pos < 0 ? lastLine() : lineAt(pos - 1));
        layout.fields[field] = Token{lineAt(pos - 1), value};
        free(value);
        return true;
    }

    template <typename T> bool number(const std::string& field, T& value) {
        if (in.fail())
            return stopped();
        std::streamoff pos = here();
        if (!(in >> value))
            return stopAt(pos >= std::streamoff(text.size()) ? lastLine() : lineAt(pos));
        std::ostringstream shown;
        shown << value;
        layout.fields[field] = Token{lineAt(pos), shown.str()};
        const std::streamoff end = in.tellg();
        if (end > pos && size_t(end) + 1 < text.size() && text[size_t(end)] == ',' &&
            std::isdigit(static_cast<unsigned char>(text[size_t(end) + 1]))) {
            const size_t after = text.find_first_not_of("0123456789", size_t(end) + 1);
            layout.decimalCommas[field] =
                Token{lineAt(pos),
                      text.substr(size_t(pos), after == std::string::npos ? std::string::npos
                                                                          : after - size_t(pos))};
        }
        return true;
    }

    bool finish() {
        layout.complete = true;
        layout.stop = lastLine();
        return true;
    }

  private:
    std::string text;

    bool stopped() {
        if (layout.stop == 0)
            layout.stop = lastLine();
        return false;
    }
    bool stopAt(int line) {
        layout.stop = line;
        return false;
    }

    // readQuotedString skips to the next quote itself; the quote has been
    // skipped here to learn where it was, so it is handed one back.
    char* readQuotedStringAfterQuote() {
        if (in.fail())
            return nullptr;
        in.unget();
        return readQuotedString(in);
    }
};

bool readShot(Reader& r) {
    double d;
    int i;
    char letter;
    if (!(r.quoted("name") && r.quoted("graphic") && r.quoted("sound") && r.number("cost", d) &&
          r.number("reload", i) && r.number("damage", i) && r.number("speed", d)))
        return false;
    if (!r.number("behaviour", letter))
        return false;
    return r.finish();
}

bool readEnemy(Reader& r) {
    int i, count;
    double d;
    if (!(r.quoted("name") && r.quoted("graphic") && r.quoted("hit sound") &&
          r.quoted("die sound") && r.number("value", i) && r.number("hit points", i) &&
          r.number("shot types", count)))
        return false;
    for (int k = 0; k < count; ++k)
        if (!(r.number("shot " + std::to_string(k), i) && r.number("rate " + std::to_string(k), d)))
            return false;
    // The lines that may follow, each once, until another word.
    bool dives = false, boss = false;
    for (;;) {
        std::string word;
        if (!r.number("manoeuvre", word))
            return r.finish();
        if (word == "Dives" && !dives) {
            dives = true;
            if (!(r.number("dive rate", d) && r.number("dive speed", d) &&
                  r.number("dive fire factor", d) && r.number("dive end", word) &&
                  r.quoted("dive sound")))
                return false;
        } else if (word == "Boss" && !boss) {
            boss = true;
            if (!r.number("boss phases", count))
                return false;
            for (int k = 0; k < count && k < 8; ++k) {
                char letter;
                const std::string phase = "boss phase " + std::to_string(k);
                if (!(r.number(phase, letter) && r.number(phase + " speed", d) &&
                      r.number(phase + " fire factor", d)))
                    return false;
            }
        } else {
            return r.finish();
        }
    }
}

bool readLevel(Reader& r) {
    int columns, rows, i;
    double d;
    bool flag;
    if (!(r.quoted("name") && r.quoted("intro") && r.quoted("music") &&
          r.number("columns", columns) && r.number("rows", rows)))
        return false;
    for (int k = 0; k < rows && k < 1024; ++k)
        if (!r.quoted("row " + std::to_string(k)))
            return false;
    if (!(r.number("horizontal spacing", d) && r.number("vertical spacing", d) &&
          r.number("speed", d) && r.number("time limited", flag)))
        return false;
    if (flag && !r.number("time limit", i))
        return false;
    if (!r.number("bonus modified", flag))
        return false;
    if (flag && !(r.number("kick-in", i) && r.number("modifier", d)))
        return false;
    if (!(r.number("bonus", i) && r.quoted("end")))
        return false;
    return r.finish();
}

// A poly record as the library reads it: the count, spaces, a flag letter
// on the count's line (with a colour after F and S), then x y pairs.
bool readPoly(Reader& r, const std::string& name) {
    int count;
    if (!r.number(name, count))
        return false;
    int flag = r.in.get();
    while (flag == ' ')
        flag = r.in.get();
    long long colour;
    if (flag == 'F' || flag == 'S') {
        if (!r.number(name + " colour", colour))
            return false;
    } else if (flag != 'C' && flag != 'P' && flag != 'H' && flag != std::char_traits<char>::eof()) {
        r.in.unget();
    }
    for (int k = 1; k <= count; ++k) {
        double x, y;
        const std::string v = name + " vertex " + std::to_string(k);
        if (!(r.number(v + " x", x) && r.number(v, y)))
            return false;
    }
    return true;
}

bool readAnimation(Reader& r) {
    int frames;
    if (!r.number("frames", frames))
        return false;
    for (int k = 1; k <= frames; ++k) {
        const std::string frame = "frame " + std::to_string(k);
        int duration, polys;
        if (!r.number(frame, duration) || duration < 1 || !r.number(frame + " polys", polys))
            return false;
        for (int i = 1; i <= polys; ++i)
            if (!readPoly(r, frame + " poly " + std::to_string(i)))
                return false;
        // The library wants the stream good after every frame: a file whose
        // last number ends it is cut short there.
        if (!r.in.good())
            return false;
    }
    return r.finish();
}

Layout read(const std::string& path, bool (*format)(Reader&)) {
    Reader r(path);
    if (!r.opened)
        return Layout{};
    if (!format(r) && r.layout.stop == 0)
        r.layout.stop = r.lastLine();
    return r.layout;
}

} // namespace

Layout shotLayout(const std::string& path) {
    return read(path, readShot);
}
Layout enemyLayout(const std::string& path) {
    return read(path, readEnemy);
}
Layout levelLayout(const std::string& path) {
    return read(path, readLevel);
}
Layout animationLayout(const std::string& path) {
    return read(path, readAnimation);
}
