// Player control: held keys moving the destination, the craft following
// and kept on the field, charge and reload, clicks, demo steering, and the
// key bindings.

#include "tests/game/game_fixture.h"

namespace {

class ControlTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        setupDefaultKeyTranslations();
        makeLevel(1, 1, "tank");
        enemies[0].hitPoints = 1;
        makePlayers(1); // difficulty 2: speed 10, recharge 0.04, capacity 5
        field = currentFieldBounds();
    }
    // One player step of the tick, with its keys read first.
    void tick(int n = 1) {
        for (int i = 0; i < n; i++) {
            keyboardStep();
            playerStep(players[0], field);
        }
    }
    FieldBounds field;
};

TEST_F(ControlTest, HeldKeysMoveTheDestinationAndTheCraftFollowsToTheEdge) {
    pressHeldGameKey(PLAYER_ONE_RIGHT);
    tick();
    EXPECT_EQ(TypePoint(522, 50), players[0].destination);
    EXPECT_EQ(TypePoint(522, 50), players[0].position);
    tick(100);
    EXPECT_DOUBLE_EQ(1024 - 20, players[0].destination.x); // the 40-wide box touches xmax
    EXPECT_DOUBLE_EQ(1024 - 20, players[0].position.x);

    releaseHeldGameKey(PLAYER_ONE_RIGHT);
    pressHeldGameKey(PLAYER_ONE_UP);
    tick(100);
    EXPECT_DOUBLE_EQ(768 - 10, players[0].position.y); // not confined to the bottom

    pressHeldGameKey(PLAYER_ONE_DOWN); // opposite keys cancel out
    TypePoint before = players[0].destination;
    tick();
    EXPECT_EQ(before, players[0].destination);
}

TEST_F(ControlTest, TheCraftMovesAtMostItsSpeedAndLandsOnItsDestination) {
    aimPlayer(0, 512 + 30, 50 + 40);
    playerStep(players[0], field);
    EXPECT_EQ(TypePoint(518, 58), players[0].position); // 10 along (30, 40)
    playerStep(players[0], field);
    playerStep(players[0], field);
    EXPECT_EQ(TypePoint(530, 74), players[0].position);
    playerStep(players[0], field);
    playerStep(players[0], field);
    EXPECT_EQ(TypePoint(542, 90), players[0].position);
    playerStep(players[0], field);
    EXPECT_EQ(TypePoint(542, 90), players[0].position);
}

TEST_F(ControlTest, HeldFireKeepsTheReloadCadence) {
    shotRecord(0)->cost = 0; // reload time 2
    pressHeldGameKey(PLAYER_ONE_SHOOT);
    std::vector<size_t> counts;
    for (int t = 0; t < 6; t++) {
        tick();
        counts.push_back(players[0].shots.size());
    }
    EXPECT_EQ((std::vector<size_t>{1, 1, 2, 2, 3, 3}), counts);
    EXPECT_EQ(TypePoint(0, 10), players[0].shots[0].first.second); // straight up
    EXPECT_EQ(0, players[0].shots[0].second);
}

TEST_F(ControlTest, ChargeLimitsFiringAndNeverExceedsTheCapacity) {
    shotRecord(0)->cost = 1.5;
    shotRecord(0)->reloadTime = 0;
    pressHeldGameKey(PLAYER_ONE_SHOOT);
    int firstShot = 0;
    for (int t = 1; t <= 20 && !firstShot; t++) {
        tick();
        if (!players[0].shots.empty())
            firstShot = t;
    }
    EXPECT_EQ(13, firstShot); // 1.0 + 13 x 0.04 reaches 1.5
    releaseHeldGameKey(PLAYER_ONE_SHOOT);
    tick(200);
    EXPECT_DOUBLE_EQ(5.0, players[0].currentCharge);
    EXPECT_EQ(1u, players[0].shots.size());
}

