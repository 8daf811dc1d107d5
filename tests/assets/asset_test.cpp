// asset_test.cpp -- the game's generated pictures and sounds: layout, see-through areas, lengths,
// loop joins, and a generator that gives the same bytes every time
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The game folder is a macro set outside this source. Pictures are read from img and sounds from
// snd beneath it, and the generator test compares its output with the same folder.
const std::string kGame = HAROKA_GAME_DIR;

struct Pixel {
    int r, g, b;
};

// A loaded picture as plain RGB.
struct Picture {
    // A failed load leaves the size at 0 by 0 and px empty, which the tests look for before they
    // read pixels.
    int w = 0, h = 0;
    std::vector<Pixel> px;
    // Pixels lie row after row, so in a picture 128 wide at(5, 2) is px[2 * 128 + 5] = px[261].
    // There is no bounds check: callers must make sure of the size first.
    Pixel at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// Only exact black counts as see-through; a pixel of (1, 0, 0) is already opaque.
bool Clear(Pixel p) {
    return p.r == 0 && p.g == 0 && p.b == 0;
}
// The three weights add up to 1, so the brightness runs from 0 for black to 255 for white.
double Luma(Pixel p) {
    return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
}

// A picture of the game's img folder, read as the game reads it: BMP by SDL, PNG by SDL_image.
Picture Load(const std::string& file) {
    std::string path = kGame + "/img/" + file;
    // The length test comes first because size() - 4 is unsigned and would wrap round for a name
    // shorter than four characters.
    bool png = file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0;
    SDL_Surface* s = png ? IMG_Load(path.c_str()) : SDL_LoadBMP(path.c_str());
    Picture pic;
    // ADD_FAILURE marks the test as failed but does not leave it, so the caller goes on with an
    // empty picture and must cope with that.
    if (!s) {
        ADD_FAILURE() << path << ": " << SDL_GetError();
        return pic;
    }
    // After the conversion each pixel is one 32-bit word with red in bits 16 to 23, whatever the
    // depth or palette of the file, so the loop needs a single way to read it.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
    pic.w = c->w;
    pic.h = c->h;
    for (int y = 0; y < c->h; ++y)
        for (int x = 0; x < c->w; ++x) {
            // pitch is the length of a row in bytes and may include padding, so the row is found
            // in bytes first and only then indexed in 32-bit pixels.
            Uint32 v = reinterpret_cast<Uint32*>(static_cast<Uint8*>(c->pixels) + y * c->pitch)[x];
            pic.px.push_back(
                {static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 8 & 255), static_cast<int>(v & 255)});
        }
    SDL_FreeSurface(c);
    SDL_FreeSurface(s);
    return pic;
}

// Counts the see-through pixels in a rectangle.
int ClearIn(const Picture& p, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += Clear(p.at(x, y));
    return n;
}

const char* const kSheets[] = {"dentis2.bmp", "hatis.bmp", "kinokos.bmp", "slimes.bmp", "spiders.bmp", "bats.bmp",
                               "snakes.bmp",  "fires.bmp", "skulls.bmp",  "dentis.bmp", "stars.bmp",   "bombs.bmp"};
// The sheets whose four cells must differ from one another. dentis, stars and bombs are in kSheets
// only, so they are held to size, border and body but not to different frames.
const char* const kCreatures[] = {"dentis2.bmp", "hatis.bmp",  "kinokos.bmp", "slimes.bmp", "spiders.bmp",
                                  "bats.bmp",    "snakes.bmp", "fires.bmp",   "skulls.bmp"};

