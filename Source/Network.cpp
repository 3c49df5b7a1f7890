// The network game (Network.h): the handshake, the loop of a frame (the
// partner's packets, the local input, the ticks that may run, the inputs
// sent), the digests compared every second and the end. Ticks and the
// local input are the game's; what arrives is read only through
// decodePacket, and only from the partner's connection (the host takes one
// peer; ENet drops what comes from elsewhere). Depends on ENet.

#include "Source/Network.h"

#include "Source/GameInternal.h"
#include "Source/Journal.h"
#include "Source/NetPacket.h"
#include "Source/Rollback.h"
#include "platform/files/files.h"

#include <enet/enet.h>

#include <GL/glut.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

const char ESCAPE = 27;
const char RETURN = 13;
const char KEYPAD_ENTER = 3;
const enet_uint8 reliableChannel = 0, inputChannel = 1;

// What both sides must mean by the inputs: the protocol's controls and the
// game keys they stand for.
std::string keysMeaning() {
    std::string meaning = "c6";
    for (int p = 0; p < 2; p++)
        for (uint8_t control : {HoldUp, HoldDown, HoldLeft, HoldRight, HoldFire}) {
            char hex[3];
            snprintf(hex, sizeof hex, "%02x",
                     static_cast<unsigned char>(controlGameKey(p, control)));
            meaning += hex;
        }
    return meaning;
}

double nowSeconds() {
    return ReadMonotonicMilliseconds() / 1000.0;
}

// The whole network game: one at a time, on the event-loop thread (or the
// headless loop).
struct NetworkGame {
    NetworkOptions options;
    ENetHost* host = nullptr;
    ENetPeer* partner = nullptr;
    RollbackSession session;
    int local = 0;
    uint32_t seed = 0;
    int difficulty = 1;
    std::string data; // the data digest
    const char* version = "";
    const char* dataFolder = ".";

    // The local player's controls: held ones, and a proceed pressed since
    // the last tick's input was taken.
    std::map<char, char> bindings;  // the player's keys to game keys
    std::map<char, uint8_t> heldBy; // control of each key held
    uint8_t padHeld = 0;
    bool buttonHeld = false; // a mouse button: fire
    bool aimed = false;      // the mouse moved since the last tick's input was taken
    PlayerInput aim;
    bool proceedPressed = false;
    AutomaticPlayer automatic{0};
    bool steeredAutomatically = false;

    // Before play: the partner looked for, then the hellos exchanged.
    bool playing = false;
    double connectUntil = 0, helloUntil = 0; // the join's and the hello's deadlines
    std::string partnerName;                 // as the player named the host
    int partnerPort = 0;
    std::string startKeys; // the menus' keys that start the game, journalled

    long partnerConfirmed = 0; // our ticks the partner has
    double lastHeard = 0;
    std::vector<TickInputs> journal; // the final inputs, tick by tick
    std::map<long, uint64_t> partnerDigests, ourDigests;
    long digestsCompared = 0;
    long framesAhead = 0;   // frames run ahead of the partner
    long partnerTicks = -1; // the partner's ticks run, as last heard
    int partnerLead = 0;    // his ticks run less ours as he last heard of them
    long endAt = -1;        // the partner ended the game after this many ticks
    bool over = false;
    int status = 0;
    std::string notice;     // said on screen while waiting
    std::string goneNotice; // said on screen for a while after the partner went
    long goneAt = -1;       // the tick from which this side plays alone

    // Figures.
    double startedAt = 0;
    double stallSince = -1, longestStall = 0; // seconds
    double longestRollbackTime = 0;           // seconds of the longest tick with a rollback
    double lastRanAt = -1, longestHeld = 0;   // seconds between two ticks run
    long stalls = 0;
};

NetworkGame* net = nullptr;

void sendPacket(const Packet& packet, enet_uint8 channel, bool reliable) {
    if (!net->partner)
        return;
    std::vector<uint8_t> bytes = encodePacket(packet);
    ENetPacket* p =
        enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (p && enet_peer_send(net->partner, channel, p) != 0)
        enet_packet_destroy(p);
}

void sendEnd(EndReason reason) {
    Packet end;
    end.kind = PacketKind::End;
    end.tick = uint32_t(net->session.finalTicks());
    end.reason = reason;
    sendPacket(end, reliableChannel, true);
    enet_host_flush(net->host);
}

