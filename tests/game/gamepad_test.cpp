// Gamepads, driven through SDL's virtual joysticks in-process (no device is
// needed): pads plugged in and out, held controls in the same held-key state
// as the keyboard, Start pausing and resuming, and a whole game started
// from the title with a pad alone.

#include "tests/game/game_fixture.h"
#include "tests/game/virtual_pad.h"

namespace {

class Gamepads : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        setupDefaultKeyTranslations();
        ASSERT_TRUE(openGamepads()) << SDL_GetError();
    }
    void TearDown() override {
        closeGamepads();
        GameTest::TearDown();
    }
};

TEST_F(Gamepads, ComeAndGoAndSteerTheirOwnPlayer) {
    EXPECT_EQ(0, gamepadCount());
    {
        VirtualPad one;
        ASSERT_NE(nullptr, one.joystick) << SDL_GetError();
        gamepadStep();
        EXPECT_EQ(1, gamepadCount());
        VirtualPad two;
        gamepadStep();
        EXPECT_EQ(2, gamepadCount());

        one.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
        two.axis(SDL_CONTROLLER_AXIS_LEFTX, -30000); // the stick, to the left
        gamepadStep();
        EXPECT_TRUE(keyState[PLAYER_ONE_UP]);
        EXPECT_TRUE(keyState[PLAYER_TWO_LEFT]);
        EXPECT_FALSE(keyState[PLAYER_ONE_LEFT]);
        EXPECT_FALSE(keyState[PLAYER_TWO_UP]);

        two.axis(SDL_CONTROLLER_AXIS_LEFTX, -5000); // within the stick's play
        gamepadStep();
        EXPECT_FALSE(keyState[PLAYER_TWO_LEFT]);

        // A pad unplugged while held lets go of what it held.
        one.unplug();
        gamepadStep();
        EXPECT_EQ(1, gamepadCount());
        EXPECT_FALSE(keyState[PLAYER_ONE_UP]);
    }
    gamepadStep();
    EXPECT_EQ(0, gamepadCount());
}

TEST_F(Gamepads, FireIsHeldLikeTheKeyAndStartPausesAndResumes) {
    makePlayers(1);
    makeLevel(1, 1, "tank");
    VirtualPad pad;
    gamepadStep();
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    gamepadStep();
    EXPECT_TRUE(keyState[PLAYER_ONE_SHOOT]);
    EXPECT_EQ(Running, GameState) << "A fires and does nothing else in play";
    keyboardStep();
    EXPECT_TRUE(players[0].firing);
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    gamepadStep();
    EXPECT_FALSE(keyState[PLAYER_ONE_SHOOT]);
    EXPECT_FALSE(players[0].firing);

    pad.tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(Paused, GameState);
    pad.tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(Running, GameState);
}

TEST_F(Gamepads, DemoModeIgnoresThemAsItIgnoresKeys) {
    makePlayers(1);
    makeLevel(1, 1, "tank");
    setDemoMode(true);
    VirtualPad pad;
    gamepadStep();
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    gamepadStep();
    EXPECT_FALSE(keyState[PLAYER_ONE_RIGHT]);
    pad.tap(SDL_CONTROLLER_BUTTON_START); // Escape ends the demo
    EXPECT_FALSE(demoMode);
    EXPECT_EQ(MenuMain, GameState);
}

TEST_F(Gamepads, AGameStartsFromTheTitleWithAPadAlone) {
    VirtualPad pad;
    gamepadStep();
    enterState(TitleScreen);
    pad.tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(MenuMain, GameState);
    pad.tap(SDL_CONTROLLER_BUTTON_A); // 1) New Game
    EXPECT_EQ(MenuPlayers, GameState);
    pad.tap(SDL_CONTROLLER_BUTTON_B); // 2) Two
    EXPECT_EQ(MenuDifficulty, GameState);
    EXPECT_EQ(2, playerCount);
    pad.tap(SDL_CONTROLLER_BUTTON_X); // 3) Psychotic
    EXPECT_EQ(Initialising, GameState);
    ASSERT_NE(nullptr, players);
    EXPECT_EQ(3, players[0].difficulty);
    EXPECT_EQ(3, players[1].difficulty);
    update();
    EXPECT_EQ(StartLevel, GameState);
    pad.tap(SDL_CONTROLLER_BUTTON_A); // on past the intro
    EXPECT_TRUE(proceedToNextState);
    for (char key : {PLAYER_ONE_SHOOT, PLAYER_TWO_SHOOT})
        EXPECT_FALSE(keyState[key]) << "no key is left held by the menus";
}

} // namespace