TEST(Pictures, EveryFileLoadsWithItsSizeAndFormat) {
    struct Case {
        const char* file;
        int w, h;
    };
    std::vector<Case> cases = {{"map.bmp", 640, 720},     {"hikari.bmp", 320, 240},  {"haroka.png", 640, 480},
                               {"gameend.png", 640, 480}, {"bestend.png", 640, 480}, {"padbuttons.bmp", 64, 48}};
    // Each sheet is a strip of four cells, 32 by 32 pixels each.
    for (const char* s : kSheets) cases.push_back({s, 128, 32});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Picture p = Load(c.file);
        // Load has already recorded the failure; going on would only add misleading size errors
        // for the same file.
        if (p.px.empty()) continue;
        EXPECT_EQ(p.w, c.w);
        EXPECT_EQ(p.h, c.h);
        std::ifstream in(kGame + "/img/" + c.file, std::ios::binary);
        // Zero-filled so that a file shorter than four bytes compares as unequal instead of
        // leaving stray bytes in the check.
        char magic[4] = {};
        in.read(magic, 4);
        // A PNG file starts with a non-letter byte before the letters PNG, hence the offset of
        // one; a BMP file starts with BM at once.
        if (std::string(c.file).find(".png") != std::string::npos) EXPECT_EQ(std::string(magic + 1, 3), "PNG");
        else EXPECT_EQ(std::string(magic, 2), "BM");
    }
    for (const char* banner : {"ready.bmp", "gameover.bmp"}) {
        SCOPED_TRACE(banner);
        Picture p = Load(banner);
        if (p.px.empty()) continue;
        // Drawn at (70, 190) at its own size, it must stay on the screen.
        EXPECT_GT(p.w, 0);
        // 640 - 70 = 570 columns are left to the right of the banner's corner, and 480 - 190 = 290
        // rows below it.
        EXPECT_LE(p.w, 570);
        EXPECT_GT(p.h, 0);
        EXPECT_LE(p.h, 290);
        EXPECT_TRUE(Clear(p.at(0, 0)) && Clear(p.at(p.w - 1, p.h - 1)));
        // More than a twentieth of the banner must be opaque. A picture of 400 by 100 would need
        // over 2000 such pixels.
        EXPECT_GT(p.w * p.h - ClearIn(p, 0, 0, p.w, p.h), p.w * p.h / 20) << "the lettering is missing";
    }
}

TEST(Pictures, SpriteCellsHaveAClearBorderAndAnOpaqueBody) {
    for (const char* file : kSheets) {
        Picture p = Load(file);
        // ASSERT rather than EXPECT, because the loop below reads columns up to 127 and a failed
        // load has none.
        ASSERT_EQ(p.w, 128) << file;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::string(file) + " cell " + std::to_string(i));
            int x0 = 32 * i;
            // The top and bottom rows are counted whole and the side columns only from row 1 to
            // 30, so no corner counts twice: 32 + 32 + 30 + 30 = 124.
            int border = ClearIn(p, x0, 0, 32, 1) + ClearIn(p, x0, 31, 32, 1) + ClearIn(p, x0, 1, 1, 30) +
                         ClearIn(p, x0 + 31, 1, 1, 30);
            EXPECT_EQ(border, 124) << "the cell's outer edge must be see-through";
            int opaque = 32 * 32 - ClearIn(p, x0, 0, 32, 32);
            // At least 128 of the 1024 pixels must be opaque.
            EXPECT_GE(opaque, 32 * 32 / 8) << "too little body";
            // Of the 64 pixels in the central 8 by 8 square, more than half must be opaque.
            EXPECT_LT(ClearIn(p, x0 + 12, 12, 8, 8), 32) << "the middle of the cell is empty";
        }
    }
}

TEST(Pictures, CreaturesHaveFourDifferentFrames) {
    for (const char* file : kCreatures) {
        Picture p = Load(file);
        ASSERT_EQ(p.w, 128) << file;
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) {
                // Compares each pair of cells once, six pairs in all. A pixel adds one however
                // many of its channels differ, and more than 50 of the 1024 must do so.
                int differ = 0;
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x) {
                        Pixel u = p.at(32 * a + x, y), v = p.at(32 * b + x, y);
                        differ += u.r != v.r || u.g != v.g || u.b != v.b;
                    }
                EXPECT_GT(differ, 50) << file << " cells " << a << " and " << b << " look the same";
            }
    }
}