void stop(int status, const std::string& message) {
    if (net->over)
        return;
    net->over = true;
    net->status = status;
    if (!message.empty())
        fprintf(stderr, "%s\n", message.c_str());
}

// The partner is gone (silent, or left in mid-game): the network game ends,
// and this side plays on alone from the ticks it has run, as a local game
// that its journal still holds whole.
void goOnAlone(const std::string& why) {
    if (net->session.alone())
        return;
    fprintf(stderr, "%s You play on alone.\n", why.c_str());
    net->session.playAlone();
    net->goneAt = net->session.ticksRun();
    net->goneNotice = why;
    net->notice.clear();
    if (net->partner) {
        enet_peer_reset(net->partner);
        net->partner = nullptr;
    }
}

// The local input of the next tick to take.
PlayerInput localControls() {
    if (net->steeredAutomatically)
        return net->automatic.next();
    PlayerInput input = net->aim;
    input.held = net->padHeld;
    for (const auto& key : net->heldBy)
        input.held |= key.second;
    if (net->buttonHeld)
        input.held |= HoldFire;
    if (net->proceedPressed)
        input.held |= PressProceed;
    if (net->aimed)
        input.held |= AimAt;
    net->proceedPressed = net->aimed = false;
    return input;
}

uint8_t controlOfKey(char key) {
    auto binding = net->bindings.find(bindingKey(key));
    if (binding == net->bindings.end())
        binding = net->bindings.find(key);
    return binding == net->bindings.end() ? 0 : gameKeyControl(binding->second);
}

void netKeyDown(char key) {
    if (key == ESCAPE && !net->playing) {
        stop(2, "You gave up waiting for the partner.");
        return;
    }
    if (key == ESCAPE) {
        sendEnd(EndReason::Quit);
        stop(0, "You left the network game.");
        return;
    }
    if (key == RETURN || key == KEYPAD_ENTER || key == ' ')
        net->proceedPressed = true;
    if (uint8_t control = controlOfKey(key))
        net->heldBy[bindingKey(key)] = control;
}
void netKeyUp(char key) {
    net->heldBy.erase(bindingKey(key));
}
void netPadHold(char gameKey) {
    net->padHeld |= gameKeyControl(gameKey);
}
void netPadRelease(char gameKey) {
    net->padHeld &= uint8_t(~gameKeyControl(gameKey));
}
// The mouse steers the local player as it steers player one at one
// keyboard: its point is aimed at, a button held fires, a press moves on
// from a level's start or end.
void netButtonDown(int, double, double) {
    net->buttonHeld = net->proceedPressed = true;
}
void netButtonUp(int, double, double) {
    net->buttonHeld = false;
}
void netMouseMoved(double x, double y) {
    auto unit = [](double v, int most) { return uint16_t(v < 0 ? 0 : v > most ? most : v + 0.5); };
    net->aim.x = unit(x, aimWidth);
    net->aim.y = unit(y, aimHeight);
    net->aimed = true;
}

// A digest of ours against the partner's of the same tick, once both are in.
void compareDigests() {
    while (!net->partnerDigests.empty() && !net->ourDigests.empty()) {
        auto theirs = net->partnerDigests.begin();
        auto ours = net->ourDigests.find(theirs->first);
        if (ours == net->ourDigests.end()) {
            if (theirs->first < net->ourDigests.begin()->first)
                net->partnerDigests.erase(theirs); // older than any we keep
            else
                return;
            continue;
        }
        if (ours->second != theirs->second) {
            char message[200];
            snprintf(message, sizeof message,
                     "The two games differ after tick %ld (digest %016llx here, %016llx there): "
                     "the network game stops.",
                     theirs->first, static_cast<unsigned long long>(ours->second),
                     static_cast<unsigned long long>(theirs->second));
            sendEnd(EndReason::Mismatch);
            stop(1, message);
            return;
        }
        net->digestsCompared++;
        net->ourDigests.erase(net->ourDigests.begin(), std::next(ours));
        net->partnerDigests.erase(theirs);
    }
}

