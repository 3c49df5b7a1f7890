// From a path to a file reference and a file handle (FileSpec): which objects
// each step accepts, with which error number, and that a reference made from
// a relative path or through a link still names the object after a change of
// directory.
#include "platform/files/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using wobplatform::FileRef;
using wobplatform::FileSpec;
using wobplatform::MakeFileRef;
using wobplatform::MakeFileSpec;

namespace {

class PathSteps : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/wob-path-steps-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        char resolved[PATH_MAX];
        ASSERT_NE(realpath(pattern, resolved), nullptr); // references are resolved
        dir = resolved;
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        startDir = cwd;
        std::ofstream(dir + "/sound.wav") << "bytes";
        ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0700), 0);
        ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
        ASSERT_EQ(symlink("sound.wav", (dir + "/link.wav").c_str()), 0);
        ASSERT_EQ(symlink("missing.wav", (dir + "/dangling.wav").c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(startDir.c_str()), 0);
        for (const char* name : {"sound.wav", "fifo", "link.wav", "dangling.wav"})
            unlink((dir + "/" + name).c_str());
        rmdir((dir + "/folder").c_str());
        rmdir(dir.c_str());
    }

    std::string dir;
    std::string startDir;
};

TEST_F(PathSteps, EachStepAcceptsWhatItShouldAndNamesWhyNot) {
    struct Case {
        const char* name; // below the test folder; null for a null path
        int refError;
        int specError; // when the reference was made
    };
    const Case cases[] = {
        {"sound.wav", 0, 0},
        {"link.wav", 0, 0},
        {"folder", 0, EISDIR},
        {"fifo", 0, EINVAL},
        {"missing.wav", ENOENT, 0},
        {"dangling.wav", ENOENT, 0},
        {"sound.wav/inside", ENOTDIR, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileRef ref;
        std::string path = dir + "/" + c.name;
        ASSERT_EQ(MakeFileRef(path.c_str(), &ref), c.refError);
        if (c.refError != 0)
            continue;
        FileSpec fileSpec;
        EXPECT_EQ(MakeFileSpec(ref, &fileSpec), c.specError);
        if (c.specError == 0) {
            EXPECT_EQ(fileSpec.path, dir + "/sound.wav");
        }
    }

    FileRef ref;
    EXPECT_EQ(MakeFileRef(nullptr, &ref), EINVAL);
    EXPECT_EQ(MakeFileRef("", &ref), ENOENT);
}

TEST_F(PathSteps, AReferenceNamesTheSameFileAfterAChangeOfDirectory) {
    ASSERT_EQ(chdir(dir.c_str()), 0);
    FileRef ref;
    ASSERT_EQ(MakeFileRef("sound.wav", &ref), 0);
    ASSERT_EQ(chdir("/"), 0);
    FileSpec fileSpec;
    ASSERT_EQ(MakeFileSpec(ref, &fileSpec), 0);
    EXPECT_EQ(fileSpec.path, dir + "/sound.wav");
}

TEST_F(PathSteps, ASpecificationIsRefusedWhenTheFileWentAwayInBetween) {
    FileRef ref;
    ASSERT_EQ(MakeFileRef((dir + "/sound.wav").c_str(), &ref), 0);
    ASSERT_EQ(unlink((dir + "/sound.wav").c_str()), 0);
    FileSpec fileSpec;
    EXPECT_EQ(MakeFileSpec(ref, &fileSpec), ENOENT);
}

} // namespace
