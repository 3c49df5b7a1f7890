// The network game's packets, written and read (NetPacket.h).

#include "Source/NetPacket.h"

#include "Source/Rollback.h"

#include <cstring>

// The whole text is checked before a byte is written, so a refused text leaves the old one in
// place.
bool PacketText::set(const std::string& text) {
    if (text.size() > maxPacketText)
        return false;
    // A byte from 0x80 up is refused whether char is signed or not: it is either negative, so
    // below 0x20, or above 0x7e.
    for (char c : text)
        if (c < 0x20 || c > 0x7e)
            return false;
    // Clearing all 33 bytes supplies the terminating 0, even after a text of the full 32.
    memset(bytes, 0, sizeof bytes);
    memcpy(bytes, text.data(), text.size());
    return true;
}

namespace {

class Writer {
  public:
    void u8(uint8_t v) { bytes.push_back(v); }
    // Shifts, not a copy of memory, so the order is the same on every machine: the u16 0x0102 goes
    // out as 02 01.
    template <typename T> void little(T v) {
        for (size_t i = 0; i < sizeof v; i++)
            u8(uint8_t(v >> (8 * i)));
    }
    void u16(uint16_t v) { little(v); }
    void u32(uint32_t v) { little(v); }
    void u64(uint64_t v) { little(v); }
    void text(const PacketText& t) {
        size_t n = strnlen(t.bytes, maxPacketText);
        u8(uint8_t(n));
        bytes.insert(bytes.end(), t.bytes, t.bytes + n);
    }
    std::vector<uint8_t> bytes;
};

// Reads fields in order; once one is missing every later read fails too.
class Reader {
  public:
    Reader(const uint8_t* bytes, size_t size) : at(bytes), left(size) {}
    bool u8(uint8_t& v) {
        if (left < 1)
            return ok = false;
        v = *at++;
        left--;
        // Returns ok, not true: after a u32 failed with 3 bytes left, this still takes one of them
        // but reports the earlier failure.
        return ok;
    }
    bool u16(uint16_t& v) { return little(v); }
    bool u32(uint32_t& v) { return little(v); }
    bool u64(uint64_t& v) { return little(v); }
    // A text of printable ASCII, at most maxPacketText bytes.
    bool text(PacketText& t, std::string& error, const char* what) {
        uint8_t n = 0;
        if (!u8(n))
            return false;
        if (n > maxPacketText) {
            error = std::string("the hello's ") + what + " is too long";
            return ok = false;
        }
        if (n > left)
            return ok = false; // cut short
        // Checked in place first, so a refused text never reaches t.
        for (size_t i = 0; i < n; i++)
            if (at[i] < 0x20 || at[i] > 0x7e) {
                error = std::string("the hello's ") + what + " is not printable text";
                return ok = false;
            }
        memset(t.bytes, 0, sizeof t.bytes);
        memcpy(t.bytes, at, n);
        at += n;
        left -= n;
        return ok;
    }
    size_t remaining() const { return left; }
    bool ok = true;

  private:
    template <typename T> bool little(T& v) {
        if (left < sizeof v)
            return ok = false;
        v = 0;
        // Each byte is widened to T before its shift: the last byte of a u64 moves by 56 bits, too
        // far for an int.
        for (size_t i = 0; i < sizeof v; i++)
            v |= T(at[i]) << (8 * i);
        at += sizeof v;
        left -= sizeof v;
        return ok;
    }

    // Points into the caller's bytes, which must outlive the reader; it moves in step with left.
    const uint8_t* at;
    size_t left;
};

} // namespace

// The order of the fields here must stay that of decodePacket. The largest hello takes 107 bytes
// and the largest inputs packet 95 (15 and 16 inputs of 5), both within maxPacketBytes.
std::vector<uint8_t> encodePacket(const Packet& p) {
    Writer w;
    w.u8(uint8_t(p.kind));
    switch (p.kind) {
    case PacketKind::Hello:
        w.u8(p.protocol);
        w.text(p.gameVersion);
        w.text(p.dataDigest);
        w.text(p.keysMeaning);
        w.u32(p.seed);
        w.u8(p.difficulty);
        w.u8(p.player);
        break;
    case PacketKind::Inputs: {
        // Capped so that the loop stays inside p.inputs and the count sent matches the inputs that
        // follow.
        uint8_t count = p.count > packetInputTicks ? uint8_t(packetInputTicks) : p.count;
        w.u32(p.firstTick);
        w.u8(count);
        w.u32(p.confirmed);
        for (int i = 0; i < count; i++) {
            w.u8(p.inputs[i].held);
            if (p.inputs[i].held & AimAt) {
                w.u16(p.inputs[i].x);
                w.u16(p.inputs[i].y);
            }
        }
        w.u32(p.ticksRun);
        // A negative lead travels as its two's complement: -3 is sent as 253, which the decoder
        // turns back into -3.
        w.u8(uint8_t(p.lead));
        break;
    }
    case PacketKind::Digest:
        w.u32(p.tick);
        w.u64(p.digest);
        break;
    case PacketKind::End:
        w.u32(p.tick);
        w.u8(uint8_t(p.reason));
        break;
    }
    return w.bytes;
}