void receive(const ENetPacket* received) {
    Packet packet;
    std::string error;
    if (!decodePacket(received->data, received->dataLength, packet, error)) {
        static int said = 0;
        if (said++ < 5)
            fprintf(stderr, "A packet from the partner is ignored: %s.\n", error.c_str());
        return;
    }
    net->lastHeard = nowSeconds();
    switch (packet.kind) {
    case PacketKind::Inputs:
        for (int i = 0; i < packet.count; i++)
            net->session.setRemoteInput(long(packet.firstTick) + i, packet.inputs[i]);
        if (long(packet.confirmed) > net->partnerConfirmed)
            net->partnerConfirmed = packet.confirmed;
        if (long(packet.ticksRun) > net->partnerTicks) {
            net->partnerTicks = long(packet.ticksRun);
            net->partnerLead = packet.lead;
        }
        break;
    case PacketKind::Digest:
        // A bounded number waits for ours.
        if (net->partnerDigests.size() < 64)
            net->partnerDigests[long(packet.tick)] = packet.digest;
        compareDigests();
        break;
    case PacketKind::End:
        switch (packet.reason) {
        case EndReason::Mismatch:
            stop(1, "The partner's game differs from this one: the network game stops.");
            break;
        case EndReason::GameOver:
            // Played on to where the partner ended, so that both journal
            // the same ticks.
            net->endAt = long(packet.tick);
            break;
        default:
            goOnAlone("The partner left the network game.");
            break;
        }
        break;
    case PacketKind::Hello:
        break; // only at the handshake
    }
}

void serviceNetwork(enet_uint32 waitMilliseconds) {
    ENetEvent event;
    while (!net->over && enet_host_service(net->host, &event, waitMilliseconds) > 0) {
        waitMilliseconds = 0;
        if (event.peer != net->partner) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            else if (event.type == ENET_EVENT_TYPE_CONNECT)
                enet_peer_reset(event.peer);
            continue;
        }
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            receive(event.packet);
            enet_packet_destroy(event.packet);
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            net->partner = nullptr;
            // After his end, the ticks up to it are played alone: their
            // inputs are all here.
            if (net->endAt < 0)
                goOnAlone("The partner left the network game.");
        }
    }
}

// This side's ticks run less the partner's, as last heard of (0 before).
int localLead() {
    if (net->partnerTicks < 0)
        return 0;
    const long lead = net->session.ticksRun() - net->partnerTicks;
    return int(lead < -127 ? -127 : lead > 127 ? 127 : lead);
}

void sendInputs() {
    long last = net->session.ticksRun() + net->options.inputDelay; // the newest local input
    while (last >= 0 && !net->session.hasLocalInput(last))
        last--;
    if (last < 0)
        return;
    // From the first the partner lacks: a later start would leave a gap
    // that he could never fill (the two may be up to 16 + 2 x the delay
    // ticks apart).
    long first = net->partnerConfirmed;
    if (first > last)
        first = last; // always something: it carries our confirmation
    if (last > first + packetInputTicks - 1)
        last = first + packetInputTicks - 1;
    Packet inputs;
    inputs.kind = PacketKind::Inputs;
    inputs.firstTick = uint32_t(first);
    inputs.count = uint8_t(last - first + 1);
    inputs.confirmed = uint32_t(net->session.confirmedTicks());
    inputs.ticksRun = uint32_t(net->session.ticksRun());
    inputs.lead = int8_t(localLead());
    for (long t = first; t <= last; t++)
        inputs.inputs[t - first] = net->session.localInput(t);
    sendPacket(inputs, inputChannel, false);
}

// The ticks newly final: journalled, and a digest every second.
void takeFinalTicks() {
    for (long t = long(net->journal.size()); t < net->session.finalTicks(); t++) {
        net->journal.push_back(net->session.finalInputs(t));
        if ((t + 1) % ticksPerDigest == 0) {
            Packet digest;
            digest.kind = PacketKind::Digest;
            digest.tick = uint32_t(t);
            digest.digest = net->session.digestAfter(t);
            sendPacket(digest, reliableChannel, true);
            net->ourDigests[t] = digest.digest;
            if (net->ourDigests.size() > 64)
                net->ourDigests.erase(net->ourDigests.begin());
        }
    }
    compareDigests();
}

