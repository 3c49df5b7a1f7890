// The network game's packets: every kind written and read back, and a table
// of hostile packets, each refused with its reason (never its bytes).

#include "Source/NetPacket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A hello that decodes, which the table below spoils in one place at a time. The results of set
// are not looked at, so the texts here must stay printable and within maxPacketText. Difficulty
// and player are the last two bytes written, and the cases that patch them count back from the
// end.
Packet hello() {
    Packet p;
    p.kind = PacketKind::Hello;
    p.gameVersion.set("1.4.0");
    p.dataDigest.set("0123456789abcdef");
    p.keysMeaning.set("wsadTikjl ");
    p.seed = 0xdeadbeef;
    p.difficulty = 3;
    p.player = 0;
    return p;
}

TEST(Packets, EveryKindReadsBackAsWritten) {
    Packet inputs;
    inputs.kind = PacketKind::Inputs;
    // 70000 does not fit in 16 bits, so a tick narrowed while being read would show when the
    // packet is encoded again.
    inputs.firstTick = 70000;
    inputs.count = packetInputTicks;
    inputs.confirmed = 69990;
    // Inputs 0, 4, 8, 12 and so on carry an aim and the others held controls alone, so short and
    // long inputs stand mixed in one packet. Input 12 gets x = 64 * 12 = 768 and y = 48 * 12 =
    // 576, the values looked for after reading.
    for (int i = 0; i < packetInputTicks; i++)
        inputs.inputs[i] =
            i % 4 ? PlayerInput(uint8_t(i))
                  : PlayerInput(uint8_t(i | AimAt), uint16_t(64 * i), uint16_t(48 * i));
    Packet digest;
    digest.kind = PacketKind::Digest;
    digest.tick = 125;
    digest.digest = 0x0123456789abcdefull;
    Packet end;
    end.kind = PacketKind::End;
    end.tick = 9;
    end.reason = EndReason::Mismatch;
    for (const Packet& sent : {hello(), inputs, digest, end}) {
        std::vector<uint8_t> bytes = encodePacket(sent);
        ASSERT_LE(bytes.size(), maxPacketBytes);
        Packet read;
        std::string error;
        ASSERT_TRUE(decodePacket(bytes.data(), bytes.size(), read, error)) << error;
        // Comparing the encodings avoids comparing packets field by field, but a field left out in
        // writing would be absent from both. The checks of input 12 by value cover that for the
        // aim.
        EXPECT_EQ(encodePacket(read), bytes);
        if (sent.kind == PacketKind::Inputs) {
            EXPECT_EQ(AimAt | 12, read.inputs[12].held);
            EXPECT_EQ(768, read.inputs[12].x);
            EXPECT_EQ(576, read.inputs[12].y);
        }
    }
}

struct Hostile {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
};

// Overwrites bytes of a good hello and keeps its length, so the refusal comes from the changed
// value. Offset 2 is the length of the game version, after the kind and the protocol, and offset 3
// its first character. The range from at to at + put.size() must lie inside the packet.
std::vector<uint8_t> helloWith(size_t at, std::vector<uint8_t> put) {
    std::vector<uint8_t> bytes = encodePacket(hello());
    bytes.erase(bytes.begin() + long(at), bytes.begin() + long(at + put.size()));
    bytes.insert(bytes.begin() + long(at), put.begin(), put.end());
    return bytes;
}

// Works on its own copy, so the caller's helloBytes stay whole for the other cases.
std::vector<uint8_t> plus(std::vector<uint8_t> bytes, std::vector<uint8_t> more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}

