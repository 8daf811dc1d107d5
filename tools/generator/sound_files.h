// sound_files.h -- writes rendered sound as a WAV file or as an MP3 file that loops without a gap
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 16-bit mono PCM at the synthesizer's rate. Both return false and print why on failure.
bool SaveWav(const std::vector<int16_t>& samples, const std::string& path);

// MP3 through the LAME library, with its info tag written at the start of the file: the tag
// tells the decoder the encoder's delay and padding, so the decoded sound has exactly the
// rendered length and a repeat joins its end to its start without silence between.
bool SaveMp3(const std::vector<int16_t>& samples, const std::string& path);