// One frame's work; true when a tick ran (a repaint is due).
bool networkFrame() {
    serviceNetwork(0);
    if (net->over)
        return false;
    const double now = nowSeconds();
    if (!net->session.alone() && now - net->lastHeard > partnerSilenceSeconds)
        goOnAlone("The partner has been silent for 5 seconds: the network game ends.");
    if (net->endAt >= 0 && net->session.finalTicks() >= net->endAt) {
        stop(0, "The game is over.");
        return false;
    }
    const long limit = net->endAt >= 0 ? net->endAt : net->options.ticks;
    const long next = net->session.ticksRun();
    bool ran = false;
    if (limit < 0 || next < limit) {
        const long inputTick = next + net->options.inputDelay;
        if (!net->session.hasLocalInput(inputTick))
            net->session.setLocalInput(inputTick, localControls());
        // The side that runs ahead of the partner's inputs waits a tick now
        // and then, so that the two agree on time.
        // Each side's lead counts the line's delay once; half their
        // difference is how far this side runs ahead of the other.
        const bool ahead = !net->session.alone() && localLead() - net->partnerLead >= 3 &&
                           ++net->framesAhead % 10 == 0;
        if (net->session.canRun() && !ahead) {
            const double before = nowSeconds();
            if (net->session.runNext() > 0 && nowSeconds() - before > net->longestRollbackTime)
                net->longestRollbackTime = nowSeconds() - before;
            ran = true;
            if (net->lastRanAt >= 0 && now - net->lastRanAt > net->longestHeld)
                net->longestHeld = now - net->lastRanAt;
            net->lastRanAt = now;
            if (net->stallSince >= 0 && now - net->stallSince > net->longestStall)
                net->longestStall = now - net->stallSince;
            net->stallSince = -1;
            net->notice.clear();
        } else if (!net->session.canRun()) {
            if (net->stallSince < 0) {
                net->stallSince = now;
                net->stalls++;
            }
            if (now - net->stallSince > 0.2)
                net->notice = "Waiting for the partner...";
        }
    } else {
        // At the last tick no next one carries a late correction.
        net->session.rollBack();
    }
    sendInputs();
    takeFinalTicks();
    enet_host_flush(net->host);
    const long final = net->session.finalTicks();
    if (net->endAt >= 0) {
        if (final >= net->endAt)
            stop(0, "The game is over.");
    } else if (limit >= 0 && final >= limit &&
               (net->partnerConfirmed >= limit || net->session.alone())) {
        sendEnd(EndReason::GameOver);
        stop(0, "");
    } else if (limit < 0 && final == next + (ran ? 1 : 0) && GameState == GameOver) {
        sendEnd(EndReason::GameOver);
        stop(0, "The game is over.");
    }
    return ran;
}

bool lookForPartner(enet_uint32 waitMilliseconds);
bool startPlay();

bool networkTimer() {
    bool ran = true;
    if (!net->playing) {
        endRunOnQuitSignal();
        if (lookForPartner(0) && !net->over && !startPlay())
            stop(2, "");
    } else {
        gamepadStep();
        musicStep();
        ran = networkFrame();
    }
    if (net->over)
        LeaveGraphics();
    return ran;
}

void networkPaint() {
    if (!net->playing) {
        FillColor = RectangleColor = BLACK;
        FillRectangle(0, 768, 1024, 0);
        TextColor = GREEN;
        MyTextSize = 24;
        char waiting[200];
        if (net->options.host)
            snprintf(waiting, sizeof waiting, "Waiting for a partner on UDP port %d...",
                     net->options.port);
        else
            snprintf(waiting, sizeof waiting, "Joining %s port %d...",
                     wobplatform::QuotedText(net->partnerName, 60).c_str(), net->partnerPort);
        DrawTextCentredAt(TypePoint(512, 420), waiting);
        MyTextSize = 20;
        DrawTextCentredAt(TypePoint(512, 360), "Escape gives up.");
        return;
    }
    paint();
    TextColor = YELLOW;
    MyTextSize = 20;
    if (!net->notice.empty())
        DrawTextCentredAt(CentrePoint(), net->notice.c_str());
    // Said for five seconds of play.
    if (net->goneAt >= 0 && net->session.ticksRun() < net->goneAt + 5 * ticksPerDigest) {
        DrawTextCentredAt(CentrePoint() + TypePoint(0, 30), net->goneNotice.c_str());
        DrawTextCentredAt(CentrePoint() - TypePoint(0, 30), "You play on alone.");
    }
}

