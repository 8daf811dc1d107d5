// flash_measure.cpp -- replays a journal's keys with calmer flashes on or off and measures every
// frame against the general flash threshold (flash_meter.h)
//
//   flash_measure on|off JOURNAL [--limit] [--progress] [--picture N FILE.ppm]
//
// The game plays as --check plays the journal, in a scratch folder, but with calmer flashes held
// on or off whatever the journal's settings and keys say; its pictures then differ from the
// journal's, so they are measured, not compared (the road and the sounds are still checked).
// Prints the frames, the hits, the peak of the screen flashing too often, and each stretch over
// the threshold: its frames, its time in the run and the hits' black frames in it. With --limit
// the exit status is 1 when any stretch is over; 2 when the journal cannot be played.
// --progress plays it with the progress bar on too, and --picture writes frame N as a PPM, to
// look at either.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/run_game.h"
#include "flash_meter.h"
#include "game/game_state.h"
#include "game/settings.h"
#include "game/texts.h"
#include "platform/journal/journal_session.h"
#include "platform/platform_journal.h"
#include "platform/platform_launch.h"

namespace {

enum { kWidth = 640, kHeight = 480, kFrameMs = 17 };

struct Stretch {
    int first, last;  // frames over the threshold, 1-based as a check counts them
    int peak;         // the most cells flashing too often at one of its frames
    int flashFrames;  // frames of it under a hit's flash
};

struct Measure {
    Flag calmer;  // calmer flashes held at this
    FlashMeter meter{kWidth, kHeight, FlashMeter::kScreenCell};
    int frames = 0;
    int hits = 0;  // hit flashes begun
    int peak = 0;  // the most cells flashing too often at any frame
    int peakFrame = 0;
    bool flashBefore = false;
    int lastHitFrame = -1000;  // the last frame under a hit's flash
    int hitChange = 0;         // the most cells that a hit's flash changed by a tenth as it began
    int hitChangeFrame = 0;
    std::vector<Stretch> over;
    int pictureFrame = 0;  // --picture: the frame to write, and where
    const char* picturePath = nullptr;
};

void WritePicture(const std::uint32_t* pixels, const char* path) {
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return;
    std::fprintf(f, "P6 %d %d 255\n", kWidth, kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(pixels[i] >> 16),
                                      static_cast<unsigned char>(pixels[i] >> 8),
                                      static_cast<unsigned char>(pixels[i])};
        std::fwrite(rgb, 1, sizeof rgb, f);
    }
    std::fclose(f);
}

void OnFrame(const std::uint32_t* pixels, void* context) {
    Measure& m = *static_cast<Measure*>(context);
    const int frame = ++m.frames;
    const bool flash = game.run.damageFlash != 0 && game.scene.id == SceneId::Playing;
    const bool begins = flash && !m.flashBefore;
    if (begins) ++m.hits;
    if (flash) m.lastHitFrame = frame;
    m.flashBefore = flash;
    if (frame == m.pictureFrame) WritePicture(pixels, m.picturePath);
    const int flashing = m.meter.Add(pixels);
    if (begins && m.meter.ChangedCells() > m.hitChange) m.hitChange = m.meter.ChangedCells(), m.hitChangeFrame = frame;
    if (flashing > m.peak) m.peak = flashing, m.peakFrame = frame;
    if (m.meter.Over(flashing)) {
        if (m.over.empty() || m.over.back().last != frame - 1) m.over.push_back({frame, frame, 0, 0});
        Stretch& s = m.over.back();
        s.last = frame;
        if (flashing > s.peak) s.peak = flashing;
    }
    // Counted over the second that ends here, which the stretch's frames look back on.
    if (!m.over.empty() && m.over.back().last == frame && frame - m.lastHitFrame < FlashMeter::kSecondFrames)
        ++m.over.back().flashFrames;
    // Held whatever the settings screen did this frame, for the frames that follow.
    game.program.settings.calmerFlashes = m.calmer;
}

