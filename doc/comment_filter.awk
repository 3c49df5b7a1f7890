# The headers document every call in plain // comments, as the rest of the
# tree does, while Doxygen reads only its own comments. This filter turns
# them into Doxygen's on the way in and leaves the files alone:
# - the block that opens a header, and each family's block (framed by rules
#   of = and -), become the header's own page, the family's first line its
#   heading, so the page reads as the manual;
# - a comment before a declaration documents it; a comment after one, on its
#   line, documents that line;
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

{
    if (match($0, /^ *\/\//)) {
        indent = substr($0, 1, RLENGTH - 2)
        text = substr($0, RLENGTH + 1)
        sub(/^ /, "", text)
        if (NR == 1) {
            print indent "/// \\file"
            inFamily = 1
        }
        commentLine(indent, text)
        next
    }
    inFamily = 0
    inCode = 0
    wantTitle = 0
    line = $0
    if (line !~ /^ *#/ && match(line, /[;,{] *\/\/ /)) {
        line = substr(line, 1, RSTART) " ///< " substr(line, RSTART + RLENGTH)
    }
    print line
}