// "HOST", "HOST:PORT", "[HOST]:PORT"; false after a message when the port
// does not read.
bool splitPartner(const std::string& text, std::string& name, int& port) {
    name = text;
    size_t colon = text.rfind(':');
    if (colon != std::string::npos && text.find(':') == colon) {
        name = text.substr(0, colon);
        char* end = nullptr;
        long value = strtol(text.c_str() + colon + 1, &end, 10);
        if (colon + 1 == text.size() || *end || value < 1 || value > 65535) {
            fprintf(stderr, "--join %s: the port is not a number from 1 to 65535.\n",
                    wobplatform::QuotedText(text, 80).c_str());
            return false;
        }
        port = int(value);
    }
    if (name.find(':') != std::string::npos || name.find('[') != std::string::npos) {
        fprintf(stderr,
                "--join %s: this build's network library speaks IPv4 only; name the host by an "
                "IPv4 address or a name that has one.\n",
                wobplatform::QuotedText(text, 80).c_str());
        return false;
    }
    return true;
}

Packet ourHello() {
    Packet hello;
    hello.kind = PacketKind::Hello;
    hello.gameVersion.set(net->version);
    hello.dataDigest.set(net->data);
    hello.keysMeaning.set(keysMeaning());
    hello.seed = net->seed;
    hello.difficulty = net->options.host ? uint8_t(net->options.difficulty) : 255;
    hello.player = uint8_t(net->local);
    return hello;
}

// The partner's hello against ours; an empty text when they agree, or what
// differs.
std::string helloMismatch(const Packet& theirs) {
    auto differs = [](const char* what, const std::string& here, const std::string& there) {
        return "The partner's " + std::string(what) + " differs: here " +
               wobplatform::QuotedText(here, 40) + ", there " + wobplatform::QuotedText(there, 40) +
               ".";
    };
    if (theirs.protocol != netProtocolVersion)
        return differs("network protocol", std::to_string(netProtocolVersion),
                       std::to_string(theirs.protocol));
    if (theirs.gameVersion.str() != net->version)
        return differs("game version", net->version, theirs.gameVersion.str());
    if (theirs.dataDigest.str() != net->data)
        return differs("data (digest)", net->data, theirs.dataDigest.str());
    if (theirs.keysMeaning.str() != keysMeaning())
        return differs("meaning of the keys", keysMeaning(), theirs.keysMeaning.str());
    if (theirs.player == net->local)
        return "The partner steers the same player as this side.";
    if (!net->options.host && theirs.difficulty > 4)
        return "The host named no difficulty.";
    return "";
}

// Opens this side's end: the host's port to wait on, or the join's
// connection begun; false after a message.
bool beginHandshake() {
    ENetAddress address = {};
    address.port = enet_uint16(net->options.port);
    if (net->options.host) {
        address.host = ENET_HOST_ANY;
        net->host = enet_host_create(&address, 1, 2, 0, 0);
        if (!net->host) {
            fprintf(stderr, "Cannot wait for a partner on UDP port %d (in use?).\n",
                    net->options.port);
            return false;
        }
        printf("Waiting for a partner on UDP port %d (Ctrl-C gives up)...\n", net->options.port);
        fflush(stdout);
        return true;
    }
    net->partnerPort = net->options.port;
    if (!splitPartner(net->options.partner, net->partnerName, net->partnerPort))
        return false;
    address.port = enet_uint16(net->partnerPort);
    if (enet_address_set_host(&address, net->partnerName.c_str()) != 0) {
        fprintf(stderr, "Cannot find the host %s (an IPv4 address or a name that has one).\n",
                wobplatform::QuotedText(net->partnerName, 80).c_str());
        return false;
    }
    net->host = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!net->host || !enet_host_connect(net->host, &address, 2, 0)) {
        fprintf(stderr, "Cannot open a UDP socket for the network game.\n");
        return false;
    }
    net->connectUntil = nowSeconds() + partnerSilenceSeconds;
    return true;
}

void failHandshake(const std::string& message) {
    stop(net->partner ? 1 : 2, message);
}