TEST(Packets, HostileOnesAreRefusedWithTheirReason) {
    const std::vector<uint8_t> helloBytes = encodePacket(hello());
    // An inputs packet is its kind, four bytes of first tick with the lowest first, one of count,
    // four of confirmed tick, then the inputs. An input is one byte of controls, followed under
    // AimAt by two bytes of x and two of y: 0x01, 0x04 is x = 1025.
    const Hostile table[] = {
        {"nothing", {}, "an empty packet"},
        {"an unknown kind", {'X', 1, 2, 3}, "a packet of an unknown kind"},
        {"huge", std::vector<uint8_t>(100000, 'I'), "a packet of 100000 bytes, more than 128"},
        {"inputs cut short", {'I', 1, 0, 0, 0, 3, 0, 0, 0, 0, 1, 2}, "a packet cut short"},
        {"no inputs", {'I', 1, 0, 0, 0, 0, 0, 0, 0, 0}, "an inputs packet with 0 ticks"},
        {"too many inputs", {'I', 1, 0, 0, 0, 200, 0, 0, 0, 0}, "an inputs packet with 200 ticks"},
        {"unknown controls",
         {'I', 1, 0, 0, 0, 1, 0, 0, 0, 0, 0x80},
         "an input with unknown controls"},
        {"an aim off the field",
         {'I', 1, 0, 0, 0, 1, 0, 0, 0, 0, AimAt, 0x01, 0x04, 0, 0},
         "an aim outside the field"},
        {"an aim cut short", {'I', 1, 0, 0, 0, 1, 0, 0, 0, 0, AimAt, 5}, "a packet cut short"},
        {"past the last tick",
         {'I', 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 1},
         "an inputs packet past the last tick"},
        {"bytes after the end", {'E', 1, 0, 0, 0, 0, 7}, "a packet with 1 bytes after its end"},
        {"an unknown end", {'E', 1, 0, 0, 0, 9}, "an end with an unknown reason"},
        {"digest cut short", {'D', 1, 0, 0, 0, 1, 2, 3}, "a packet cut short"},
        {"a text claiming 255 bytes", helloWith(2, {255}), "the hello's game version is too long"},
        {"a text longer than the packet",
         {'H', netProtocolVersion, 30, 'a', 'b'},
         "a packet cut short"},
        {"a control byte in a text", helloWith(3, {0x1b}),
         "the hello's game version is not printable text"},
        {"a difficulty of 9", helloWith(helloBytes.size() - 2, {9}),
         "the hello's difficulty is out of range"},
        {"a third player", helloWith(helloBytes.size() - 1, {2}),
         "the hello's player is out of range"},
        {"hello cut short", std::vector<uint8_t>(helloBytes.begin(), helloBytes.end() - 3),
         "a packet cut short"},
        {"hello too long", plus(helloBytes, {0}), "a packet with 1 bytes after its end"},
    };
    for (const Hostile& c : table) {
        Packet read;
        std::string error;
        EXPECT_FALSE(decodePacket(c.bytes.data(), c.bytes.size(), read, error)) << c.what;
        EXPECT_EQ(c.error, error) << c.what;
    }
}

// A hello of another protocol is read as far as its version, to name the
// mismatch, whatever follows.
TEST(Packets, AnotherProtocolsHelloGivesItsVersion) {
    // In the current protocol the 0xff after the version would be a text length of 255, which the
    // table above sees refused, so success shows that reading stopped at the version. This needs
    // netProtocolVersion to differ from 7.
    const uint8_t bytes[] = {'H', 7, 0xff, 0xff, 0x00};
    Packet read;
    std::string error;
    // Success does not mean that the protocols agree: a caller has to compare read.protocol before
    // it uses the other fields.
    ASSERT_TRUE(decodePacket(bytes, sizeof bytes, read, error)) << error;
    EXPECT_EQ(7, read.protocol);
}

TEST(Packets, TextsTakeOnlyPrintableBytesUpToTheBound) {
    PacketText text;
    EXPECT_TRUE(text.set(std::string(maxPacketText, 'a')));
    EXPECT_FALSE(text.set(std::string(maxPacketText + 1, 'a')));
    EXPECT_FALSE(text.set("a\nb"));
    EXPECT_FALSE(text.set("caf\xc3\xa9"));
}

} // namespace
