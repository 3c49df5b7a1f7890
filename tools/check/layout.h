// Where each token of a data file is: the checker's second reading of a file
// the game's loaders have read, done with the same extraction rules (the
// game's own quoted-string reader, the same stream extractions), so that a
// loader's message can be put on the line of the token it is about.
//
// A layout maps a field name ("speed", "row 2", "frame 1 poly 3") to the
// line of its token and, for numbers and strings, the text read. A field
// the reading never reached is absent; `stop` is then the line where the
// reading stopped (the token that could not be read, or the last line of a
// file that ended early). Lines count from 1; 0 means the file did not open.

#ifndef TOOLS_CHECK_LAYOUT_H
#define TOOLS_CHECK_LAYOUT_H

#include <map>
#include <string>

struct Token {
    int line = 0;
    std::string text;
};

struct Layout {
    std::map<std::string, Token> fields;
    int stop = 0;          // line where the reading stopped, or the last line
    bool complete = false; // every token of the format was read
    // The file starts with a UTF-8 byte-order mark, which the game's readers
    // take as text.
    bool byteOrderMark = false;
    // A number followed by a comma and a digit ("1,8"): a decimal comma,
    // which the game reads as the number before it and a stray comma. By
    // field, the text as written.
    std::map<std::string, Token> decimalCommas;

    bool has(const std::string& field) const { return fields.count(field) != 0; }
    // The line of the field, or where the reading stopped before it.
    int lineOf(const std::string& field) const;
    double number(const std::string& field) const; // 0 when absent
};

Layout shotLayout(const std::string& path);
Layout enemyLayout(const std::string& path);
Layout levelLayout(const std::string& path);
// Animation fields: "frames", "frame k" (its duration, k from 1),
// "frame k polys", "frame k poly i" (the record's first line).
Layout animationLayout(const std::string& path);

#endif
