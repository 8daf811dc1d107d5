// synth.cpp -- score parser and renderer: pulse, triangle, noise and kick voices with envelopes
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Turns a score text into finished samples in stages that each need the one before. ParseScore
// fills a Score with instruments, patterns and the playing order; CollectNotes walks the song and
// turns step tokens into notes with sample positions; RenderNote adds each note into one shared
// buffer of doubles; ApplyEcho works on the whole mix. RenderScore drives these stages, then trims
// a piece that does not loop, sets the loudness and rounds to 16 bits. Notes point into the
// Score's instrument list, so the Score must stay alive and unchanged until rendering is done.
// Errors in the score end the program through Fail.
constexpr double kPi = 3.14159265358979323846;
constexpr double kPeakCeilingDb = -1.5;  // no rendered sample comes closer to full scale

enum class Wave { Pulse, Triangle, Noise, Kick };

// Times are in seconds and pitch offsets in semitones. Decay, release and sweepTime are time
// constants, not full durations: after one of them, about 37% of the distance is still left to go.
struct Instrument {
    std::string name;
    Wave wave = Wave::Pulse;
    double duty = 0.5, pwmRate = 0, pwmDepth = 0;
    double attack = 0.003, decay = 0.15, sustain = 0.7, release = 0.05, gain = 0.2;
    double vibRate = 0, vibDepth = 0, vibDelay = 0;
    std::vector<double> arp;
    double arpRate = 50;
    double slide = 0;
    double sweepFrom = 160, sweepTo = 45, sweepTime = 0.06;
    double noiseRate = 8000;
    bool metallic = false;
    int triSteps = 0;
    int pitch = 60;  // MIDI note of "x" and "X"
};

// One voice of a pattern. The instrument is an index into Score::instruments, which stays right
// when that vector grows; lineNo is kept because note names are checked only later, in
// CollectNotes.
struct Line {
    int instrument;
    int lineNo;
    std::vector<std::string> tokens;
};

// The first line sets the step count and the parser holds the others to it, so tokens can be
// indexed up to steps without a check.
struct Pattern {
    int steps = 0;
    std::vector<Line> lines;
};

// A note to render: its instrument, start and end in samples, pitch and loudness.
struct Note {
    const Instrument* ins;
    // The end is where the release begins, not where the sound stops; the tail rings on after it.
    long start, end;
    double midi;
    double velocity;
};

struct Score {
    std::string path;
    double tempo = 120;
    int stepsPerBeat = 4;
    bool loop = false;
    double levelDb = -16;
    double echoTime = 0, echoFeedback = 0, echoMix = 0;
    std::vector<Instrument> instruments;
    std::map<std::string, Pattern> patterns;
    std::vector<std::string> song;
};

[[noreturn]] void Fail(const std::string& path, int line, const std::string& why) {
    std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), line, why.c_str());
    std::exit(1);
}

// MIDI number of a note name such as C4, F#3 or Bb2; -1 if it is none.
int ParseNote(const std::string& s) {
    // Semitones above C, since octave numbers change at C; indexed from A, which is why the table
    // starts with 9.
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') return -1;
    int semi = kSemitone[s[0] - 'A'];
    size_t i = 1;
    if (s[i] == '#') {
        ++semi;
        ++i;
    } else if (s[i] == 'b') {
        --semi;
        ++i;
    }
    // The octave must be a single digit and the last character, so trailing text is refused.
    if (i + 1 != s.size() || s[i] < '0' || s[i] > '8') return -1;
    // C4 gives 12 * 5 + 0 = 60 and Bb2 gives 12 * 3 + 10 = 46. The lowest result is 11, for Cb0,
    // so -1 stays free to mean an error.
    return 12 * (s[i] - '0' + 1) + semi;
}

// Note 69 is A4 at 440 Hz and 12 semitones double it, so 81 gives 880 Hz. Fractions are welcome:
// slides and vibrato pass them.
double MidiToHz(double m) {
    return 440.0 * std::pow(2.0, (m - 69) / 12.0);
}

