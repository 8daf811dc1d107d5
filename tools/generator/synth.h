// synth.h -- the chiptune synthesizer: reads a score kept as text and renders it to samples
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kSampleRate = 44100;  // every sound of the game

// A rendered piece: mono samples at kSampleRate.
struct Rendering {
    std::vector<int16_t> samples;
    bool loops = false;  // the end flows into the start
    double peakDb = 0;   // loudest sample, dB of full scale
    double rmsDb = 0;    // average level, dB of full scale
};

// Reads and renders a score file. The format, line by line ("#" starts a comment):
//   tempo BPM                 beats per minute
//   steps N                   steps per beat (4: each step is a sixteenth note)
//   loop on|off               on: the piece repeats; note tails and echoes that run past the
//                             end sound again at the start, so the repeat has no seam
//   level DB                  loudness to aim at (average, dB of full scale); peaks stay
//                             below -1.5 dB whatever this asks
//   echo SECONDS FEEDBACK MIX a single echo over the whole mix (optional)
//   instrument NAME WAVE      WAVE is pulse, triangle, noise or kick; then setting lines:
//     duty D                  pulse width 0..1 (pulse)
//     pwm RATE DEPTH          pulse width swings by DEPTH at RATE Hz (pulse)
//     attack S / decay S / sustain LEVEL / release S    the envelope (seconds, level 0..1)
//     gain G                  loudness of the instrument
//     vibrato RATE SEMITONES DELAY   pitch wobble that fades in after DELAY seconds
//     arp SEMITONES...        cycles through these offsets from the written note
//     arprate HZ              how fast the arp cycles
//     slide SEMITONES_PER_S   pitch glide from the note's start
//     sweep FROM TO SECONDS   kick: the pitch falls from FROM Hz towards TO Hz
//     rate HZ                 noise: clock of the noise at the written note C4
//     metallic                noise: the short, ringing noise
//     levels N                triangle: N levels per half wave (0 smooth)
//     pitch NOTE              the note of "x" and "X" (default C4)
//   pattern NAME ... end      one line per voice: INSTRUMENT then one token per step:
//                             a note (C4, F#3, Bb2), "x" the instrument's own note softly,
//                             "X" loudly, "." holds on, "-" lets go; "|" marks bars (ignored).
//                             The n-th line of an instrument is its n-th voice; all lines of a
//                             pattern have the same number of steps.
//   song NAME...              the patterns in playing order
// A piece that does not loop ends where its last sound has died away.
// Any error stops the generator with the file and line.
Rendering RenderScore(const std::string& path);
