// Play driven by the inputs of two players, a tick at a time, so that any
// tick can be run again from a saved world with the same inputs: what
// online co-op rolls back by. A tick's input is what each player holds
// (up, down, left, right, fire) and where a mouse aims; runTick turns it
// into the held game keys and the destination of that player and runs the world's part of the tick
// (worldStep), never the outside's (the clock's quit signal, the music's real-time fades, the
// pads), which update() adds around it.
//
// Sound: a tick run again after a rollback was heard when it ran first, so
// a re-run tick plays no effect and asks nothing of the music; only the
// newest tick, the one presented, makes sound. Particles and everything
// else that is drawn belong to the saved world and come back with it.

#ifndef ZELVANE_ROLLBACK_H
#define ZELVANE_ROLLBACK_H

#include "Source/SavedWorld.h"

#include <cstdint>

// The controls a player holds in a tick, as bits.
enum PlayerControl : uint8_t {
    HoldUp = 1,
    HoldDown = 2,
    HoldLeft = 4,
    HoldRight = 8,
    HoldFire = 16,
    // Return pressed (once, not held): it starts a level and moves on
    // after one, as at the keyboard.
    PressProceed = 32,
    // The mouse moved: the craft heads for the input's point, as player
    // one's does for the mouse at one keyboard.
    AimAt = 64,
};
const uint8_t allPlayerControls = 127;
const int aimWidth = 1024, aimHeight = 768; // the field's units, the most an aim has

// One player's input of a tick.
struct PlayerInput {
    uint8_t held = 0;      // PlayerControl bits
    uint16_t x = 0, y = 0; // with AimAt, the point aimed at (0 to aimWidth, aimHeight)
    PlayerInput(uint8_t controls = 0) : held(controls) {}
    PlayerInput(uint8_t controls, uint16_t aimX, uint16_t aimY)
        : held(controls), x(aimX), y(aimY) {}
    bool operator==(const PlayerInput& other) const {
        return held == other.held && (!(held & AimAt) || (x == other.x && y == other.y));
    }
    bool operator!=(const PlayerInput& other) const { return !(*this == other); }
};

struct TickInputs {
    PlayerInput player[2]; // of player 1 and player 2
};

// The game key of a player's control (PLAYER_ONE_UP, ...), for player 0 or
// 1 and a control bit; the control a game key of either player stands for,
// 0 for other keys.
char controlGameKey(int player, uint8_t control);
uint8_t gameKeyControl(char gameKey);

// The inputs the held game keys of both players make now.
TickInputs heldTickInputs();
// The held game keys of both players set from inputs, through the pads'
// handlers (the game's own, or a recording's): a control newly held is
// held, one no longer held released (a released fire lets go of the
// player's fire); a proceed is a Return pressed and released; an aim heads
// the player for its point.
struct PadInput;
void applyTickInputs(const TickInputs& inputs, const PadInput& to);
// One tick of the world with these inputs; silent for a tick run again.
void runTick(const TickInputs& inputs, bool silent);
// Whether the tick running now is a re-run one (no sound).
bool tickIsSilent();

// The world's play parts in one number, as two machines compare them (the
// decoration is left out: it moves with the window's pictures).
uint64_t worldDigest();

// Effects played so far (the sync test's and the network figures' count).
long effectsPlayed();

// An automatic player that steers by inputs, as a player at the keys does
// (the demo's steering picks destinations inside the world, which a partner
// could not predict): it holds a direction for a while, then another, and
// fires most of the time, and presses Return now and then, from its own
// seeded sequence, never play's.
class AutomaticPlayer {
  public:
    explicit AutomaticPlayer(uint64_t seed) : state(seed * 2654435761u + 1) {}
    PlayerInput next(); // the input of the next tick
  private:
    uint32_t draw();
    uint64_t state;
    uint8_t held = 0;
    int ticksLeft = 0;
};

// Rollback over a window of ticks: the inputs of the local player are known
// for every tick run, the partner's are confirmed in order as they arrive
// and predicted, until then, as the last one confirmed. A confirmed input
// that differs from the prediction a tick ran with rolls the world back to
// before that tick and runs again to the present, silently. At most
// maxPredictionTicks ticks run ahead of the partner's confirmed input:
// beyond that canRun is false and the game waits.
const int maxPredictionTicks = 8;
const int rollbackWindow = 64; // ticks of inputs kept; more than any delay or prediction

class RollbackSession {
  public:
    // local: the player (0 or 1) this machine steers.
    explicit RollbackSession(int local = 0);

    int localPlayer() const { return local; }
    long ticksRun() const { return tick; }                // the next tick to run
    long confirmedTicks() const { return confirmed + 1; } // the partner's inputs known
    // The local player's input of tick t (t >= ticksRun(); earlier ones
    // are ignored). Ticks need their local input before they run.
    void setLocalInput(long t, PlayerInput input);
    bool hasLocalInput(long t) const;
    PlayerInput localInput(long t) const;
    // The partner's input of tick t: taken when it is the next one to be
    // confirmed, ignored otherwise (an older one again, or one after a gap
    // that a later packet fills). False when it was not taken.
    bool setRemoteInput(long t, PlayerInput input);
    // Whether the next tick may run: its local input is known and it is at
    // most maxPredictionTicks past the partner's confirmed ones.
    bool canRun() const;
    // Rolls back when a confirmed input corrected a prediction, then runs
    // the next tick (with sound). Returns the ticks run again, 0 for none.
    int runNext();
    // Runs again, silently, the ticks a confirmed input corrected, without
    // running the next one (as at the game's last tick, where no next one
    // comes to carry the correction). Returns the ticks run again.
    int rollBack();
    // The partner is gone: the ticks run so far keep the inputs they ran
    // with as his, and from the next one on his player holds nothing; the
    // session runs on as a local game, never waiting.
    void playAlone();
    bool alone() const { return partnerGone; }

    // The ticks that ran with both players' real inputs and will not run
    // again: their inputs and the digest of the world after each are final.
    long finalTicks() const;
    TickInputs finalInputs(long t) const { return inputsOf(t); }
    uint64_t digestAfter(long t) const { return digests[t % rollbackWindow]; }

    // Rollback figures: how many, the longest (in ticks).
    long rollbacks = 0;
    int longestRollback = 0;

  private:
    TickInputs inputsOf(long t) const;

    int local;
    long tick = 0;       // ticks run
    long confirmed = -1; // the partner's last confirmed tick
    long firstWrong = -1;
    long localKnown = -1; // the last tick whose local input is set
    bool partnerGone = false;
    PlayerInput localHeld[rollbackWindow] = {};
    PlayerInput remoteHeld[rollbackWindow] = {};
    PlayerInput remoteUsed[rollbackWindow] = {}; // what the tick ran with
    uint64_t digests[rollbackWindow] = {};       // worldDigest after its last run
    SavedWorld saved[maxPredictionTicks + 2];    // the world before tick t at t % size
};

#endif