// Takes the values for one key from the rest of the line; a setting given again replaces the
// earlier one, and settings not given keep the defaults of Instrument.
void ReadInstrumentSetting(Score& sc, Instrument& ins, const std::string& key, std::istringstream& w, int lineNo) {
    auto need = [&](double& v) {
        if (!(w >> v)) Fail(sc.path, lineNo, key + " needs a number");
    };
    if (key == "duty") need(ins.duty);
    else if (key == "pwm") {
        need(ins.pwmRate);
        need(ins.pwmDepth);
    } else if (key == "attack") need(ins.attack);
    else if (key == "decay") need(ins.decay);
    else if (key == "sustain") need(ins.sustain);
    else if (key == "release") need(ins.release);
    else if (key == "gain") need(ins.gain);
    else if (key == "vibrato") {
        need(ins.vibRate);
        need(ins.vibDepth);
        need(ins.vibDelay);
    } else if (key == "arp") {
        ins.arp.clear();
        for (double v; w >> v;) ins.arp.push_back(v);
        if (ins.arp.empty()) Fail(sc.path, lineNo, "arp needs offsets");
    } else if (key == "arprate") need(ins.arpRate);
    else if (key == "slide") need(ins.slide);
    else if (key == "sweep") {
        need(ins.sweepFrom);
        need(ins.sweepTo);
        need(ins.sweepTime);
    } else if (key == "rate") need(ins.noiseRate);
    else if (key == "metallic") ins.metallic = true;
    else if (key == "levels") {
        double v;
        need(v);
        // The fraction is cut off; zero or less leaves the triangle smooth, since the renderer
        // rounds only for positive values.
        ins.triSteps = static_cast<int>(v);
    } else if (key == "pitch") {
        std::string n;
        w >> n;
        ins.pitch = ParseNote(n);
        if (ins.pitch < 0) Fail(sc.path, lineNo, "pitch needs a note name");
    } else Fail(sc.path, lineNo, "unknown instrument setting " + key);
    // These floors also catch zero and negative times. With a positive release the level shrinks
    // at every sample of the tail instead of growing.
    if (ins.attack < 0.001) ins.attack = 0.001;    // no voice starts with a click
    if (ins.release < 0.003) ins.release = 0.003;  // nor stops with one
}