// The partner's connection, or his hello: one look at the network, waiting
// up to waitMilliseconds. True once the hellos agree; false while they are
// awaited, or after the message when the game cannot be (net->over).
bool lookForPartner(enet_uint32 waitMilliseconds) {
    ENetEvent event;
    const int got = enet_host_service(net->host, &event, waitMilliseconds);
    const double now = nowSeconds();
    if (got < 0) {
        failHandshake("The network fails: no partner can be found.");
        return false;
    }
    if (!net->partner) {
        if (got > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
        if (got > 0 && event.type == ENET_EVENT_TYPE_CONNECT) {
            net->partner = event.peer;
            // A partner silent for 5 seconds is gone, to ENet as to the
            // game; and ENet's throttle, which drops unreliable packets
            // after a loss, would starve the inputs of a line that has just
            // healed.
            enet_peer_timeout(net->partner, 0, 5000, 5000);
            enet_peer_throttle_configure(net->partner, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                         ENET_PEER_PACKET_THROTTLE_SCALE, 0);
            net->local = net->options.host ? 0 : 1;
            if (net->options.host)
                net->seed = uint32_t(time(nullptr)) ^ uint32_t(getpid() << 16);
            sendPacket(ourHello(), reliableChannel, true);
            enet_host_flush(net->host);
            net->helloUntil = now + partnerSilenceSeconds;
        } else if (!net->options.host && now > net->connectUntil) {
            char message[200];
            snprintf(message, sizeof message, "No answer from %s port %d in 5 seconds.",
                     wobplatform::QuotedText(net->partnerName, 80).c_str(), net->partnerPort);
            failHandshake(message);
        }
        return false;
    }
    if (got > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT) {
        failHandshake("The partner left before the game began.");
        return false;
    }
    if (got > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
        Packet theirs;
        std::string error;
        bool read = decodePacket(event.packet->data, event.packet->dataLength, theirs, error);
        enet_packet_destroy(event.packet);
        if (read && theirs.kind == PacketKind::End && theirs.reason == EndReason::Refused) {
            failHandshake("The partner refused the game (its message says why).");
            return false;
        }
        if (read && theirs.kind == PacketKind::Hello) {
            std::string mismatch = helloMismatch(theirs);
            if (!mismatch.empty()) {
                Packet refused;
                refused.kind = PacketKind::End;
                refused.reason = EndReason::Refused;
                sendPacket(refused, reliableChannel, true);
                enet_host_flush(net->host);
                failHandshake(mismatch + " The network game is refused.");
                return false;
            }
            if (!net->options.host) {
                net->seed = theirs.seed;
                net->difficulty = theirs.difficulty;
            } else {
                net->difficulty = net->options.difficulty;
            }
            return true;
        }
    }
    if (now > net->helloUntil)
        failHandshake("The partner sent no hello in 5 seconds.");
    return false;
}

// The hellos agree: the game starts, the same on both sides, from the
// host's seed and difficulty; false after a message when the data do not
// load.
bool startPlay() {
    net->session = RollbackSession(net->local);
    resetGameState();
    StartUpOptions start;
    start.window = !net->options.headless;
    start.playerFiles = !net->options.headless;
    start.seed = net->seed;
    start.dataFolder = net->dataFolder;
    if (!startUp(start)) {
        reportMissingDataTree(strcmp(net->dataFolder, ".") != 0);
        sendEnd(EndReason::Quit);
        return false;
    }
    // As in a local game: the renderer's code warmed up, so that the first
    // frames of play are not late.
    if (start.window)
        warmUpDrawing();
    // The player's keys steer the local player; the world keeps the game's
    // own bindings, as the journal of the session does.
    net->bindings = keyTranslation;
    clearKeyBindings();
    setupDefaultKeyTranslations();
    net->startKeys = {RETURN, '1', '2', char('0' + net->difficulty)};
    for (char key : net->startKeys) {
        keyDownFunction(key);
        keyUpFunction(key);
    }
    for (long t = 0; t < net->options.inputDelay; t++)
        net->session.setLocalInput(t, 0);
    setPadInput({netKeyDown, netKeyUp, netPadHold, netPadRelease, aimPlayer});
    net->startedAt = net->lastHeard = nowSeconds();
    net->playing = true;
    printf("Network game with %s: difficulty %d, this side steers player %d.\n",
           net->options.host ? "the partner who joined" : "the host", net->difficulty,
           net->local + 1);
    fflush(stdout);
    return true;
}

void report() {
    const double seconds = nowSeconds() - net->startedAt;
    printf("Network game: %ld ticks in %.1f s, %ld rollbacks (%.2f a second), the longest %d "
           "ticks (%.2f ms); %ld stalls, the longest %.0f ms; the longest frame held %.0f ms; "
           "%ld digests compared%s.\n",
           net->session.finalTicks(), seconds, net->session.rollbacks,
           seconds > 0 ? double(net->session.rollbacks) / seconds : 0.0,
           net->session.longestRollback, net->longestRollbackTime * 1000, net->stalls,
           net->longestStall * 1000, net->longestHeld * 1000, net->digestsCompared,
           net->status == 1 ? "" : ", all equal");
    if (net->goneAt >= 0)
        printf("Played alone from tick %ld.\n", net->goneAt);
    fflush(stdout);
}

} // namespace