// The help lines' pad buttons: twelve round buttons, see-through in their corners, each with
// its own letter or symbol (no two alike, so that no kind of pad names two places the same).
TEST(Pictures, PadButtonsAreRoundAndEachIsItsOwn) {
    Picture p = Load("padbuttons.bmp");
    ASSERT_EQ(p.w, 64);
    ASSERT_EQ(p.h, 48);
    for (int a = 0; a < 12; ++a) {
        // Cells run four to a row: cell 6 starts at x = 16 * 2 = 32, y = 16 * 1 = 16.
        const int ax = 16 * (a % 4), ay = 16 * (a / 4);
        SCOPED_TRACE("cell " + std::to_string(a));
        // Two opposite corners are sampled, top left and bottom right, with 2 by 2 pixels each,
        // which makes 8.
        EXPECT_EQ(ClearIn(p, ax, ay, 2, 2) + ClearIn(p, ax + 14, ay + 14, 2, 2), 8) << "the corners show through";
        // The symbol lies inside this square too, so it may be dark but not pure black, or the
        // screen would show through it.
        EXPECT_EQ(ClearIn(p, ax + 4, ay + 4, 8, 8), 0) << "the button is whole";
        for (int b = a + 1; b < 12; ++b) {
            const int bx = 16 * (b % 4), by = 16 * (b / 4);
            int differ = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const Pixel u = p.at(ax + x, ay + y), v = p.at(bx + x, by + y);
                    differ += u.r != v.r || u.g != v.g || u.b != v.b;
                }
            EXPECT_GT(differ, 3) << "cells " << a << " and " << b << " look the same";
        }
    }
}

TEST(Pictures, WallRingsHaveAClearCentreAndAnOpaqueRim) {
    Picture map = Load("map.bmp");
    ASSERT_EQ(map.w, 640);
    ASSERT_EQ(map.h, 720);
    std::vector<std::vector<Pixel>> cells;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("wall cell " + std::to_string(i));
        // Two cells to a row, three rows: cell 3 starts at x = 320, y = 240.
        int x0 = (i % 2) * 320, y0 = (i / 2) * 240;
        // The rings beyond, drawn before this one, show through its middle.
        EXPECT_EQ(ClearIn(map, x0 + 110, y0 + 85, 100, 70), 100 * 70);
        // The outer band is solid rock, so nothing farther shows through it.
        int rim = ClearIn(map, x0, y0, 320, 24) + ClearIn(map, x0, y0 + 216, 320, 24) +
                  ClearIn(map, x0, y0 + 24, 40, 192) + ClearIn(map, x0 + 280, y0 + 24, 40, 192);
        EXPECT_EQ(rim, 0);
        std::vector<Pixel> cell;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) cell.push_back(map.at(x0 + x, y0 + y));
        cells.push_back(cell);
    }
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b) {
            size_t same = 0;
            // Two pixels match when both or neither are see-through and their red values agree;
            // green and blue are not compared. The clear centres match in every pair, so the limit
            // of nine tenths, 69120 of 76800 pixels, leaves room for them.
            for (size_t k = 0; k < cells[a].size(); ++k)
                same += Clear(cells[a][k]) == Clear(cells[b][k]) && cells[a][k].r == cells[b][k].r;
            EXPECT_LT(same, cells[a].size() * 9 / 10) << "wall cells " << a << " and " << b << " are nearly alike";
        }

    Picture light = Load("hikari.bmp");
    ASSERT_EQ(light.w, 320);
    EXPECT_EQ(ClearIn(light, 0, 0, 320, 240), 0) << "the exit is drawn over the rings beyond it";
    // Averages the brightness of the 60 by 40 block around the picture's centre at (160, 120).
    double sum = 0;
    for (int y = 100; y < 140; ++y)
        for (int x = 130; x < 190; ++x) sum += Luma(light.at(x, y));
    EXPECT_GT(sum / (60 * 40), 200) << "the exit must glow with daylight";
}

TEST(Pictures, FullScreenPicturesStayOpaqueAndKeepTheirTextAreasReadable) {
    struct Area {
        const char* file;
        int x0, y0, x1, y1;
        bool dark;  // white text over it (else black text)
    };
    const Area areas[] = {
        {"haroka.png", 0, 430, 640, 460, true},     // the prologue's white ticker
        {"gameend.png", 0, 440, 640, 457, false},   // the escape's black ticker
        {"bestend.png", 384, 32, 640, 240, false},  // the black results of the best ending
    };
    for (const Area& a : areas) {
        SCOPED_TRACE(a.file);
        Picture p = Load(a.file);
        ASSERT_EQ(p.w, 640);
        ASSERT_EQ(p.h, 480);
        EXPECT_EQ(ClearIn(p, 0, 0, 640, 480), 0) << "pure black would let the screen beneath show through";
        // The bounds start at the wrong ends so that the first pixel read sets both.
        double lo = 255, hi = 0;
        for (int y = a.y0; y < a.y1; ++y)
            for (int x = a.x0; x < a.x1; ++x) {
                lo = std::min(lo, Luma(p.at(x, y)));
                hi = std::max(hi, Luma(p.at(x, y)));
            }
        // The extremes decide, not the average: one pixel brighter than 60 under white text, or
        // darker than 150 under black text, fails the area.
        if (a.dark) EXPECT_LE(hi, 60);
        else EXPECT_GE(lo, 150);
    }
}