// First strips comments from the lines, then runs through them with two pieces of state: inside a
// pattern a line is a voice or "end", and outside it is a score keyword or a setting of the
// current instrument. Names must be defined above the lines that use them.
Score ParseScore(const std::string& path) {
    std::ifstream in(path);
    if (!in) Fail(path, 0, "cannot open");
    Score sc;
    sc.path = path;
    std::vector<std::string> lines;
    for (std::string s; std::getline(in, s);) {
        size_t hash = s.find('#');
        // '#' in a note name (F#3) follows a letter; a comment starts a line or follows a blank.
        while (hash != std::string::npos && hash > 0 && s[hash - 1] != ' ' && s[hash - 1] != '\t')
            hash = s.find('#', hash + 1);
        if (hash != std::string::npos) s.erase(hash);
        // Lines left blank by the stripping are kept, so index + 1 is still the line number in the
        // file.
        lines.push_back(s);
    }
    // Points into sc.instruments, which may move when it grows; it is therefore set anew right
    // after each push_back. Other score keywords clear it, so a setting must directly follow its
    // instrument's block.
    Instrument* current = nullptr;
    Pattern* pattern = nullptr;
    std::string patternName;
    for (size_t i = 0; i < lines.size(); ++i) {
        int lineNo = static_cast<int>(i) + 1;
        std::istringstream w(lines[i]);
        std::string key;
        if (!(w >> key)) continue;
        if (pattern) {
            if (key == "end") {
                if (pattern->lines.empty()) Fail(path, lineNo, "pattern " + patternName + " is empty");
                pattern = nullptr;
                continue;
            }
            int insIndex = -1;
            for (size_t k = 0; k < sc.instruments.size(); ++k)
                if (sc.instruments[k].name == key) insIndex = static_cast<int>(k);
            if (insIndex < 0) Fail(path, lineNo, "no instrument named " + key);
            Line line{insIndex, lineNo, {}};
            // Bar marks are dropped before counting, so "C4 . | - ." has four steps.
            for (std::string t; w >> t;)
                if (t != "|") line.tokens.push_back(t);
            int n = static_cast<int>(line.tokens.size());
            if (pattern->lines.empty()) pattern->steps = n;
            else if (n != pattern->steps)
                Fail(path, lineNo,
                     "line has " + std::to_string(n) + " steps, the pattern " + std::to_string(pattern->steps));
            pattern->lines.push_back(line);
            continue;
        }
        if (key == "tempo") {
            if (!(w >> sc.tempo) || sc.tempo <= 0) Fail(path, lineNo, "bad tempo");
            current = nullptr;
        } else if (key == "steps") {
            if (!(w >> sc.stepsPerBeat) || sc.stepsPerBeat <= 0) Fail(path, lineNo, "bad steps");
            current = nullptr;
        } else if (key == "loop") {
            std::string v;
            w >> v;
            if (v != "on" && v != "off") Fail(path, lineNo, "loop is on or off");
            sc.loop = v == "on";
            current = nullptr;
        } else if (key == "level") {
            if (!(w >> sc.levelDb)) Fail(path, lineNo, "bad level");
            current = nullptr;
        } else if (key == "echo") {
            // Feedback below 1 makes the repeats die away; at 0 there is a single repeat.
            if (!(w >> sc.echoTime >> sc.echoFeedback >> sc.echoMix) || sc.echoTime <= 0 || sc.echoFeedback < 0 ||
                sc.echoFeedback >= 0.95)
                Fail(path, lineNo, "echo needs SECONDS FEEDBACK(<0.95) MIX");
            current = nullptr;
        } else if (key == "instrument") {
            Instrument ins;
            std::string wave;
            if (!(w >> ins.name >> wave)) Fail(path, lineNo, "instrument needs a name and a wave");
            if (wave == "pulse") ins.wave = Wave::Pulse;
            else if (wave == "triangle") ins.wave = Wave::Triangle;
            else if (wave == "noise") ins.wave = Wave::Noise;
            else if (wave == "kick") ins.wave = Wave::Kick;
            else Fail(path, lineNo, "unknown wave " + wave);
            for (const Instrument& other : sc.instruments)
                if (other.name == ins.name) Fail(path, lineNo, "instrument " + ins.name + " given twice");
            sc.instruments.push_back(ins);
            current = &sc.instruments.back();
        } else if (key == "pattern") {
            if (!(w >> patternName)) Fail(path, lineNo, "pattern needs a name");
            if (sc.patterns.count(patternName)) Fail(path, lineNo, "pattern " + patternName + " given twice");
            // The lookup creates the entry, so the test for a duplicate has to come first. Map
            // entries do not move, which keeps this pointer good until "end".
            pattern = &sc.patterns[patternName];
            current = nullptr;
        } else if (key == "song") {
            // Further song lines add to the order, and a pattern may be named as often as it is to
            // be played.
            for (std::string p; w >> p;) {
                if (!sc.patterns.count(p)) Fail(path, lineNo, "no pattern named " + p);
                sc.song.push_back(p);
            }
            current = nullptr;
        } else if (current) ReadInstrumentSetting(sc, *current, key, w, lineNo);
        else Fail(path, lineNo, "unknown line: " + key);
    }
    if (pattern) Fail(path, static_cast<int>(lines.size()), "pattern " + patternName + " has no end");
    if (sc.song.empty()) Fail(path, 0, "no song line");
    return sc;
}

// Counts from the start of the piece rather than adding up rounded steps, so rounding errors
// cannot pile up. At 120 BPM and 4 steps per beat a step is 5512.5 samples: step 1 falls on 5513,
// step 2 on 11025.
long StepToSample(const Score& sc, long step) {
    return std::lround(step * 60.0 * kSampleRate / (sc.tempo * sc.stepsPerBeat));
}