// On false, p may be partly filled and must not be used. Reads are not checked one by one: the
// range tests ask r.ok first, and a short packet is caught at the end.
bool decodePacket(const uint8_t* bytes, size_t size, Packet& p, std::string& error) {
    error.clear();
    p = Packet();
    if (!bytes || size == 0) {
        error = "an empty packet";
        return false;
    }
    if (size > maxPacketBytes) {
        error = "a packet of " + std::to_string(size) + " bytes, more than " +
                std::to_string(maxPacketBytes);
        return false;
    }
    Reader r(bytes + 1, size - 1);
    switch (bytes[0]) {
    case uint8_t(PacketKind::Hello):
        p.kind = PacketKind::Hello;
        // With another protocol the remaining fields keep their defaults and the remaining bytes
        // go unchecked, so a caller must compare protocol first, as helloMismatch does.
        r.u8(p.protocol);
        // An older or newer protocol may lay its hello out otherwise: its
        // version is all that is read of it, for the message.
        if (r.ok && p.protocol != netProtocolVersion)
            return true;
        // The first bad text ends the chain. The reads below still run, but ok stays false, so the
        // range tests cannot replace its message.
        if (r.text(p.gameVersion, error, "game version") &&
            r.text(p.dataDigest, error, "data digest"))
            r.text(p.keysMeaning, error, "keys' meaning");
        r.u32(p.seed);
        r.u8(p.difficulty);
        r.u8(p.player);
        if (r.ok && p.difficulty > 4 && p.difficulty != 255)
            error = "the hello's difficulty is out of range";
        else if (r.ok && p.player > 1)
            error = "the hello's player is out of range";
        break;
    case uint8_t(PacketKind::Inputs):
        p.kind = PacketKind::Inputs;
        r.u32(p.firstTick);
        r.u8(p.count);
        r.u32(p.confirmed);
        // Must come before the loop, which indexes p.inputs by this count.
        if (r.ok && (p.count < 1 || p.count > packetInputTicks)) {
            error = "an inputs packet with " + std::to_string(p.count) + " ticks";
            return false;
        }
        for (int i = 0; r.ok && i < p.count; i++) {
            PlayerInput& input = p.inputs[i];
            r.u8(input.held);
            if (r.ok && (input.held & ~allPlayerControls)) {
                error = "an input with unknown controls";
                return false;
            }
            // The point is present only with AimAt; its far edges, aimWidth and aimHeight
            // themselves, are accepted.
            if (r.ok && (input.held & AimAt) && r.u16(input.x) && r.u16(input.y) &&
                (input.x > aimWidth || input.y > aimHeight)) {
                error = "an aim outside the field";
                return false;
            }
        }
        // Added in 64 bits: first tick 4294967290 with 10 inputs gives 4294967300 and is refused,
        // where 32 bits would wrap to 4.
        if (r.ok && uint64_t(p.firstTick) + p.count > uint64_t(UINT32_MAX)) {
            error = "an inputs packet past the last tick";
            return false;
        }
        r.u32(p.ticksRun);
        {
            uint8_t lead = 0;
            r.u8(lead);
            p.lead = int8_t(lead);
        }
        break;
    case uint8_t(PacketKind::Digest):
        p.kind = PacketKind::Digest;
        r.u32(p.tick);
        r.u64(p.digest);
        break;
    case uint8_t(PacketKind::End): {
        p.kind = PacketKind::End;
        uint8_t reason = 0;
        r.u32(p.tick);
        r.u8(reason);
        // Tested before the cast, so p.reason holds only a named reason.
        if (r.ok && reason >= uint8_t(EndReason::ReasonCount)) {
            error = "an end with an unknown reason";
            return false;
        }
        p.reason = EndReason(reason);
        break;
    }
    default:
        error = "a packet of an unknown kind";
        return false;
    }
    // Before the test of r.ok, because a bad text also clears ok and would otherwise be reported
    // as cut short.
    if (!error.empty())
        return false;
    if (!r.ok) {
        error = "a packet cut short";
        return false;
    }
    if (r.remaining() != 0) {
        error = "a packet with " + std::to_string(r.remaining()) + " bytes after its end";
        return false;
    }
    return true;
}