// A decoded sound: 16-bit stereo frames at 44100 Hz, the left channel kept.
struct Decoded {
    std::vector<int> left;
    double seconds() const { return left.size() / 44100.0; }
};

// Opens the mixer once for the whole suite. Decode depends on it, since the mixer converts a file
// to the format of the open device while loading; the 44100 Hz, 16-bit stereo asked for here is
// what the sample arithmetic below assumes.
class Sounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The dummy driver lets the tests run without a sound card. The last argument 0 keeps a
        // driver already chosen in the environment, and the call must precede SDL_Init, which
        // reads the variable.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
    static Decoded Decode(const std::string& file) {
        Decoded d;
        std::string path = kGame + "/snd/" + file;
        Mix_Chunk* c = Mix_LoadWAV(path.c_str());
        if (!c) {
            ADD_FAILURE() << path << ": " << Mix_GetError();
            return d;
        }
        const Sint16* s = reinterpret_cast<const Sint16*>(c->abuf);
        // alen counts bytes, so alen / 2 is the number of samples, left and right in turn. With
        // alen = 8 there are four samples and the loop keeps numbers 0 and 2.
        for (Uint32 i = 0; i + 1 < c->alen / 2; i += 2) d.left.push_back(s[i]);
        Mix_FreeChunk(c);
        return d;
    }
    // Counts samples at either end of the 16-bit range. The samples are held as int, so the
    // absolute value of -32768 is still representable.
    static int Clipped(const Decoded& d) {
        return static_cast<int>(
            std::count_if(d.left.begin(), d.left.end(), [](int v) { return std::abs(v) >= 32767; }));
    }
    // Root mean square, a measure of loudness, over count samples beginning at from. The range
    // must lie inside the track and not be empty, so the tests check the length first.
    static double Rms(const Decoded& d, size_t from, size_t count) {
        double sum = 0;
        for (size_t i = from; i < from + count; ++i) sum += static_cast<double>(d.left[i]) * d.left[i];
        return std::sqrt(sum / count);
    }
};

TEST_F(Sounds, EffectsAreShort) {
    for (const char* file : {"shot.wav", "dmg.wav", "item.wav"}) {
        SCOPED_TRACE(file);
        Decoded d = Decode(file);
        // A file that failed to decode has a length of 0 and fails here as well.
        EXPECT_GT(d.seconds(), 0.05);
        EXPECT_LT(d.seconds(), 0.5);
        EXPECT_EQ(Clipped(d), 0);
    }
}

TEST_F(Sounds, ShieldThemeLastsAboutTenSeconds) {
    Decoded d = Decode("starlight.mp3");
    EXPECT_GE(d.seconds(), 8.0);
    EXPECT_LE(d.seconds(), 12.0);
    EXPECT_EQ(Clipped(d), 0);
    ASSERT_GT(d.left.size(), 4096u);
    EXPECT_GT(Rms(d, 0, 1024), 1000) << "the theme must start at once, the shield is already up";
}

// The tempo and steps per beat of a score in tools/music.
double SecondsPerStep(const std::string& score) {
    std::ifstream in(std::string(HAROKA_ASSET_SOURCES) + "/music/" + score);
    double tempo = 0, steps = 0;
    for (std::string key; in >> key;) {
        if (key == "tempo") in >> tempo;
        else if (key == "steps") in >> steps;
        std::string rest;
        // Drops the rest of the line, so that words further along it are not taken for keys.
        std::getline(in, rest);
    }
    return tempo > 0 && steps > 0 ? 60.0 / (tempo * steps) : 0;
}