// Turns the song's patterns into notes. Returns the song's length in steps.
long CollectNotes(const Score& sc, std::vector<Note>& notes) {
    struct Open {
        bool on = false;
        long startStep = 0;
        double midi = 0, velocity = 0;
        int instrument = 0;
    };
    std::map<std::pair<int, int>, Open> voices;  // (instrument, n-th line of it) -> its sounding note
    // Emits the note only now, when its end is known. Closing a silent voice does nothing, so
    // callers need not ask first.
    auto close = [&](Open& v, long step) {
        if (!v.on) return;
        notes.push_back(
            {&sc.instruments[v.instrument], StepToSample(sc, v.startStep), StepToSample(sc, step), v.midi, v.velocity});
        v.on = false;
    };
    long base = 0;
    for (const std::string& name : sc.song) {
        const Pattern& p = sc.patterns.at(name);
        std::map<std::pair<int, int>, const Line*> present;
        std::map<int, int> seen;
        // Numbers the lines per instrument: two lines of instrument 0 get the keys (0,0) and
        // (0,1), whatever lines stand between them.
        for (const Line& l : p.lines) present[{l.instrument, seen[l.instrument]++}] = &l;
        // A voice with no line in this pattern lets go at the pattern's start. One that has a line
        // keeps its note, so "." can hold it across the boundary.
        for (auto& [key, v] : voices)
            if (!present.count(key)) close(v, base);
        for (const auto& [key, line] : present) {
            Open& v = voices[key];
            v.instrument = key.first;
            const Instrument& ins = sc.instruments[key.first];
            for (int s = 0; s < p.steps; ++s) {
                const std::string& t = line->tokens[s];
                long step = base + s;
                if (t == ".") continue;
                if (t == "-") {
                    close(v, step);
                    continue;
                }
                double midi, velocity = 1.0;
                if (t == "x" || t == "X") {
                    midi = ins.pitch;
                    velocity = t == "x" ? 0.6 : 1.0;
                } else {
                    int m = ParseNote(t);
                    if (m < 0) Fail(sc.path, line->lineNo, "not a note: " + t);
                    midi = m;
                }
                // The old note ends on the step where the new one starts, and its release sounds
                // on beneath it.
                close(v, step);
                v = Open{true, step, midi, velocity, key.first};
            }
        }
        base += p.steps;
    }
    // Notes still held at the end are let go there, also in a looping piece; what crosses the seam
    // is their tail.
    for (auto& [key, v] : voices) close(v, base);
    return base;
}

// Smooths a jump of a pulse over one sample on either side, to reduce aliasing. t is the phase
// since the jump and dt the phase per sample. The result runs from 0 up to 1 just before the jump
// and from -1 back to 0 after it, so a rise from -1 to 1 passes through 0.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// How far a released note rings on: until it has fallen by 60 dB.
double TailSeconds(const Instrument& ins) {
    // The release is a time constant and ln(1000) is about 6.9, so a release of 0.05 s rings for
    // about 0.35 s.
    return ins.release * std::log(1e3);
}