bool takeNetworkOptions(int& argc, char** argv, NetworkOptions& options, bool& wanted) {
    wanted = false;
    bool networkOnly = false; // an option that only a network game takes
    int kept = 1;
    auto number = [&](int& i, long low, long high, long& value) {
        if (i + 1 >= argc) {
            fprintf(stderr, "%s needs a number from %ld to %ld.\n", argv[i], low, high);
            return false;
        }
        char* end = nullptr;
        errno = 0;
        value = strtol(argv[i + 1], &end, 10);
        if (!*argv[i + 1] || *end || errno || value < low || value > high) {
            fprintf(stderr, "%s %s: not a number from %ld to %ld.\n", argv[i],
                    wobplatform::QuotedText(argv[i + 1], 40).c_str(), low, high);
            return false;
        }
        i++;
        return true;
    };
    for (int i = 1; i < argc; i++) {
        long value = 0;
        if (strcmp(argv[i], "--host") == 0) {
            wanted = options.host = true;
            if (i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9') {
                if (!number(i, 1, 65535, value))
                    return false;
                options.port = int(value);
            }
        } else if (strcmp(argv[i], "--join") == 0) {
            if (i + 1 >= argc) {
                fprintf(stderr, "--join needs the host, HOST or HOST:PORT.\n");
                return false;
            }
            wanted = true;
            options.partner = argv[++i];
        } else if (strcmp(argv[i], "--difficulty") == 0) {
            if (!number(i, 0, 4, value))
                return false;
            options.difficulty = int(value);
        } else if (strcmp(argv[i], "--input-delay") == 0) {
            if (!number(i, 0, 2, value))
                return false;
            options.inputDelay = int(value);
        } else if (strcmp(argv[i], "--automatic-player") == 0) {
            if (!number(i, 0, 1000000000, value))
                return false;
            options.automaticSeed = value;
        } else if (strcmp(argv[i], "--ticks") == 0) {
            if (!number(i, 1, journalMaxTicks, value))
                return false;
            options.ticks = value;
        } else if (strcmp(argv[i], "--headless") == 0) {
            options.headless = true;
        } else {
            argv[kept++] = argv[i];
            continue;
        }
        networkOnly = true;
    }
    argc = kept;
    argv[argc] = nullptr;
    if (wanted && options.host && !options.partner.empty()) {
        fprintf(stderr, "--host and --join do not go together.\n");
        return false;
    }
    if (!wanted && networkOnly) {
        fprintf(stderr, "--difficulty, --input-delay, --headless, --automatic-player and --ticks "
                        "go with --host or --join.\n");
        return false;
    }
    if (options.headless && options.automaticSeed < 0) {
        fprintf(stderr, "--headless needs --automatic-player SEED: no one is at the keys.\n");
        return false;
    }
    return true;
}

