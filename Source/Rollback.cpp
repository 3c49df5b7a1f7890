// Ticks from the inputs of two players, and rollback over them (Rollback.h).

#include "Source/Rollback.h"

#include "Source/GameInternal.h"

namespace {

// Turns each tick's inputs for two players into game key calls and lets a session run ahead of its
// partner's inputs. A session takes local and remote inputs by tick number, and runNext guesses
// the partner's missing ones, saving the world before each tick. When a remote input turns out
// unlike the guess, setRemoteInput marks the tick, and the next runNext restores the world from
// before it and plays forward again silently. The two key tables here share one order of controls,
// so an index into one fits the other.
const uint8_t controlBits[] = {HoldUp, HoldDown, HoldLeft, HoldRight, HoldFire};

const char playerGameKeys[2][5] = {
    {PLAYER_ONE_UP, PLAYER_ONE_DOWN, PLAYER_ONE_LEFT, PLAYER_ONE_RIGHT, PLAYER_ONE_SHOOT},
    {PLAYER_TWO_UP, PLAYER_TWO_DOWN, PLAYER_TWO_LEFT, PLAYER_TWO_RIGHT, PLAYER_TWO_SHOOT}};

bool silentTick = false;
long effectCount = 0;

} // namespace

// Gives 0 for anything but a single one of the five held controls; PressProceed and AimAt have no
// key in the table.
char controlGameKey(int player, uint8_t control) {
    for (int c = 0; c < 5; c++)
        if (controlBits[c] == control)
            return playerGameKeys[player & 1][c];
    return 0;
}

uint8_t gameKeyControl(char gameKey) {
    for (int p = 0; p < 2; p++)
        for (int c = 0; c < 5; c++)
            if (playerGameKeys[p][c] == gameKey)
                return controlBits[c];
    return 0;
}

TickInputs heldTickInputs() {
    TickInputs inputs;
    for (int p = 0; p < 2; p++)
        for (int c = 0; c < 5; c++) {
            // Looked up with find, so that asking about a key never pressed adds no entry.
            auto held = keyState.find(playerGameKeys[p][c]);
            if (held != keyState.end() && held->second)
                inputs.player[p].held |= controlBits[c];
        }
    return inputs;
}

// Sends only changes against keyState: a key held on from the tick before gives no second press.
// Return has no held state here and is pressed and let go again in every tick that carries
// PressProceed.
void applyTickInputs(const TickInputs& inputs, const PadInput& to) {
    const char RETURN = 13;
    for (int p = 0; p < 2; p++)
        if (inputs.player[p].held & PressProceed) {
            to.keyDown(RETURN);
            to.keyUp(RETURN);
        }
    for (int p = 0; p < 2; p++) {
        const PlayerInput& input = inputs.player[p];
        if (input.held & AimAt)
            to.aim(p, input.x, input.y);
        for (int c = 0; c < 5; c++) {
            const char key = playerGameKeys[p][c];
            auto state = keyState.find(key);
            const bool held = state != keyState.end() && state->second;
            if ((input.held & controlBits[c]) && !held)
                to.hold(key);
            else if (!(input.held & controlBits[c]) && held)
                to.release(key);
        }
    }
}

void runTick(const TickInputs& inputs, bool silent) {
    applyTickInputs(inputs, gamePadInput);
    silentTick = silent;
    worldStep();
    silentTick = false;
}

bool tickIsSilent() {
    return silentTick;
}

void playEffect(SoundPtr sound) {
    if (silentTick)
        return;
    // Counts only effects really played, so a tick played again adds nothing.
    effectCount++;
    playSound(sound, false);
}

uint64_t worldDigest() {
    WorldHashes hashes = hashWorld(playWorldParts);
    uint64_t digest = 1469598103934665603ull;
    // Multiplying after each xor makes the order of the parts count.
    for (uint64_t part : hashes.part)
        digest = (digest ^ part) * 1099511628211ull;
    return digest;
}

long effectsPlayed() {
    return effectCount;
}

uint32_t AutomaticPlayer::draw() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The high bits are taken because the low ones of such a generator repeat after short periods.
    return uint32_t(state >> 33);
}

PlayerInput AutomaticPlayer::next() {
    if (ticksLeft-- <= 0) {
        static const uint8_t moves[] = {0,        HoldLeft,          HoldRight,           HoldUp,
                                        HoldDown, HoldLeft | HoldUp, HoldRight | HoldDown};
        held = moves[draw() % 7];
        if (draw() % 4 != 0)
            held |= HoldFire;
        // The tick that draws is not counted: 5 here makes the choice last 6 ticks, and the
        // highest draw, 24, makes it last 25.
        ticksLeft = 5 + int(draw() % 20);
    }
    // Now and then Return, which starts a level and moves on after one,
    // and now and then a point aimed at, as a mouse would.
    const uint32_t now = draw();
    if (now % 50 == 0)
        return uint8_t(held | PressProceed);
    if (now % 50 == 1)
        return PlayerInput(uint8_t(held | AimAt), uint16_t(draw() % (aimWidth + 1)),
                           uint16_t(draw() % (aimHeight + 1)));
    return held;
}