// Renders one note into out, adding; positions wrap round when the piece loops.
void RenderNote(const Note& n, std::vector<double>& out, bool wrap) {
    const Instrument& ins = *n.ins;
    const double dt = 1.0 / kSampleRate;
    const long gateSamples = n.end - n.start;
    const long total = gateSamples + static_cast<long>(TailSeconds(ins) * kSampleRate) + 1;
    const long attackSamples = static_cast<long>(ins.attack * kSampleRate);
    // A decay of 0 gives a factor of 0, and the level drops to sustain one sample after the
    // attack.
    const double decayStep = ins.decay > 0 ? std::exp(-dt / ins.decay) : 0;
    const double releaseStep = std::exp(-dt / ins.release);
    const double amp = ins.gain * n.velocity;
    const bool glides = ins.slide != 0 || !ins.arp.empty() || ins.vibDepth > 0 || ins.wave == Wave::Kick;
    double decayLeft = 1;  // the part of the level above sustain still to decay
    double level = 0, phase = 0;
    double lastSemis = 0, freq = MidiToHz(n.midi);
    // Must not be 0, or the register would stay at 0 for good. Each note starts from the same
    // value, so equal hits sound equal.
    uint32_t lfsr = 1;
    const long size = static_cast<long>(out.size());
    for (long i = 0; i < total; ++i) {
        double t = i * dt;
        if (i < gateSamples) {
            if (i < attackSamples) level = static_cast<double>(i) / attackSamples;
            else {
                level = ins.sustain + (1 - ins.sustain) * decayLeft;
                decayLeft *= decayStep;
            }
        } else {
            // Falls from whatever level was reached, even in the middle of the attack, so a short
            // note does not jump.
            level *= releaseStep;
        }
        if (glides && ins.wave != Wave::Kick) {
            double semis = ins.slide * t;
            // With offsets 0 4 7 at 50 Hz, t = 0.05 s gives 2.5, so index 2 and +7 semitones; at
            // 0.07 s it is 3.5, back to index 0.
            if (!ins.arp.empty()) semis += ins.arp[static_cast<size_t>(t * ins.arpRate) % ins.arp.size()];
            if (ins.vibDepth > 0 && t > ins.vibDelay) {
                // The depth grows over 0.3 s and the sine starts at 0, so the pitch does not jump
                // when the vibrato sets in.
                double fade = std::min(1.0, (t - ins.vibDelay) / 0.3);
                semis += fade * ins.vibDepth * std::sin(2 * kPi * ins.vibRate * (t - ins.vibDelay));
            }
            if (semis != lastSemis) {
                freq = MidiToHz(n.midi + semis);
                lastSemis = semis;
            }
        }
        double v = 0;
        switch (ins.wave) {
        case Wave::Pulse: {
            // Half a cycle per sample is the highest pitch the rate can carry; the cap also keeps
            // the two zones of PolyBlep from overlapping.
            double inc = std::min(freq * dt, 0.5);
            double duty = ins.duty;
            if (ins.pwmDepth > 0)
                duty = std::clamp(duty + ins.pwmDepth * std::sin(2 * kPi * ins.pwmRate * t), 0.05, 0.95);
            // The phase as seen from the falling edge: it is 0 when phase equals duty. That edge
            // goes down, hence the minus sign on its correction.
            double shifted = phase + 1 - duty;
            shifted -= std::floor(shifted);
            v = (phase < duty ? 1.0 : -1.0) + PolyBlep(phase, inc) - PolyBlep(shifted, inc);
            // A duty of 0.25 has a mean of -0.5; taking it away moves the levels to 1.5 and -0.5.
            v -= 2 * duty - 1;  // no offset, so no thump at the start or end
            phase += inc;
            phase -= std::floor(phase);
            break;
        }
        case Wave::Triangle: {
            v = 4 * std::fabs(phase - 0.5) - 1;
            // With 4 levels, 0.6 becomes 2.4, rounds to 2 and comes out as 0.5.
            if (ins.triSteps > 0) v = std::round(v * ins.triSteps) / ins.triSteps;
            phase += freq * dt;
            phase -= std::floor(phase);
            break;
        }
        case Wave::Noise: {
            // The rate holds at C4; a note an octave higher doubles the clock.
            double clock = ins.noiseRate * freq / MidiToHz(60);
            phase += clock * dt;
            // A clock faster than the sample rate shifts the register several times within one
            // sample.
            while (phase >= 1) {
                phase -= 1;
                // The register has 15 bits and the new one enters at the top. Mixing bits 0 and 1
                // gives a long cycle that sounds like hiss; bits 0 and 6 give a much shorter one
                // that rings.
                uint32_t bit = (lfsr ^ (lfsr >> (ins.metallic ? 6 : 1))) & 1u;
                lfsr = (lfsr >> 1) | (bit << 14);
            }
            v = (lfsr & 1u) ? 1.0 : -1.0;
            break;
        }
        case Wave::Kick: {
            // With the defaults the pitch starts at 160 Hz and is near 87 Hz after 0.06 s, on its
            // way to 45.
            double f = ins.sweepTo + (ins.sweepFrom - ins.sweepTo) * std::exp(-t / ins.sweepTime);
            // The instrument's own note leaves the sweep as written; a note an octave above it
            // doubles the whole sweep.
            f *= freq / MidiToHz(ins.pitch);
            v = std::sin(2 * kPi * phase);
            // Adding up the phase keeps the sine unbroken while the frequency moves.
            phase += f * dt;
            phase -= std::floor(phase);
            break;
        }
        }
        long at = n.start + i;
        if (wrap) at %= size;
        if (at >= size) break;
        out[at] += v * level * amp;
    }
}

