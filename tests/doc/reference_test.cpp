// The library's reference as Doxygen makes it from the public headers: a
// real index page, and every entry of every member with text of its own
// (the headers' comments placed where Doxygen attaches them, not only in a
// family's notes).
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string withoutTags(const std::string& html) {
    return std::regex_replace(std::regex_replace(html, std::regex("<[^>]*>"), ""),
                              std::regex("\\s+"), " ");
}

class Reference : public testing::Test {
  protected:
    static std::string html; // the folder Doxygen wrote into
    static void SetUpTestSuite() {
        char folder[] = "/tmp/wob-reference-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        html = std::string(folder) + "/html";
        // The build's own settings, into a folder of the test's.
        std::ofstream(std::string(folder) + "/Doxyfile")
            << "@INCLUDE = " << DOXYFILE << "\nOUTPUT_DIRECTORY = " << folder << "\n";
        const std::string command =
            std::string("cd '") + folder + "' && '" + DOXYGEN + "' Doxyfile > doxygen.log 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0)
            << fileText(std::string(folder) + "/doxygen.log");
    }
    static void TearDownTestSuite() {
        std::system(("rm -rf '" + html.substr(0, html.size() - 5) + "'").c_str());
    }
};
std::string Reference::html;

TEST_F(Reference, TheIndexPageIntroducesTheLibrary) {
    const std::string index = withoutTags(fileText(html + "/index.html"));
    for (const char* words :
         {"WOB is a library for interactive 2-D graphics", "RunGraphics();", "WOBMidi.h"})
        EXPECT_NE(index.find(words), std::string::npos) << words << "\n" << index;
}

TEST_F(Reference, EveryMemberEntryHasText) {
    DIR* dir = opendir(html.c_str());
    ASSERT_NE(dir, nullptr);
    const std::regex entry("<div class=\"memproto\">([\\s\\S]*?)</div>\\s*<div "
                           "class=\"memdoc\">([\\s\\S]*?)</div>");
    int entries = 0;
    std::vector<std::string> blank;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() < 5 || name.substr(name.size() - 5) != ".html")
            continue;
        const std::string page = fileText(html + "/" + name);
        for (std::sregex_iterator m(page.begin(), page.end(), entry), end; m != end; ++m) {
            ++entries;
            if (withoutTags((*m)[2]).find_first_not_of(' ') == std::string::npos)
                blank.push_back(name + ": " + withoutTags((*m)[1]).substr(0, 120));
        }
    }
    closedir(dir);
    EXPECT_GT(entries, 300);
    std::string list;
    for (const std::string& b : blank)
        list += b + "\n";
    EXPECT_TRUE(blank.empty()) << blank.size() << " blank entries:\n" << list;
}

} // namespace
