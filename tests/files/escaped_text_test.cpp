// Outside bytes as a message shows them: escaped, and cut so that what is
// shown stays within its bound however many bytes need escaping.
#include "platform/files/files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* name;
    std::string text;
    std::size_t maxBytes;
    std::string shown;
};

class EscapedText : public testing::TestWithParam<Case> {};

TEST_P(EscapedText, ShowsTheTextWithinItsBound) {
    const Case& c = GetParam();
    EXPECT_EQ(wobplatform::EscapedText(c.text, c.maxBytes), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    , EscapedText,
    testing::Values(
        Case{"Printable", "a \"b\" \\c", 200, "a \\\"b\\\" \\\\c"},
        Case{"ControlAndHighBytes", std::string("\x1B[2J\n\xFF", 6), 200, "\\x1B[2J\\x0A\\xFF"},
        Case{"ANulByte", std::string("a\0b", 3), 200, "a\\x00b"},
        // Every byte escaped: 200 characters at most, no escape split.
        Case{"EscapesCutWhole", std::string(300, '\x01'), 10, "\\x01\\x01..."},
        Case{"CutAtTheBound", std::string(300, 'x'), 200, std::string(200, 'x') + "..."},
        Case{"ExactlyTheBound", "abcd", 4, "abcd"},
        Case{"NoBound", std::string(300, '\x01'), std::string::npos,
             [] {
                 std::string all;
                 for (int i = 0; i < 300; ++i)
                     all += "\\x01";
                 return all;
             }()}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(EscapedTextBound, ALongLineOfControlBytesStaysShort) {
    const std::string shown = wobplatform::EscapedText(std::string(50000, '\x07'));
    EXPECT_LE(shown.size(), 203u); // the bound and the "..." after it
}

} // namespace
