// The packets of a network game, and the one function that reads them. A
// packet is a kind byte and fixed-width fields, integers little-endian,
// texts as a length byte and that many printable ASCII bytes:
//
//   'H' hello:  protocol version u8, game version text, data digest text,
//               keys' meaning text, seed u32, difficulty u8 (0-4; 255 from
//               the side that joins), the player it steers u8 (0 or 1)
//   'I' inputs: first tick u32, count u8 (1 to packetInputTicks), the
//               partner's ticks confirmed u32, then count inputs: the
//               PlayerControl bits u8, and with AimAt the point aimed at,
//               x u16 (0-1024) and y u16 (0-768). The last inputs not yet
//               confirmed, so one lost packet costs nothing. Then the
//               sender's clock: its ticks run u32 and its lead s8 (its
//               ticks run less the partner's last ticks run it has heard
//               of), which the two compare to keep time
//   'D' digest: tick u32, the world's digest u64 after that tick
//   'E' end:    tick u32, why u8 (an EndReason)
//
// decodePacket checks everything before it takes anything: the length, the
// kind, every field's range, the texts' bytes; it allocates nothing (the
// texts are bounded arrays), so a flood of packets or a claimed size costs
// nothing beyond maxPacketBytes each. What it refuses it says in its own
// words, never with the packet's bytes.

#ifndef ZELVANE_NETPACKET_H
#define ZELVANE_NETPACKET_H

#include "Source/Rollback.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

const uint8_t netProtocolVersion = 3; // 2: inputs carry the mouse's aim; 3: and the clock
const size_t maxPacketBytes = 128;
const int packetInputTicks = 16; // inputs a packet carries at most
const size_t maxPacketText = 32; // bytes of a text in a hello

enum class PacketKind : uint8_t { Hello = 'H', Inputs = 'I', Digest = 'D', End = 'E' };

enum class EndReason : uint8_t {
    Quit = 0,     // the partner left (Escape, the window closed)
    GameOver = 1, // the game ended
    Mismatch = 2, // the worlds' digests differed
    Refused = 3,  // the handshake did not agree
    ReasonCount
};

struct PacketText {
    char bytes[maxPacketText + 1] = {}; // printable ASCII, 0-terminated
    std::string str() const { return bytes; }
    bool set(const std::string& text); // false when too long or not printable
};

struct Packet {
    PacketKind kind = PacketKind::End;
    // Hello.
    uint8_t protocol = netProtocolVersion;
    PacketText gameVersion, dataDigest, keysMeaning;
    uint32_t seed = 0;
    uint8_t difficulty = 255;
    uint8_t player = 0;
    // Inputs.
    uint32_t firstTick = 0;
    uint8_t count = 0;
    uint32_t confirmed = 0;
    uint32_t ticksRun = 0;
    int8_t lead = 0;
    PlayerInput inputs[packetInputTicks];
    // Digest.
    uint32_t tick = 0; // also the end's
    uint64_t digest = 0;
    // End.
    EndReason reason = EndReason::Quit;
};

// The bytes of a packet (at most maxPacketBytes).
std::vector<uint8_t> encodePacket(const Packet& packet);
// The packet in bytes; false, with why in error, when they are not one.
bool decodePacket(const uint8_t* bytes, size_t size, Packet& packet, std::string& error);

#endif
