# The headers document every call in plain // comments, as the rest of the
# tree does, while Doxygen reads only its own comments. This filter turns
# them into Doxygen's on the way in and leaves the files alone:
# - the block that opens a header, and each family's block (framed by rules
#   of = and -), become the header's own page, the family's first line its
#   heading, so the page reads as the manual;
# - a comment before a declaration documents it; a comment after one, on its
#   line, documents that line; a comment before a run of declarations (the
#   forms of one call, say) documents each of them: the run becomes a member
#   group whose first member's documentation Doxygen gives the others
#   (DISTRIBUTE_GROUP_DOC);
# - lines indented by four spaces more are code, and <words> in text (file
#   formats) stay text.
function commentLine(indent, text,    code) {
    if (text ~ /^=+ *$/ && length(text) >= 10) {
        if (!inFamily) {
            print indent "/// \\file"
            inFamily = 1
            wantTitle = 1
        } else {
            print indent "///"
        }
        return
    }
    if (text ~ /^-+ *$/ && length(text) >= 10) {
        print indent "///"
        return
    }
    if (wantTitle && text != "") {
        print indent "/// ## " text
        wantTitle = 0
        return
    }
    code = text ~ /^    /
    if (code && !inCode) {
        print indent "///"
    }
    inCode = code
    if (!code) {
        gsub(/</, "\\<", text)
        gsub(/>/, "\\>", text)
    }
    print indent "/// " text
}

function isComment(text) {
    return text ~ /^ *\/\//
}

# A line of a run of plain declarations: no comment line, no blank, no
# preprocessor line, no brace (a body or a class would cross the group).
function isDeclaration(text) {
    return text !~ /^ *$/ && !isComment(text) && text !~ /^ *#/ && text !~ /[{}]/
}

# A line declaring several names of one type ("double x, y; // ...") as
# one declaration a name, each with the line's comment: Doxygen would give
# it to the last name only. False (and nothing printed) for any other line.
function splitDeclarators(text,    at, code, comment, head, names, n, i, name, cut) {
    if (text ~ /^ *#/ || text ~ /^ *\/\//)
        return 0
    at = index(text, "//")
    code = at ? substr(text, 1, at - 1) : text
    comment = at ? substr(text, at + 2) : ""
    sub(/^ /, "", comment)
    if (code !~ /, *[A-Za-z_][A-Za-z_0-9]* *; *$/ || code ~ /[(\[={}]/)
        return 0
    sub(/ *; *$/, "", code)
    cut = index(code, ",")
    head = substr(code, 1, cut - 1)
    if (!match(head, /[A-Za-z_][A-Za-z_0-9]*$/) || head !~ /[A-Za-z_>*&] +[A-Za-z_][A-Za-z_0-9]*$/)
        return 0
    names = substr(head, RSTART) "," substr(code, cut + 1)
    head = substr(head, 1, RSTART - 1)
    n = split(names, name, ",")
    for (i = 1; i <= n; ++i) {
        gsub(/ /, "", name[i])
        print head name[i] ";" (comment != "" ? " ///< " comment : "")
    }
    return 1
}

function filterLine(text,    indent, comment, line) {
    if (match(text, /^ *\/\//)) {
        indent = substr(text, 1, RLENGTH - 2)
        comment = substr(text, RLENGTH + 1)
        sub(/^ /, "", comment)
        if (lineNumber == 1) {
            print indent "/// \\file"
            inFamily = 1
        }
        commentLine(indent, comment)
        return
    }
    inFamily = 0
    inCode = 0
    wantTitle = 0
    line = text
    if (splitDeclarators(line))
        return
    if (line !~ /^ *#/ && match(line, /[;,{}] *\/\/ /)) {
        line = substr(line, 1, RSTART) " ///< " substr(line, RSTART + RLENGTH)
    }
    print line
}

{ lines[NR] = $0 }

END {
    groupEnd = 0
    for (i = 1; i <= NR; ++i) {
        if (isComment(lines[i]) && !isComment(lines[i - 1]) && i > 1) {
            # A comment block that is no family's, then a run of two or more
            # declarations: one group.
            j = i
            family = 0
            while (j <= NR && isComment(lines[j])) {
                if (lines[j] ~ /\/\/ *(=|-)+ *$/ && length(lines[j]) >= 12)
                    family = 1
                ++j
            }
            k = j
            declarations = 0
            while (k <= NR && isDeclaration(lines[k])) {
                if (lines[k] ~ /; *(\/\/.*)?$/)
                    ++declarations
                ++k
            }
            if (!family && declarations >= 2) {
                match(lines[i], /^ */)
                groupIndent = substr(lines[i], 1, RLENGTH)
                print groupIndent "///@{"
                groupEnd = k - 1
            }
        }
        lineNumber = i
        filterLine(lines[i])
        if (i == groupEnd) {
            print groupIndent "///@}"
            groupEnd = 0
        }
    }
}
