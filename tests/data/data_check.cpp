// The data check: everything the game reads from the shipped Data/ tree is
// loaded through the game's own loaders (levels in play order with the shot
// types their enemies fire, every enemy and shot file, every animation,
// picture and sound), and any message on standard error fails the check.
// It also holds the data to what the game's drawing and play assume: filled
// polys are convex, each enemy fits its grid cell with a margin, no grid is
// wider than the field, the backgrounds fade to black at their edges.

#include "tests/data/data_support.h"

#include "platform/imagefile/imagefile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <sndfile.h>

namespace fs = std::filesystem;

namespace {

// Space an enemy's picture keeps from each edge of its grid cell.
const double cellMargin = 4;

class DataCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        enterDataTree();
        returnToBaseDirectory();
    }
};

// The files of a directory of the data tree (loaders leave the working
// directory anywhere, so the path is taken from the base directory).
std::vector<std::string> filesIn(const std::string& dir, const std::string& extension = "") {
    returnToBaseDirectory();
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.' &&
            (extension.empty() || e.path().extension() == extension))
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every filled poly of the animation's current frame is convex.
::testing::AssertionResult filledPolysConvex(TypePolyAnimation& a) {
    int i = 1;
    for (const PolyNode* n = a.currentPoly()->start; n != nullptr; n = n->next, ++i)
        if (n->Poly.Closed && n->Poly.Fill && !n->Poly.IsConvex())
            return ::testing::AssertionFailure() << "poly " << i << " is not convex";
    return ::testing::AssertionSuccess();
}

TEST_F(DataCheck, LevelsLoadInPlayOrderAndFitTheField) {
    int index = 0;
    for (;; ++index) {
        currentLevelIndex = index;
        bool loaded = false;
        std::string messages = stderrOf([&] { loaded = performLoadLevel(); });
        if (!loaded) { // the campaign ends where the level files end
            EXPECT_EQ(messages, "Unable to find/open level " + std::to_string(index) +
                                    ". No such file or directory.\n");
            break;
        }
        SCOPED_TRACE("level " + std::to_string(index) + " \"" + currentLevel.name + "\"");
        EXPECT_EQ(messages, "");
        EXPECT_STRNE(currentLevel.introText, "");
        EXPECT_STRNE(currentLevel.endText, "");
        EXPECT_NE(currentLevel.backgroundMusic, nullptr);
        EXPECT_GT(currentLevel.speed, 0);
        EXPECT_LE(currentLevel.columnCount * currentLevel.horizontalSpacing, xMax());
        for (int r = 0; r < currentLevel.rowCount; ++r) {
            Enemy& e = currentLevel.types[r];
            FrameBox b = largestFrame(e.graphic);
            if (e.isBoss()) { // flies out of its cell, sweeping the field
                EXPECT_LE(b.width + 2 * cellMargin, xMax() / 2) << e.name << " in row " << r;
                continue;
            }
            EXPECT_LE(b.width + 2 * cellMargin, currentLevel.horizontalSpacing)
                << e.name << " in row " << r;
            EXPECT_LE(b.height + 2 * cellMargin, currentLevel.verticalSpacing)
                << e.name << " in row " << r;
        }
        unloadLevel(currentLevel);
    }
    resetGameState();
    EXPECT_GE(index, 15);
}

TEST_F(DataCheck, ShotTypesLoadAndCoverEveryBehaviour) {
    std::set<ShotBehaviour> enemyBehaviours;
    int type = 0;
    for (;; ++type) {
        Shot shot;
        bool loaded = false;
        std::string messages = stderrOf([&] { loaded = loadShot(type, shot); });
        if (!loaded) {
            EXPECT_EQ(messages, "Unable to find/open shot type " + std::to_string(type) +
                                    ". No such file or directory.\n");
            break;
        }
        SCOPED_TRACE("shot type " + std::to_string(type));
        EXPECT_EQ(messages, "");
        EXPECT_GT(shot.speed, 0);
        FrameBox b = largestFrame(shot.graphic);
        EXPECT_GT(b.height, 0);
        EXPECT_LE(std::max(b.width, b.height), 40);
        if (type == 0) {
            // The players' gun flies up, and a craft fresh from a reset (charge
            // 1.0) can fire it at once.
            EXPECT_EQ(shot.behaviour, Falling);
            EXPECT_LE(shot.cost, 1.0);
            EXPECT_GE(shot.damage, 1);
        } else {
            enemyBehaviours.insert(shot.behaviour);
        }
        unloadShot(shot);
    }
    EXPECT_GE(type, 4);
    EXPECT_EQ(enemyBehaviours, (std::set<ShotBehaviour>{Falling, Aimed, Homing}));
}

TEST_F(DataCheck, EnemyFilesLoadWithAnimatedPicturesAndSounds) {
    std::vector<std::string> names = filesIn("Data/Enemies");
    EXPECT_GE(names.size(), 10u);
    for (const std::string& name : names) {
        SCOPED_TRACE("enemy \"" + name + "\"");
        Enemy enemy;
        bool loaded = false;
        EXPECT_EQ(stderrOf([&] { loaded = loadEnemy(name.c_str(), enemy); }), "");
        ASSERT_TRUE(loaded);
        EXPECT_NE(enemy.dieSound, nullptr);
        EXPECT_GE(enemy.numberOfShotTypes, 1);
        FrameBox b = largestFrame(enemy.graphic);
        EXPECT_GE(b.frames, 2);
        EXPECT_LE(b.frames, 4);
        unloadEnemy(enemy);
    }
}