int runNetworkGame(const NetworkOptions& options, const char* dataFolder, const char* gameVersion,
                   int argc, char** argv) {
    if (enet_initialize() != 0) {
        fprintf(stderr, "The network library does not start.\n");
        return 2;
    }
    NetworkGame netGame;
    net = &netGame;
    netGame.options = options;
    netGame.version = gameVersion;
    netGame.dataFolder = dataFolder;
    netGame.data = dataDigest(std::string(dataFolder) + "/Data");
    netGame.session = RollbackSession(options.host ? 0 : 1);
    // The journal is named from the start directory, which start-up leaves.
    const std::string journalPath =
        options.record ? wobplatform::AbsolutePath(options.record) : std::string();
    if (options.record && !openRecording(journalPath.c_str()))
        return 2;
    installQuitSignals();
    if (!beginHandshake()) {
        if (netGame.host)
            enet_host_destroy(netGame.host);
        enet_deinitialize();
        net = nullptr;
        return 2;
    }
    if (options.automaticSeed >= 0) {
        netGame.automatic = AutomaticPlayer(uint64_t(options.automaticSeed));
        netGame.steeredAutomatically = true;
    }
    if (!options.headless) {
        // The window opens at once and says what it waits for.
        int width, height;
        windowSizeFromCommandLine(argc, argv, width, height);
        InitGraphics("Zelvane", width, height, argc, argv);
        KeepUserAspectRatio(true);
        DefineUserCoordinates(0, 0, 1024, 768);
        SetPaintFunction(networkPaint);
        SetSpecialKeyCodes(true);
        SetKeyPressFunction(netKeyDown);
        SetKeyReleaseFunction(netKeyUp);
        SetButtonDownFunction(netButtonDown);
        SetButtonUpFunction(netButtonUp);
        SetMouseMovedFunction(netMouseMoved);
        SetMouseDraggedFunction(netMouseMoved);
        SetRegularTimerFunction(networkTimer, updatePeriod);
        RunGraphics();
    } else {
        while (!netGame.over && !lookForPartner(100))
            endRunOnQuitSignal();
        if (!netGame.over && !startPlay())
            stop(2, "");
        // Ticks on the fixed grid of periods of the monotonic clock; the
        // waits between them wait for packets.
        double nextTick = nowSeconds();
        while (!netGame.over) {
            endRunOnQuitSignal();
            const double now = nowSeconds();
            if (now < nextTick) {
                serviceNetwork(enet_uint32((nextTick - now) * 1000) + 1);
                continue;
            }
            networkFrame();
            nextTick += updatePeriod;
            if (nextTick < now - 1)
                nextTick = now; // far behind: no catching up in a burst
        }
    }
    if (!netGame.playing) {
        enet_host_destroy(netGame.host);
        enet_deinitialize();
        net = nullptr;
        return netGame.status;
    }
    report();
    if (netGame.partner && netGame.endAt < 0) {
        // Up to two seconds more of our inputs, until the partner has all
        // he needs to reach the end.
        ENetEvent event;
        const long final = netGame.session.finalTicks();
        for (int i = 0; i < 40 && netGame.partner && netGame.partnerConfirmed < final; i++) {
            sendInputs();
            enet_host_flush(netGame.host);
            if (enet_host_service(netGame.host, &event, 50) > 0) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    receive(event.packet);
                    enet_packet_destroy(event.packet);
                } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                    netGame.partner = nullptr;
                }
            }
        }
    }
    if (netGame.partner) {
        enet_peer_disconnect_later(netGame.partner, 0);
        ENetEvent event;
        for (int i = 0; i < 5; i++) {
            int got = enet_host_service(netGame.host, &event, 100);
            if (got < 0 || (got > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT))
                break;
            if (got > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
        }
    }
    enet_host_destroy(netGame.host);
    enet_deinitialize();
    int status = netGame.status;
    if (options.record) {
        // The session again from its start, without a window, into the
        // journal: the same ticks with their final inputs.
        std::vector<TickInputs> ticks = netGame.journal;
        resetGameState();
        returnToBaseDirectory();
        StartUpOptions again;
        again.seed = netGame.seed;
        again.dataFolder = dataFolder;
        if (!openRecording(journalPath.c_str()) || !startUp(again))
            return 2;
        recordInputSession(gameVersion, netGame.data, netGame.seed, netGame.startKeys, ticks);
        printf("The session is journalled in %s.\n", options.record);
    }
    net = nullptr;
    return status;
}

bool networkGamesOffered() {
    return true;
}

void startNetworkGameFromMenu(const std::vector<std::string>& options) {
    returnToBaseDirectory();
    char base[PATH_MAX];
    if (!getcwd(base, sizeof base)) {
        fprintf(stderr, "The network game cannot start: the data folder has no name (%s).\n",
                strerror(errno));
        return;
    }
    const std::string window = std::to_string(glutGet(GLUT_WINDOW_WIDTH)) + "x" +
                               std::to_string(glutGet(GLUT_WINDOW_HEIGHT));
    std::vector<std::string> args = {"zelvane", "--data", base, "--window", window};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    fflush(stdout);
    fflush(stderr);
    execv("/proc/self/exe", argv.data());
    fprintf(stderr, "The network game cannot start: %s.\n", strerror(errno));
}