RollbackSession::RollbackSession(int localPlayer) : local(localPlayer & 1) {}

void RollbackSession::setLocalInput(long t, PlayerInput input) {
    // Refuses ticks already run and ticks whose slot in the ring still serves another, as t and t
    // + rollbackWindow share one.
    if (t < tick || t <= localKnown - rollbackWindow || t >= tick + rollbackWindow)
        return;
    input.held &= allPlayerControls;
    localHeld[t % rollbackWindow] = input;
    if (t > localKnown)
        localKnown = t;
}

// Judges by the range alone, so local inputs must come without gaps.
bool RollbackSession::hasLocalInput(long t) const {
    return t <= localKnown && t > localKnown - rollbackWindow;
}

PlayerInput RollbackSession::localInput(long t) const {
    return hasLocalInput(t) ? localHeld[t % rollbackWindow] : PlayerInput();
}

bool RollbackSession::setRemoteInput(long t, PlayerInput held) {
    // Only the next one in order, and never so far ahead of the ticks run
    // that it would overwrite an input still needed.
    if (partnerGone || t != confirmed + 1 || t >= tick + rollbackWindow)
        return false;
    held.held &= allPlayerControls;
    remoteHeld[t % rollbackWindow] = held;
    confirmed = t;
    // The tick has already run on a guess. Only the earliest wrong one is kept, since replaying
    // from there covers those after it.
    if (t < tick && remoteUsed[t % rollbackWindow] != held && firstWrong < 0)
        firstWrong = t;
    return true;
}

// With confirmed at 9 and a limit of 8, tick 17 may still run, with ticks 10 to 17 guessed; tick
// 18 waits.
bool RollbackSession::canRun() const {
    return hasLocalInput(tick) && tick - confirmed <= maxPredictionTicks;
}

TickInputs RollbackSession::inputsOf(long t) const {
    TickInputs inputs;
    inputs.player[local] = localHeld[t % rollbackWindow];
    PlayerInput partner;
    // An unconfirmed tick repeats the partner's last confirmed input, or an empty one before the
    // first has come.
    if (t <= confirmed)
        partner = remoteHeld[t % rollbackWindow];
    else if (confirmed >= 0)
        partner = remoteHeld[confirmed % rollbackWindow];
    inputs.player[1 - local] = partner;
    return inputs;
}

void RollbackSession::playAlone() {
    // The guesses already played become the confirmed inputs, so none of them causes a rollback.
    // The flag comes last because setRemoteInput refuses everything once it is set.
    for (long t = confirmed + 1; t < tick; t++)
        setRemoteInput(t, remoteUsed[t % rollbackWindow]);
    partnerGone = true;
}

int RollbackSession::rollBack() {
    const int slots = maxPredictionTicks + 2;
    int rolledBack = 0;
    if (firstWrong >= 0) {
        restoreWorld(saved[firstWrong % slots]);
        for (long t = firstWrong; t < tick; t++) {
            // The first slot was just restored and still holds; the later ones grew out of the
            // wrong input and must be saved anew.
            if (t > firstWrong)
                saveWorld(saved[t % slots]);
            TickInputs inputs = inputsOf(t);
            // Ticks still unconfirmed get a new guess, which must be noted for the comparison when
            // the real input arrives.
            remoteUsed[t % rollbackWindow] = inputs.player[1 - local];
            runTick(inputs, true);
            digests[t % rollbackWindow] = worldDigest();
        }
        rolledBack = int(tick - firstWrong);
        firstWrong = -1;
        rollbacks++;
        if (rolledBack > longestRollback)
            longestRollback = rolledBack;
    }
    return rolledBack;
}

int RollbackSession::runNext() {
    const int slots = maxPredictionTicks + 2;
    if (partnerGone && confirmed + 1 == tick) {
        remoteHeld[tick % rollbackWindow] = PlayerInput();
        confirmed = tick;
    }
    // Must come before the save, or the slot would keep a world built on a wrong guess.
    const int rolledBack = rollBack();
    saveWorld(saved[tick % slots]);
    TickInputs inputs = inputsOf(tick);
    remoteUsed[tick % rollbackWindow] = inputs.player[1 - local];
    runTick(inputs, false);
    digests[tick % rollbackWindow] = worldDigest();
    tick++;
    return rolledBack;
}

// How many ticks from the start can no longer change: with confirmed at 9 and tick at 12 it is 10,
// but 7 while a rollback to tick 7 is due.
long RollbackSession::finalTicks() const {
    if (firstWrong >= 0)
        return firstWrong;
    return confirmed + 1 < tick ? confirmed + 1 : tick;
}