void Clock(char* out, int size, int frame) {
    if (frame < 1) frame = 1;
    const int ms = (frame - 1) * kFrameMs;
    std::snprintf(out, static_cast<size_t>(size), "%d:%02d.%03d", ms / 60000, ms / 1000 % 60, ms % 1000);
}

}  // namespace

int main(int argc, char** argv) {
    static Measure m;
    bool limit = false, progress = false,
         usage = argc < 3 || (std::strcmp(argv[1], "on") != 0 && std::strcmp(argv[1], "off") != 0);
    for (int a = 3; a < argc && !usage; ++a) {
        if (std::strcmp(argv[a], "--limit") == 0) {
            limit = true;
        } else if (std::strcmp(argv[a], "--progress") == 0) {
            progress = true;
        } else if (std::strcmp(argv[a], "--picture") == 0 && a + 2 < argc) {
            m.pictureFrame = std::atoi(argv[a + 1]);
            m.picturePath = argv[a + 2];
            a += 2;
        } else {
            usage = true;
        }
    }
    if (usage) {
        std::fprintf(stderr, "usage: flash_measure on|off JOURNAL [--limit] [--progress] [--picture N FILE.ppm]\n");
        return 2;
    }
    m.calmer = std::strcmp(argv[1], "on") == 0 ? 1 : 0;
    const char* journal = argv[2];
    char message[768];
    if (SysJournalOpen(kJournalCheck, journal, HAROKA_VERSION, "ja", message, sizeof message) != 0) {
        std::fprintf(stderr, "flash_measure: %s\n", message);
        return 2;
    }
    SysPresetAnswer(0);
    for (int l = 0; l < kLanguageCount; ++l) {
        if (std::strcmp(kLanguageCodes[l], SysJournalLanguage()) == 0) game.program.language = static_cast<Language>(l);
    }
    int length = 0;
    const char* settings = SysJournalSettings(&length);
    ReadSettings(settings, length, &game.program.settings, nullptr, nullptr);
    game.program.firstStart = static_cast<Flag>(SysJournalFirstStart());  // as the run began
    game.program.settings.calmerFlashes = m.calmer;
    if (progress) game.program.settings.progress = 1;
    if (EnterScratchFolder("", message, sizeof message) != 0) {
        std::fprintf(stderr, "flash_measure: %s\n", message);
        return 2;
    }
    JournalMeasureFrames(OnFrame, &m);
    RunGame();
    const int verdict = SysJournalClose(message, sizeof message);
    std::uint64_t record = 0;
    LeaveScratchFolder(kClearRecordFileName, &record);
    if (verdict != 0) {
        std::fprintf(stderr, "flash_measure: %s\n", message);
        return 2;
    }
    const char* name = std::strrchr(journal, '/') != nullptr ? std::strrchr(journal, '/') + 1 : journal;
    char at[32];
    Clock(at, sizeof at, m.peakFrame);
    std::printf(
        "%s, calmer flashes %s: %d frames, %d hits; at most %.1f %% of the screen flashing more than three "
        "times a second (frame %d, %s); %zu stretches over the threshold\n",
        name, argv[1], m.frames, m.hits, 100 * m.meter.Share(m.peak), m.peakFrame, at, m.over.size());
    if (m.hits > 0) {
        Clock(at, sizeof at, m.hitChangeFrame);
        std::printf("  a hit's flash changes at most %.1f %% of the screen by a tenth (frame %d, %s)\n",
                    100 * m.meter.Share(m.hitChange), m.hitChangeFrame, at);
    }
    for (const Stretch& s : m.over) {
        Clock(at, sizeof at, s.first);
        std::printf(
            "  frames %d-%d (%s, %d frames): up to %.1f %% of the screen, %d of its frames within a second of a "
            "hit's flash\n",
            s.first, s.last, at, s.last - s.first + 1, 100 * m.meter.Share(s.peak), s.flashFrames);
    }
    return limit && !m.over.empty() ? 1 : 0;
}
