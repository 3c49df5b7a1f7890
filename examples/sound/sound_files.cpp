// See sound_files.h. 16-bit mono WAV at 22,050 Hz; a format 0 MIDI file of
// one track, 480 ticks a beat.
#include "sound_files.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <vector>

namespace {

const int rate = 22050;

void little(std::ofstream& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>(v >> (8 * i)));
    }
}

bool writeWAV(const std::string& path, double seconds, std::initializer_list<double> hertz,
              bool envelope) {
    std::ofstream out(path, std::ios::binary);
    int frames = static_cast<int>(seconds * rate);
    out << "RIFF";
    little(out, 36 + 2 * frames, 4);
    out << "WAVEfmt ";
    little(out, 16, 4);
    little(out, 1, 2); // PCM
    little(out, 1, 2); // mono
    little(out, rate, 4);
    little(out, 2 * rate, 4);
    little(out, 2, 2);
    little(out, 16, 2);
    out << "data";
    little(out, 2 * frames, 4);
    for (int i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate, v = 0;
        for (double f : hertz) {
            v += std::sin(2 * M_PI * f * t) / static_cast<double>(hertz.size());
        }
        if (envelope) {
            v *= 1.0 - static_cast<double>(i) / frames; // dies away: no click at its end
        }
        little(out, static_cast<uint16_t>(static_cast<int16_t>(v * 12000)), 2);
    }
    return static_cast<bool>(out);
}

void add(std::vector<unsigned char>& b, std::initializer_list<int> bytes) {
    for (int c : bytes) {
        b.push_back(static_cast<unsigned char>(c));
    }
}

void big(std::vector<unsigned char>& b, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
}

} // namespace

bool writeTone(const std::string& path) {
    return writeWAV(path, 0.25, {880}, true);
}

bool writeChord(const std::string& path) {
    return writeWAV(path, 1.0, {220, 261, 330}, false);
}

bool writeTune(const std::string& path) {
    std::vector<unsigned char> track;
    // Tempo 500,000 microseconds a beat, then an acoustic grand piano.
    add(track, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xC0, 0x00});
    for (int note : {60, 62, 64, 65, 67, 65, 64, 62}) {
        // On at once, off a beat later (480 ticks: 0x83 0x60 as a
        // variable-length number).
        add(track, {0x00, 0x90, note, 0x60, 0x83, 0x60, 0x80, note, 0x40});
    }
    add(track, {0x00, 0xFF, 0x2F, 0x00}); // end of track

    std::vector<unsigned char> file;
    add(file, {'M', 'T', 'h', 'd'});
    big(file, 6, 4);
    big(file, 0, 2);   // format 0
    big(file, 1, 2);   // one track
    big(file, 480, 2); // ticks a beat
    add(file, {'M', 'T', 'r', 'k'});
    big(file, static_cast<uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}