TEST_F(DataCheck, AnimationsLoadAndFillOnlyConvexPolys) {
    std::vector<std::string> names = filesIn("Data/Graphics", ".pla");
    EXPECT_GE(names.size(), 10u);
    changeToRelativeDirectory(graphicsDir);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TypePolyAnimation a;
        bool loaded = false;
        EXPECT_EQ(stderrOf([&] { loaded = a.LoadFrom(name); }), "");
        ASSERT_TRUE(loaded);
        for (int tick = 0; tick < 100; ++tick, a.step())
            ASSERT_TRUE(filledPolysConvex(a)) << "at tick " << tick;
    }
    // The craft stands at y = 50 with the whole of every frame on the field.
    TypePolyAnimation craft;
    ASSERT_TRUE(craft.LoadFrom(playerGraphics));
    EXPECT_GE(largestFrame(craft).frames, 2);
    for (int tick = 0; tick < 100; ++tick, craft.step()) {
        TypePoint ul, lr;
        craft.boundingBoxAtPoint(TypePoint(512, 50), ul, lr);
        EXPECT_GE(lr.y, 0);
        EXPECT_LE(ul.y - lr.y, 100);
    }
    returnToBaseDirectory();
}

TEST_F(DataCheck, PicturesLoadAndBackgroundsFadeToBlack) {
    auto load = [](const std::string& file, int& w, int& h) {
        TypeBMPPointer image = 0;
        EXPECT_EQ(stderrOf([&] { image = LoadBMPImage(file); }), "") << file;
        EXPECT_NE(image, 0u) << file;
        getImageSize(image, w, h);
        CloseBMPImage(image);
    };
    int w = 0, h = 0;
    changeToRelativeDirectory(graphicsDir);
    load(titleScreenFileName, w, h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    changeToRelativeDirectory(backgroundsDir);
    for (int n = 1; n <= 20; ++n) {
        const std::string file = std::to_string(n) + ".tiff";
        SCOPED_TRACE(file);
        load(file, w, h);
        EXPECT_GE(std::min(w, h), 150);
        EXPECT_LE(std::max(w, h), 600);
        // Drawn over black, a picture must not show where it ends.
        std::unique_ptr<wobplatform::ImageFile> img = wobplatform::OpenImageFile(file);
        ASSERT_TRUE(img && img->valid && img->bitmap && img->bitmap->bitsPerPixel % 8 == 0);
        const wobplatform::BitmapRep& rep = *img->bitmap;
        const int bytes = rep.bitsPerPixel / 8;
        int lit = 0;
        for (int y = 0; y < rep.pixelsHigh; ++y)
            for (int x = 0; x < rep.pixelsWide; ++x) {
                if (x != 0 && y != 0 && x != rep.pixelsWide - 1 && y != rep.pixelsHigh - 1)
                    continue;
                const unsigned char* p = &rep.pixels[(size_t(y) * rep.pixelsWide + x) * bytes];
                lit += p[0] || p[1] || p[2];
            }
        EXPECT_EQ(lit, 0) << "border pixels that are not black";
    }
    returnToBaseDirectory();
}

TEST_F(DataCheck, SoundsAndMusicOpen) {
    struct Dir {
        const char* path;
        size_t atLeast;
        double minSeconds;
    };
    for (Dir d : {Dir{audioDir, 10, 0.05}, Dir{musicDir, 5, 30.0}}) {
        std::vector<std::string> names = filesIn(d.path, ".mp3");
        EXPECT_GE(names.size(), d.atLeast) << d.path;
        for (const std::string& name : names) {
            SCOPED_TRACE(std::string(d.path) + name);
            changeToRelativeDirectory(d.path);
            SoundPtr sound = nullptr;
            EXPECT_EQ(stderrOf([&] { sound = loadSoundFile(name); }), "");
            EXPECT_NE(sound, nullptr);
            closeSoundFile(sound);
            SF_INFO info{};
            SNDFILE* f = sf_open(name.c_str(), SFM_READ, &info);
            ASSERT_NE(f, nullptr);
            EXPECT_GE(double(info.frames) / info.samplerate, d.minSeconds);
            sf_close(f);
        }
    }
    returnToBaseDirectory();
    for (const char* needed : {"PlayerDie.mp3", "Ace.mp3"})
        EXPECT_TRUE(fs::is_regular_file(std::string(audioDir) + needed)) << needed;
}

TEST_F(DataCheck, EveryGeneratedFileIsThere) {
    std::ifstream list("tools/datagen/outputs.txt");
    ASSERT_TRUE(list);
    int count = 0;
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line[0] != '#') {
            EXPECT_TRUE(fs::is_regular_file(dataDir + line)) << line;
            ++count;
        }
    EXPECT_GT(count, 0);
}

} // namespace
