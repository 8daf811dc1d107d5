// main.cpp -- the asset generator: writes every picture and sound of the game from tools/ sources
//
// Usage: haroka_assets SOURCES_DIR GAME_DIR
// reads SOURCES_DIR/art, SOURCES_DIR/music and SOURCES_DIR/sfx and writes GAME_DIR/img and
// GAME_DIR/snd. The same sources always give the same bytes. It also writes the glyph atlas of
// the installed fonts into GAME_DIR/img, so that the game need not render it, and the browser's
// smaller one, of the characters the game's texts use, into GAME_DIR/web.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/texts.h"
#include "pictures.h"
#include "platform/common/utf8.h"
#include "platform/sdl/platform_sdl_font.h"
#include "sound_files.h"
#include "synth.h"

namespace fs = std::filesystem;

// A music score and the file it becomes.
struct SoundJob {
    const char* source;  // under the sources folder
    const char* file;    // under the game folder
};

static const SoundJob kMusic[] = {
    {"music/hologhost.txt", "snd/hologhost.mp3"},  // the cave
    {"music/heisa2.txt", "snd/heisa2.mp3"},        // the prologue
    {"music/kaihou.txt", "snd/kaihou.mp3"},        // the escape
    {"music/starlight.txt", "snd/starlight.mp3"},  // the shield, played once
};

static const SoundJob kEffects[] = {
    {"sfx/shot.txt", "snd/shot.wav"},  // an attack that hits
    {"sfx/dmg.txt", "snd/dmg.wav"},    // being hurt
    {"sfx/item.txt", "snd/item.wav"},  // picking up an item
};

static void Report(const SoundJob& job, const Rendering& r) {
    std::printf("%-18s %7.3f s  peak %6.1f dB  average %6.1f dB%s\n", job.file,
                static_cast<double>(r.samples.size()) / kSampleRate, r.peakDb, r.rmsDb, r.loops ? "  loops" : "");
}

// Writes the atlas of the font the game will find. Without a font there is no atlas, and the
// game, which looks for the font in the same way, runs without text.
static bool MakeGlyphAtlas(const std::string& out) {
    FontSet font = {};
    if (!FontFind(&font)) {
        std::fputs(kFontMissingMessage, stderr);
        return true;
    }
    FontIdentity identity = {};
    const std::string path = out + "/" + kAtlasPath;
    if (!FontGetIdentity(font, &identity) || !FontBuildAtlas(font) || !AtlasSave(path.c_str(), identity)) {
        std::fprintf(stderr, "%s: cannot write the glyph atlas of %s\n", path.c_str(), font.faces[0].path);
        return false;
    }
    std::printf("%-18s %d glyphs of %s and %d more faces\n", kAtlasPath, AtlasCount(), font.faces[0].path,
                font.count - 1);
    // The browser's atlas: printable ASCII and every character of every language's texts,
    // the same glyphs, a few hundred of them where the desktop's holds every script's.
    std::vector<std::uint32_t> codes;
    for (std::uint32_t c = 0x20; c < 0x7F; ++c) codes.push_back(c);
    for (int language = 0; language < kLanguageCount; ++language) {
        const char* const* texts = reinterpret_cast<const char* const*>(&kGameTexts[language]);
        for (std::size_t i = 0; i < sizeof(GameTexts) / sizeof(const char*); ++i) {
            std::uint32_t decoded[kTextBufferSize];
            const int n = Utf8Decode(texts[i], decoded, kTextBufferSize);
            codes.insert(codes.end(), decoded, decoded + n);
        }
    }
    std::vector<std::pair<std::uint32_t, Glyph>> used;
    for (const std::uint32_t c : codes) {
        const Glyph* g = AtlasFind(c);
        if (g != nullptr) used.emplace_back(c, *g);
    }
    AtlasClear();
    for (const auto& u : used) AtlasAdd(u.first, u.second);
    std::error_code ec;
    fs::create_directories(out + "/web/img", ec);
    const std::string web = out + "/web/" + kAtlasPath;
    if (ec || !AtlasSave(web.c_str(), identity)) {
        std::fprintf(stderr, "%s: cannot write the browser's glyph atlas\n", web.c_str());
        return false;
    }
    std::printf("%-18s %d glyphs for the browser\n", ("web/" + std::string(kAtlasPath)).c_str(), AtlasCount());
    return true;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCES_DIR GAME_DIR\n", argv[0]);
        return 2;
    }
    const std::string src = argv[1], out = argv[2];
    std::error_code ec;
    fs::create_directories(out + "/img", ec);
    fs::create_directories(out + "/snd", ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot make the img and snd folders\n", out.c_str());
        return 1;
    }
    PictureDirs dirs{src + "/art", out + "/img"};
    bool ok = MakeSheets(dirs) && MakeCaveWalls(dirs) && MakeBanners(dirs) && MakeScreens(dirs) && MakePadButtons(dirs) && MakeGlyphAtlas(out);
    for (const SoundJob& job : kMusic) {
        if (!ok) break;
        Rendering r = RenderScore(src + "/" + job.source);
        Report(job, r);
        ok = SaveMp3(r.samples, out + "/" + job.file);
    }
    for (const SoundJob& job : kEffects) {
        if (!ok) break;
        Rendering r = RenderScore(src + "/" + job.source);
        Report(job, r);
        ok = SaveWav(r.samples, out + "/" + job.file);
    }
    return ok ? 0 : 1;
}
