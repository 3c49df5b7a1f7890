// The network game's pages over the main menu, by their keys: each sequence
// from the main menu ends on its page with what was typed, and no sequence
// here starts a game (a difficulty or a Return with an address would). A
// session being journalled keeps the pages closed: its journal could not
// replay a network game.

#include "tests/game/world_reset.h"

#include "Source/Journal.h"
#include "Source/NetworkMenu.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

const char ESCAPE = 27, RETURN = 13, BACKSPACE = 8, DELETE = 127;

struct KeysCase {
    const char* what;
    std::string keys;
    NetworkMenuPage page;
    const char* address;
};

class NetworkMenuKeys : public ::testing::TestWithParam<KeysCase> {
  protected:
    void SetUp() override {
        ASSERT_EQ(0, chdir(SOURCE_ROOT));
        resetGameState();
        ASSERT_TRUE(startUp(StartUpOptions()));
        keyDownFunction(' '); // the title gives way to the main menu
        ASSERT_EQ(MenuMain, GameState);
    }
    void TearDown() override { resetGameState(); }
};

TEST_P(NetworkMenuKeys, EndOnTheirPage) {
    const KeysCase& c = GetParam();
    for (char key : c.keys) {
        keyDownFunction(key);
        keyUpFunction(key);
    }
    EXPECT_EQ(int(c.page), int(networkMenuPage()));
    EXPECT_EQ(c.address, networkMenuAddress());
    EXPECT_EQ(MenuMain, GameState) << "the pages lie over the main menu";
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, NetworkMenuKeys,
    ::testing::Values(
        KeysCase{"5 opens", "5", NetworkMenuPage::Choice, ""},
        KeysCase{"0 returns", "50", NetworkMenuPage::Closed, ""},
        KeysCase{"Escape returns", std::string("5") + ESCAPE, NetworkMenuPage::Closed, ""},
        KeysCase{"1 asks the difficulty", "51", NetworkMenuPage::Difficulty, ""},
        KeysCase{"Escape leaves the difficulty", std::string("51") + ESCAPE,
                 NetworkMenuPage::Choice, ""},
        KeysCase{"2 asks the address", "52", NetworkMenuPage::Address, ""},
        KeysCase{"an address typed and mended",
                 std::string("52host:74") + BACKSPACE + "8" + DELETE + "7",
                 NetworkMenuPage::Address, "host:77"},
        KeysCase{"Return with no address", std::string("52") + RETURN, NetworkMenuPage::Address,
                 ""},
        KeysCase{"spaces are no part of an address", "52a b", NetworkMenuPage::Address, "ab"},
        KeysCase{"Escape forgets the address", std::string("52abc") + ESCAPE + "2",
                 NetworkMenuPage::Address, ""}),
    [](const ::testing::TestParamInfo<KeysCase>& param) {
        std::string name;
        for (const char* c = param.param.what; *c; c++)
            if (isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

TEST_F(NetworkMenuKeys, StayClosedWhileTheSessionIsJournalled) {
    char path[] = "/tmp/zelvane-menu-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(openRecording(path));
    startRecording("test", "", 1, false);
    ASSERT_TRUE(journalRecording());
    keyDownFunction('5');
    EXPECT_EQ(int(NetworkMenuPage::Closed), int(networkMenuPage()));
    resetGameState();
    unlink(path);
}

} // namespace
