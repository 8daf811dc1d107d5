// sound_files.cpp -- our WAV writer and the MP3 encoding through libmp3lame
#include "sound_files.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>

#include "synth.h"

namespace {

// Assembles a complete WAV or MP3 in a byte vector and writes it in one go at the end, so a failed
// encode never touches the file on disk. The WAV path lays down its header through the tag and
// little-endian helpers, lowest byte first: 44100 becomes 44 AC 00 00 in hex. The MP3 path feeds
// the samples to LAME in blocks, flushes it, then overwrites the first frame with the info tag.
// Both paths end in the same writer.
void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// Counts the close as part of the write, because buffered bytes may reach the disk only then and a
// full disk may show up there first.
bool WriteAll(const std::vector<uint8_t>& bytes, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "%s: cannot write\n", path.c_str());
    return ok;
}

}  // namespace

bool SaveWav(const std::vector<int16_t>& samples, const std::string& path) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8 bytes: 36 bytes of header follow it, then the data. One
    // second of sound has 88200 data bytes, so 88236 goes here.
    PutLe(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe(out, 16, 4);  // size of the format block
    PutLe(out, 1, 2);   // PCM
    PutLe(out, 1, 2);   // mono
    PutLe(out, kSampleRate, 4);
    PutLe(out, kSampleRate * 2, 4);  // bytes per second
    PutLe(out, 2, 2);                // bytes per sample frame
    PutLe(out, 16, 2);               // bits per sample
    PutTag(out, "data");
    PutLe(out, dataBytes, 4);
    for (int16_t s : samples) PutLe(out, static_cast<uint16_t>(s), 2);
    return WriteAll(out, path);
}

bool SaveMp3(const std::vector<int16_t>& samples, const std::string& path) {
    lame_global_flags* gf = lame_init();
    if (!gf) return false;
    lame_set_in_samplerate(gf, kSampleRate);
    lame_set_out_samplerate(gf, kSampleRate);
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, 128);
    lame_set_quality(gf, 2);
    lame_set_bWriteVbrTag(gf, 1);  // the info tag with delay and padding
    // An ID3 tag at the front would push the first frame away from offset 0, where the info tag is
    // copied in below.
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) {
        std::fprintf(stderr, "%s: the encoder refuses its settings\n", path.c_str());
        lame_close(gf);
        return false;
    }
    std::vector<uint8_t> out;
    std::vector<unsigned char> chunk;
    const int kBlock = 8192;
    // LAME's worst case for one call is 1.25 times the samples plus 7200 bytes, here 17440.
    chunk.resize(kBlock * 5 / 4 + 7200);
    std::vector<short> pcm(kBlock);
    for (size_t at = 0; at < samples.size(); at += kBlock) {
        int n = static_cast<int>(std::min<size_t>(kBlock, samples.size() - at));
        for (int i = 0; i < n; ++i) pcm[i] = samples[at + i];
        int got = lame_encode_buffer(gf, pcm.data(), pcm.data(), n, chunk.data(), static_cast<int>(chunk.size()));
        if (got < 0) {
            std::fprintf(stderr, "%s: encoding failed (%d)\n", path.c_str(), got);
            lame_close(gf);
            return false;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + got);
    }
    int got = lame_encode_flush(gf, chunk.data(), static_cast<int>(chunk.size()));
    if (got < 0) {
        lame_close(gf);
        return false;
    }
    out.insert(out.end(), chunk.begin(), chunk.begin() + got);
    // The first frame was kept free for the info tag; it can be filled only now.
    unsigned char tag[2880];
    // Must come after the flush, when the padding is known, and before the close, which frees the
    // encoder.
    size_t tagBytes = lame_get_lametag_frame(gf, tag, sizeof tag);
    lame_close(gf);
    if (tagBytes == 0 || tagBytes > out.size()) {
        std::fprintf(stderr, "%s: no info tag from the encoder\n", path.c_str());
        return false;
    }
    for (size_t i = 0; i < tagBytes; ++i) out[i] = tag[i];
    return WriteAll(out, path);
}