// Builds the echo in its own buffer from the dry mix and adds it only at the end. With feedback
// 0.5 and mix 0.4 a sound returns at 0.4, 0.2, 0.1 and so on, one echoTime apart.
void ApplyEcho(const Score& sc, std::vector<double>& buf) {
    if (sc.echoTime <= 0 || sc.echoMix <= 0) return;
    long size = static_cast<long>(buf.size());
    long delay = std::lround(sc.echoTime * kSampleRate);
    std::vector<double> echo(buf.size(), 0.0);
    // A looping piece goes round a few times so that the echo reaches its steady state at the seam.
    int passes = sc.loop ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (long n = 0; n < size; ++n) {
            long from = n - delay;
            if (from < 0) {
                if (!sc.loop) continue;
                from += size;
            }
            echo[n] = buf[from] + sc.echoFeedback * echo[from];
        }
    for (long n = 0; n < size; ++n) buf[n] += sc.echoMix * echo[n];
}

}  // namespace

Rendering RenderScore(const std::string& path) {
    Score sc = ParseScore(path);
    std::vector<Note> notes;
    long steps = CollectNotes(sc, notes);
    long length = StepToSample(sc, steps);
    double longestTail = 0;
    for (const Instrument& ins : sc.instruments) longestTail = std::max(longestTail, TailSeconds(ins));
    // Counts the repeats until the echo is down to 1/10000: about 13.3 for a feedback of 0.5. The
    // floor of 0.01 keeps the logarithm finite when feedback is 0.
    if (sc.echoTime > 0) longestTail += sc.echoTime * std::log(1e-4) / std::log(std::max(sc.echoFeedback, 0.01));
    // A loop gets exactly its written length and tails wrap into it; a single play gets room for
    // the longest tail and echo.
    std::vector<double> buf(sc.loop ? length : length + static_cast<long>(longestTail * kSampleRate) + 1, 0.0);
    for (const Note& n : notes) RenderNote(n, buf, sc.loop);
    ApplyEcho(sc, buf);

    if (!sc.loop) {
        // A single play ends where its last sound has died away, with a short fade.
        double peak = 0;
        for (double v : buf) peak = std::max(peak, std::fabs(v));
        // Trims from the back while samples are under 1/300 of the peak, about -50 dB, but never
        // into the written length.
        size_t end = buf.size();
        while (end > static_cast<size_t>(length) && std::fabs(buf[end - 1]) < peak / 300) --end;
        buf.resize(end);
        // At most 441 samples, or 10 ms; the very last sample is multiplied by 0.
        size_t fade = std::min<size_t>(end, kSampleRate / 100);
        for (size_t i = 0; i < fade; ++i) buf[end - 1 - i] *= static_cast<double>(i) / fade;
    }

    double peak = 0, sum = 0;
    for (double v : buf) {
        peak = std::max(peak, std::fabs(v));
        sum += v * v;
    }
    double rms = std::sqrt(sum / std::max<size_t>(buf.size(), 1));
    // Has to come before the gain, which divides by both peak and rms.
    if (peak <= 0) Fail(path, 0, "the piece is silent");
    // The smaller gain wins, so the peak ceiling beats the wanted level. With level -16, rms 0.1
    // and peak 0.8 the choices are 1.58 and 1.05; 1.05 is used and the average ends near -19.6 dB.
    double gain = std::min(std::pow(10.0, sc.levelDb / 20) / rms, std::pow(10.0, kPeakCeilingDb / 20) / peak);

    Rendering r;
    r.loops = sc.loop;
    r.samples.resize(buf.size());
    for (size_t i = 0; i < buf.size(); ++i) {
        double v = std::clamp(buf[i] * gain * 32767.0, -32767.0, 32767.0);
        r.samples[i] = static_cast<int16_t>(std::lround(v));
    }
    // Measured after the gain, so these are the levels of the returned samples, not of the raw
    // mix.
    r.peakDb = 20 * std::log10(peak * gain);
    r.rmsDb = 20 * std::log10(rms * gain);
    return r;
}