TEST_F(ControlTest, AClickBetweenTicksFiresExactlyOneShot) {
    tick(3);
    EXPECT_TRUE(players[0].shots.empty()); // nothing before the control is used
    shotRecord(0)->cost = 1.2;
    buttonDown(0, 0, 0); // button down ...
    buttonUp(0, 0, 0);   // ... and up before the next tick
    tick(30);
    EXPECT_EQ(1u, players[0].shots.size());
}

TEST_F(ControlTest, DemoPlayersWanderTheLowerHalfAndFireWheneverAllowed) {
    setDemoMode(true);
    shotRecord(0)->cost = 0;
    for (int t = 0; t < 300; t++) {
        TypePoint before = players[0].destination;
        bool arrived = players[0].destination == players[0].position;
        demoSteering(players[0], field);
        if (arrived) {
            EXPECT_FALSE(before == players[0].destination);
            EXPECT_LE(players[0].destination.y, 384);
        } else {
            EXPECT_EQ(before, players[0].destination);
        }
        playerStep(players[0], field);
    }
    EXPECT_EQ(150u, players[0].shots.size()); // every reload time of 2 ticks
}

TEST_F(ControlTest, InvulnerabilityCountsDownPastZero) {
    makePlayers(1, 0);
    tick(125);
    EXPECT_EQ(0, players[0].invulnerabilityTime);
    tick();
    EXPECT_EQ(-1, players[0].invulnerabilityTime);
}

TEST_F(ControlTest, PlayerTwoKeysActOnlyWithTwoPlayers) {
    pressHeldGameKey(PLAYER_TWO_LEFT);
    keyboardStep(); // one player: no effect, and nothing to crash on
    makePlayers(2);
    keyboardStep();
    EXPECT_EQ(TypePoint(2048 / 3.0 - 10, 50), players[1].destination);
    EXPECT_EQ(TypePoint(1024 / 3.0, 50), players[0].destination);
}

TEST_F(ControlTest, KeyBindingsMarkGameKeysHeldUntilReleased) {
    // The ten game keys stand for themselves, and the arrows for player one's
    // directions, apart from the letters.
    EXPECT_EQ(14u, keyTranslation.size());
    for (const auto& binding : keyTranslation) {
        if (static_cast<unsigned char>(binding.first) < 0x80) {
            EXPECT_EQ(binding.first, binding.second);
        }
    }
    EXPECT_EQ(PLAYER_ONE_UP, keyTranslation[WOBKeyUp]);
    EXPECT_EQ(PLAYER_ONE_LEFT, keyTranslation[WOBKeyLeft]);
    EXPECT_EQ(PLAYER_ONE_DOWN, keyTranslation[WOBKeyDown]);
    EXPECT_EQ(PLAYER_ONE_RIGHT, keyTranslation[WOBKeyRight]);

    pressGameKey('x');
    EXPECT_TRUE(keyState.empty());
    enterState(MenuMain);
    pressGameKey('w');
    EXPECT_TRUE(keyState[PLAYER_ONE_UP]);
    enterState(Running);
    EXPECT_TRUE(keyState[PLAYER_ONE_UP]);

    setDemoMode(true); // releases are not recorded in demo mode
    releaseGameKey('w');
    EXPECT_TRUE(keyState[PLAYER_ONE_UP]);
    setDemoMode(false);
    releaseGameKey('w');
    EXPECT_FALSE(keyState[PLAYER_ONE_UP]);

    buttonDown(0, 0, 0); // player one fires
    pressGameKey(' ');
    releaseGameKey(' '); // player two's fire key in a one-player game
    EXPECT_FALSE(keyState[PLAYER_TWO_SHOOT]);
    EXPECT_TRUE(players[0].firing);
    releaseGameKey('\t');
    EXPECT_FALSE(players[0].firing);

    makePlayers(2);
    pressGameKey(' ');
    keyboardStep();
    ASSERT_TRUE(players[1].firing);
    releaseGameKey(' ');
    EXPECT_FALSE(players[1].firing);
}

} // namespace