// A looping track repeats its decoded samples end to start. At the join there must be neither a
// silent gap (encoder delay or padding left in) nor a jump: the step from the last sample to the
// first must look like the steps around it.
TEST_F(Sounds, LoopsJoinWithoutAGapOrAJump) {
    for (const char* name : {"hologhost", "heisa2", "kaihou"}) {
        SCOPED_TRACE(name);
        Decoded d = Decode(std::string(name) + ".mp3");
        // The encoder's delay and padding are gone: the decoded track is its bars exactly.
        double step = SecondsPerStep(std::string(name) + ".txt");
        ASSERT_GT(step, 0);
        double stepCount = d.left.size() / 44100.0 / step;
        // The tolerance is one sample frame expressed in steps. A step of 0.125 s holds 5512.5
        // frames, so the count may be off by 1 / 5512.5.
        EXPECT_NEAR(stepCount, std::round(stepCount), 1.0 / (step * 44100))
            << "decoded length is not a whole number of steps";
        EXPECT_GE(d.seconds(), 20.0);
        EXPECT_LE(d.seconds(), 60.0);
        EXPECT_EQ(Clipped(d), 0);
        const size_t n = d.left.size(), w = 1024;
        // Keeps n - w from wrapping below zero and the windows at the two ends from overlapping.
        ASSERT_GT(n, 4 * w);
        EXPECT_GT(Rms(d, 0, w), 1000) << "silence at the start";
        EXPECT_GT(Rms(d, n - w, w), 1000) << "silence at the end";
        // Steps around the join: the last w samples and the first w, as they play in a repeat.
        std::vector<double> steps;
        // Each end gives w - 1 = 1023 differences, 2046 together. The join itself is left out, so
        // that it cannot raise the limit it is measured against.
        for (size_t i = n - w; i + 1 < n; ++i) steps.push_back(std::abs(d.left[i + 1] - d.left[i]));
        for (size_t i = 0; i + 1 < w; ++i) steps.push_back(std::abs(d.left[i + 1] - d.left[i]));
        std::sort(steps.begin(), steps.end());
        // After sorting, the middle entry is the typical step and entry 2025 of 2046 is the 99th
        // percentile.
        double typical = steps[steps.size() / 2], large = steps[steps.size() * 99 / 100];
        double join = std::abs(d.left[0] - d.left[n - 1]);
        // The more generous limit counts: with a typical step of 100 and a large one of 900 the
        // join may be 900, with 300 and 900 it may be 1200.
        EXPECT_LE(join, std::max(4 * typical, large)) << "typical step " << typical << ", 99th percentile " << large;
    }
}

// A file that cannot be opened gives an empty vector, not an error, which is why the test below
// also checks that the first copy is not empty.
std::vector<char> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Generator, TwoRunsGiveTheSameBytes) {
    // The process id keeps test processes running at the same time out of each other's folders;
    // the removal that follows clears what an earlier process with the same id may have left.
    fs::path base = fs::temp_directory_path() / ("haroka_assets_" + std::to_string(::getpid()));
    fs::remove_all(base);
    std::vector<fs::path> runs = {base / "a", base / "b"};
    for (const fs::path& out : runs) {
        // The paths are quoted so that spaces in them do not split the command.
        std::string cmd = std::string("\"") + HAROKA_ASSET_TOOL + "\" \"" + HAROKA_ASSET_SOURCES + "\" \"" +
                          out.string() + "\" > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    // The names come from the first run; a file the second run did not make reads as empty and so
    // shows up as a difference.
    std::vector<std::string> files;
    for (const char* dir : {"img", "snd"})
        for (const auto& e : fs::directory_iterator(runs[0] / dir))
            files.push_back(std::string(dir) + "/" + e.path().filename().string());
    EXPECT_EQ(files.size(), 28u);  // 20 pictures, the glyph atlas, 7 sounds
    for (const std::string& f : files) {
        std::vector<char> a = Bytes(runs[0] / f), b = Bytes(runs[1] / f);
        EXPECT_FALSE(a.empty()) << f;
        EXPECT_TRUE(a == b) << f << " differs between two runs";
        // Ties the game folder to the sources: after a change to the generator or a score that
        // alters the output, the files there must be generated anew.
        EXPECT_TRUE(a == Bytes(fs::path(kGame) / f)) << f << " in the game folder is not what the sources make";
    }
    fs::remove_all(base);
}

}  // namespace
