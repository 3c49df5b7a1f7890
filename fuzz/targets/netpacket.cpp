// Fuzz target: a packet of a network game, read as the game reads every
// packet from its partner; one that reads is written again and must read
// back the same.
#include "Source/NetPacket.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Packet packet;
    std::string error;
    if (!decodePacket(data, size, packet, error))
        return 0;
    if (packet.kind == PacketKind::Hello && packet.protocol != netProtocolVersion)
        return 0;
    std::vector<uint8_t> bytes = encodePacket(packet);
    Packet again;
    if (!decodePacket(bytes.data(), bytes.size(), again, error) || encodePacket(again) != bytes)
        abort();
    return 0;
}
