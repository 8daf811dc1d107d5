// platform_sdl_test.cpp -- the SDL layer on SDL's dummy video and sound drivers, pixels read back
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/common/limiter.h"
#include "platform/common/overlay.h"
#include "platform/platform_journal.h"
#include "platform/platform.h"
#include "platform/sdl/platform_sdl_internal.h"
#include "platform/sdl/platform_sdl_test.h"

namespace {

typedef std::uint32_t u32;
typedef std::function<u32(int x, int y)> PixelSource;

const u32 kBackground = 0x010203;  // no test picture holds this colour

u32 Rgb(int r, int g, int b) {
    return static_cast<u32>(r) << 16 | static_cast<u32>(g) << 8 | static_cast<u32>(b);
}

std::string TempDir() {
    static std::string dir;
    if (dir.empty()) {
        char pattern[] = "/tmp/haroka-platform-XXXXXX";
        dir = mkdtemp(pattern);
        std::atexit([] { std::filesystem::remove_all(dir); });
    }
    return dir;
}

std::string TempPath(const std::string& name) {
    return TempDir() + "/" + name;
}

// The single-copy lock of this test process, apart from a game that may be running.
std::string InstanceName() {
    return "haroka-test-" + std::to_string(getpid());
}

// Opens the layer once for the tests that need it; a test that ends it leaves it closed.
void EnsureInit() {
    if (SysGetWindow() != 0) return;
    SysTestSetInstanceName(InstanceName().c_str());
    ASSERT_EQ(SysInit(), 0) << SDL_GetError();
}

void ResetDrawing() {
    GfxSetBrightness(255, 255, 255);
    GfxSetBlendMode(0, 0);
    GfxClear();
}

void FillScreen(u32 rgb) {
    GfxDrawBox(0, 0, kScreenW, kScreenH, static_cast<int>(rgb), 1);
}

std::vector<u32> Screen() {
    std::vector<u32> pixels;
    for (int y = 0; y < kScreenH; ++y) {
        for (int x = 0; x < kScreenW; ++x) pixels.push_back(GfxTestPixel(x, y));
    }
    return pixels;
}

// Writes a w x h picture as PNG or BMP (32-bit with the given alpha when alpha >= 0).
std::string SavePicture(const std::string& name, int w, int h, const PixelSource& pixel, bool png, int alpha = -1) {
    const Uint32 format = alpha >= 0 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    EXPECT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
        u32* row = reinterpret_cast<u32*>(static_cast<unsigned char*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) row[x] = pixel(x, y) | (alpha >= 0 ? static_cast<u32>(alpha) << 24 : 0xFF000000u);
    }
    const std::string path = TempPath(name);
    EXPECT_EQ(png ? IMG_SavePNG(s, path.c_str()) : SDL_SaveBMP(s, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(s);
    return path;
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A mono 16-bit 22050 Hz tone of the given length as a WAV file.
std::string WriteWav(const std::string& name, int ms) {
    const int rate = 22050, samples = rate * ms / 1000, dataBytes = samples * 2;
    std::vector<unsigned char> b;
    auto put32 = [&b](u32 v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto put16 = [&b](u32 v) {
        for (int i = 0; i < 2; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(dataBytes);
    for (int i = 0; i < samples; ++i) put16(static_cast<u32>((i / 25) % 2 ? 8000 : -8000) & 0xFFFF);
    const std::string path = TempPath(name);
    WriteFile(path, b);
    return path;
}

// ---------------------------------------------------------------------------------------------

TEST(Drawing, ColourKeyIsPureBlackFixedAtLoadAndBrightnessScalesEachChannel) {
    EnsureInit();
    ResetDrawing();
    GfxSetTransparentColor(0, 0, 0);
    const u32 row[6] = {0, Rgb(200, 100, 50), Rgb(1, 0, 0), 0, Rgb(255, 255, 255), Rgb(10, 20, 30)};
    const int image = GfxLoadImage(SavePicture(
                                       "key.bmp", 6, 1, [&](int x, int) { return row[x]; }, false)
                                       .c_str(),
                                   0);
    ASSERT_GT(image, 0);
    GfxSetTransparentColor(200, 100, 50);  // too late for the picture already loaded

    FillScreen(kBackground);
    GfxSetBrightness(128, 255, 64);
    GfxDrawImage(2, 2, image, 1);
    GfxDrawImage(2, 3, image, 0);
    const u32 keyed[6] = {kBackground, Rgb(100, 100, 12), 0, kBackground, Rgb(128, 255, 64), Rgb(5, 20, 7)};
    const u32 opaque[6] = {0, Rgb(100, 100, 12), 0, 0, Rgb(128, 255, 64), Rgb(5, 20, 7)};
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(GfxTestPixel(2 + x, 2), keyed[x]) << "keyed x=" << x;
        EXPECT_EQ(GfxTestPixel(2 + x, 3), opaque[x]) << "opaque x=" << x;
    }
    EXPECT_EQ(GfxTestPixel(1, 2), kBackground);
    EXPECT_EQ(GfxTestPixel(8, 2), kBackground);

    // Brightness stays set across frames and applies to boxes as well.
    GfxFlip();
    GfxClear();
    GfxDrawBox(0, 0, 2, 2, GfxMakeColor(255, 200, 100), 1);
    EXPECT_EQ(GfxTestPixel(1, 1), Rgb(128, 200, 25));
    ResetDrawing();
    GfxSetTransparentColor(0, 0, 0);
}

TEST(Drawing, BlendAmountIsClampedAndStaysSetAcrossFrames) {
    EnsureInit();
    const u32 old = Rgb(0, 40, 200), drawn = Rgb(200, 100, 0);
    const struct {
        int amount;
        u32 expected;  // old + (new - old) * clamped amount / 255, per channel
    } cases[] = {
        {265, drawn}, {255, drawn}, {128, Rgb(100, 70, 100)}, {1, Rgb(0, 40, 200)}, {0, old}, {-10, old},
    };
    for (const auto& c : cases) {
        ResetDrawing();
        FillScreen(old);
        GfxSetBlendMode(1, c.amount);
        GfxDrawBox(10, 10, 20, 20, static_cast<int>(drawn), 1);
        EXPECT_EQ(GfxTestPixel(15, 15), c.expected) << "box, amount " << c.amount;
        GfxDrawLine(0, 30, 50, 30, static_cast<int>(drawn), 1);
        EXPECT_EQ(GfxTestPixel(25, 30), c.expected) << "line, amount " << c.amount;
        // The mode stays set for the next frame: the same box over black.
        GfxFlip();
        GfxClear();
        GfxDrawBox(0, 0, 1, 1, static_cast<int>(drawn), 1);
        const int a = std::clamp(c.amount, 0, 255);
        EXPECT_EQ(GfxTestPixel(0, 0), Rgb(200 * a / 255, 100 * a / 255, 0)) << "next frame, amount " << c.amount;
    }
    ResetDrawing();
}

TEST(Drawing, StretchedPictureMatchesCentreSamplingEvenFarOffScreen) {
    EnsureInit();
    const int w = 320, h = 240;
    // Distinct colours, with black (the key) scattered so that rows split into many runs.
    auto pattern = [](int x, int y) -> u32 {
        if ((x * 3 + y) % 11 == 0 || (x > 100 && x < 140)) return 0;
        return Rgb(x & 255, y & 255, 128 | ((x * y) & 127));
    };
    const int image = GfxLoadImage(SavePicture("stretch.png", w, h, pattern, true).c_str(), 0);
    ASSERT_GT(image, 0);
    const struct {
        int x1, y1, x2, y2;
    } rects[] = {
        {-500, -300, 780, 660},    // 1280 x 960 around the screen
        {-1100, -700, 180, 260},   // 1280 x 960, only its bottom-right corner on screen
        {300, 200, 1580, 1160},    // 1280 x 960, only its top-left corner on screen
        {-961, -720, 1600, 1201},  // 2561 x 1921
        {0, 0, 640, 480},          // the title pictures' case
        {10, 20, 113, 71},         // shrunk
        {600, 450, 603, 452},      // tiny
    };
    for (const auto& r : rects) {
        for (int transparent = 0; transparent <= 1; ++transparent) {
            ResetDrawing();
            FillScreen(kBackground);
            GfxDrawImageStretched(r.x1, r.y1, r.x2, r.y2, image, transparent);
            const long long W = r.x2 - r.x1, H = r.y2 - r.y1;
            int wrong = 0;
            for (int y = 0; y < kScreenH; ++y) {
                for (int x = 0; x < kScreenW; ++x) {
                    u32 expected = kBackground;
                    if (x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2) {
                        const int sx = static_cast<int>(((2LL * (x - r.x1) + 1) * w) / (2 * W));
                        const int sy = static_cast<int>(((2LL * (y - r.y1) + 1) * h) / (2 * H));
                        const u32 source = pattern(sx, sy);
                        if (source != 0 || transparent == 0) expected = source;
                    }
                    if (GfxTestPixel(x, y) != expected && wrong++ < 3) {
                        ADD_FAILURE() << "rect " << r.x1 << "," << r.y1 << "-" << r.x2 << "," << r.y2 << " transparent "
                                      << transparent << " at " << x << "," << y << ": " << std::hex
                                      << GfxTestPixel(x, y) << " expected " << expected;
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
    // A reversed or empty rectangle draws nothing.
    ResetDrawing();
    GfxDrawImageStretched(100, 100, 50, 50, image, 1);
    GfxDrawImageStretched(100, 100, 100, 200, image, 1);
    EXPECT_EQ(Screen(), std::vector<u32>(kScreenW * kScreenH, 0));
}

TEST(Drawing, LinesStopBeforeTheirEndAndClipFarOffEnds) {
    EnsureInit();
    const u32 white = 0xFFFFFF;
    ResetDrawing();
    GfxDrawLine(5, 5, 5, 5, static_cast<int>(white), 1);
    EXPECT_EQ(Screen(), std::vector<u32>(kScreenW * kScreenH, 0)) << "ends coincide";

    GfxDrawLine(0, 0, 4, 4, static_cast<int>(white), 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(GfxTestPixel(i, i), white) << i;
    EXPECT_EQ(GfxTestPixel(4, 4), 0u);

    GfxDrawLine(-2000000000, 10, 2000000000, 10, static_cast<int>(white), 1);
    GfxDrawLine(7, 2000000000, 7, -2000000000, static_cast<int>(white), 1);
    for (int x = 0; x < kScreenW; ++x) ASSERT_EQ(GfxTestPixel(x, 10), white) << x;
    for (int y = 0; y < kScreenH; ++y) ASSERT_EQ(GfxTestPixel(7, y), white) << y;
    GfxClear();
    GfxDrawLine(-2000000000, -2000000000, 2000000000, 2000000000, static_cast<int>(white), 1);
    for (int i = 0; i < kScreenH; ++i) ASSERT_EQ(GfxTestPixel(i, i), white) << i;
    ResetDrawing();
}

TEST(Loading, GridCellsRunRowByRowAndATooSmallPictureLeavesHandlesUntouched) {
    EnsureInit();
    ResetDrawing();
    auto cellColour = [](int x, int y) { return Rgb(10 + x / 32, 20 + y / 32, 30); };
    const std::string small = SavePicture("small.bmp", 100, 32, cellColour, false);
    int handles[6] = {7, 7, 7, 7, 7, 7};
    EXPECT_EQ(GfxLoadImageGrid(small.c_str(), 4, 4, 1, 32, 32, handles, 0), -1);
    EXPECT_EQ(GfxLoadImageGrid(TempPath("missing.bmp").c_str(), 4, 4, 1, 32, 32, handles, 0), -1);
    EXPECT_EQ(GfxLoadImageGrid(small.c_str(), 6, 2, 3, 32, 32, handles, 0), -1);
    for (int h : handles) EXPECT_EQ(h, 7);

    const std::string sheet = SavePicture("sheet.bmp", 64, 96, cellColour, false);
    ASSERT_EQ(GfxLoadImageGrid(sheet.c_str(), 6, 2, 3, 32, 32, handles, 0), 0);
    for (int i = 0; i < 6; ++i) {
        ASSERT_GT(handles[i], 0);
        GfxClear();
        GfxDrawImage(0, 0, handles[i], 1);
        EXPECT_EQ(GfxTestPixel(0, 0), Rgb(10 + i % 2, 20 + i / 2, 30)) << "cell " << i;
        EXPECT_EQ(GfxTestPixel(31, 31), Rgb(10 + i % 2, 20 + i / 2, 30)) << "cell " << i;
        EXPECT_EQ(GfxTestPixel(32, 0), 0u) << "cell " << i << " is 32 wide";
    }
}

TEST(Loading, PicturesAreKnownByContentAndOnlyTheirColourChannelsCount) {
    EnsureInit();
    auto red = [](int, int) { return Rgb(255, 0, 0); };
    const struct {
        std::string path;
        bool loads;
    } cases[] = {
        // clang-format off
        {SavePicture("png-named.bmp", 2, 2, red, true), true},
        {SavePicture("bmp-named.png", 2, 2, red, false), true},
        {SavePicture("alpha0.bmp", 2, 2, red, false, 0), true},  // fourth byte 0: still red
        {SavePicture("alpha7.bmp", 2, 2, red, false, 7), true},
        {TempPath("missing.png"), false},
        // clang-format on
    };
    for (const auto& c : cases) {
        ResetDrawing();
        const int image = GfxLoadImage(c.path.c_str(), 0);
        EXPECT_EQ(image > 0, c.loads) << c.path;
        GfxDrawImage(0, 0, image, 1);
        EXPECT_EQ(GfxTestPixel(1, 1), c.loads ? Rgb(255, 0, 0) : 0u) << c.path;
    }
    const std::string text = TempPath("text.png");
    WriteFile(text, std::vector<unsigned char>(64, 'x'));
    EXPECT_EQ(GfxLoadImage(text.c_str(), 0), -1);
    // A GIF's content is no PNG or BMP, whatever its name says.
    const std::string gif = TempPath("gif.bmp");
    WriteFile(
        gif, {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 'D', 1, 0, ';'});
    EXPECT_EQ(GfxLoadImage(gif.c_str(), 0), -1);
}

TEST(Loading, PicturesOver2048AreRefusedFromTheirHeader) {
    EnsureInit();
    auto grey = [](int, int) { return Rgb(9, 9, 9); };
    EXPECT_GT(GfxLoadImage(SavePicture("wide2048.png", 2048, 1, grey, true).c_str(), 0), 0);
    EXPECT_EQ(GfxLoadImage(SavePicture("wide2049.png", 2049, 1, grey, true).c_str(), 0), -1);
    EXPECT_EQ(GfxLoadImage(SavePicture("tall2049.bmp", 1, 2049, grey, false).c_str(), 0), -1);

    // Headers alone that claim 20000 x 20000: refused before any decoder allocates for them.
    std::vector<unsigned char> png = {0x89, 'P',  'N',  'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                                      0,    0x4E, 0x20, 0,   0,    0x4E, 0x20, 8,    2, 0, 0, 0,  0,   0,   0,   0};
    std::vector<unsigned char> bmp = {'B', 'M', 0, 0,    0,    0, 0, 0,    0,    0, 54, 0, 0, 0,  40,
                                      0,   0,   0, 0x20, 0x4E, 0, 0, 0x20, 0x4E, 0, 0,  1, 0, 24, 0};
    bmp.resize(54, 0);
    WriteFile(TempPath("huge.png"), png);
    WriteFile(TempPath("huge.bmp"), bmp);
    const Uint64 start = SDL_GetTicks64();
    EXPECT_EQ(GfxLoadImage(TempPath("huge.png").c_str(), 0), -1);
    EXPECT_EQ(GfxLoadImage(TempPath("huge.bmp").c_str(), 0), -1);
    std::printf("two 20000 x 20000 headers refused in %llu ms\n",
                static_cast<unsigned long long>(SDL_GetTicks64() - start));
}

TEST(Text, Utf8DecodesEachMalformedSequenceAsOneReplacement) {
    const struct {
        const char* text;
        std::vector<u32> codes;
    } cases[] = {
        // clang-format off
        {"A\\~", {0x41, 0x5C, 0x7E}},
        {"\xC3\xA9\xC5\x82", {0xE9, 0x142}},                 // é ł
        {"\xED\x95\x9C\xE4\xB8\xAD", {0xD55C, 0x4E2D}},      // 한 中
        {"\xF0\x9F\x98\x80", {0x1F600}},                     // beyond the basic plane
        {"\xC3" "A", {kReplacementChar, 0x41}},              // a lead byte without its trail
        {"\xE3\x81", {kReplacementChar}},                    // cut at the text's end
        {"\x80\xFF", {kReplacementChar, kReplacementChar}},  // bytes that start nothing
        {"\xC0\xAF", {kReplacementChar, kReplacementChar}},  // an over-long slash
        {"\xED\xA0\x80", {kReplacementChar}},                // a surrogate
        // clang-format on
    };
    for (const auto& c : cases) {
        u32 codes[8];
        const int n = Utf8Decode(c.text, codes, 8);
        EXPECT_EQ(std::vector<u32>(codes, codes + n), c.codes) << c.text;
    }
    char copy[32];
    Utf8Copy("\xE3\x83\x8F\xE3\x83\xAD\xE3\x82\xAB", copy, sizeof copy);
    EXPECT_STREQ(copy, "ハロカ");
    Utf8Copy("\xE3\x83\x8F\xE3\x83\xAD\xE3\x82\xAB", copy, 7);  // cut at a character boundary
    EXPECT_STREQ(copy, "ハロ");
    Utf8Copy(
        "A\xFF"
        "B",
        copy, sizeof copy);  // a window title is never malformed
    EXPECT_STREQ(copy,
                 "A\xEF\xBF\xBD"
                 "B");
}

// The texts were Shift-JIS, where every character advanced 8 px per byte: each character of
// the Japanese code page advances as far as then, but its Greek and Cyrillic letters, which
// advance 8 px as every alphabet's.
TEST(Text, EveryCharacterOfTheJapaneseCodePageAdvancesAsFarAsItsBytes) {
    iconv_t encoder = iconv_open("CP932", "UTF-32LE");
    ASSERT_NE(encoder, reinterpret_cast<iconv_t>(-1));
    int checked = 0;
    for (u32 code = 0x20; code < 0x10000; ++code) {
        if (code >= 0xD800 && code < 0xE000) continue;
        unsigned char in[4] = {static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8), 0, 0};
        char out[8];
        char* inPtr = reinterpret_cast<char*>(in);
        char* outPtr = out;
        size_t inLeft = 4, outLeft = sizeof out;
        iconv(encoder, nullptr, nullptr, nullptr, nullptr);
        if (iconv(encoder, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) continue;
        const int bytes = static_cast<int>(sizeof out - outLeft);
        const bool letter = (code >= 0x391 && code <= 0x3C9) || (code >= 0x401 && code <= 0x451);
        EXPECT_EQ(Utf8Advance(code), letter ? 8 : 8 * bytes) << std::hex << "U+" << code;
        ++checked;
    }
    iconv_close(encoder);
    EXPECT_GT(checked, 7000);
    const struct {
        u32 code;
        int advance;
    } others[] = {{0xE9, 8}, {0x142, 8}, {0x44F, 8}, {0xD55C, 16}, {0x4EEC, 16}, {0xFF61, 8}, {0x1F600, 16}};
    for (const auto& o : others) EXPECT_EQ(Utf8Advance(o.code), o.advance) << std::hex << "U+" << o.code;
    EXPECT_EQ(Utf8Width("Z: ATTACK"), 72);
    EXPECT_EQ(Utf8Width("\xC3\x97 3"), 32);  // × 3
}

// Ink of the screen region [x, x + w) x [y, y + h): true where a pixel is not black.
std::vector<bool> Ink(int x, int y, int w, int h) {
    std::vector<bool> ink;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) ink.push_back(GfxTestPixel(i, j) != 0);
    }
    return ink;
}

TEST(Text, HalfWidthAdvancesEightAndFullWidthSixteenPixels) {
    EnsureInit();
    ASSERT_GT(TextTestGlyphCount(), 7000);
    const int x0 = 100, y0 = 200, white = GfxMakeColor(255, 255, 255);
    // A, ｱ, \, Ａ, あ, ×, ↑, é, Я, 한, 们, A.
    const std::vector<std::string> chars = {"A",
                                            "\xEF\xBD\xB1",
                                            "\\",
                                            "\xEF\xBC\xA1",
                                            "\xE3\x81\x82",
                                            "\xC3\x97",
                                            "\xE2\x86\x91",
                                            "\xC3\xA9",
                                            "\xD0\xAF",
                                            "\xED\x95\x9C",
                                            "\xE4\xBB\xAC",
                                            "A"};
    // Each character alone, in a cell of its advance: ink only inside its cell, solid white.
    ResetDrawing();
    int cellX = x0;
    std::string line;
    for (const std::string& c : chars) {
        const int advance = Utf8Width(c.c_str());
        GfxClear();
        GfxDrawText(cellX, y0, white, "%s", c.c_str());
        int inkInCell = 0, inkOutside = 0;
        for (int y = y0 - 20; y < y0 + 40; ++y) {
            for (int x = cellX - 20; x < cellX + 40; ++x) {
                const u32 p = GfxTestPixel(x, y);
                if (p == 0) continue;
                EXPECT_EQ(p, 0xFFFFFFu) << "not anti-aliased";
                const bool inside = x >= cellX && x < cellX + advance && y >= y0 && y < y0 + 16;
                (inside ? inkInCell : inkOutside) += 1;
            }
        }
        EXPECT_GT(inkInCell, 3) << "character " << line.size();
        EXPECT_EQ(inkOutside, 0) << "character " << line.size();
        cellX += advance;
        line += c;
    }
    // The whole line equals the characters drawn one by one at those cells.
    GfxClear();
    cellX = x0;
    for (const std::string& c : chars) {
        GfxDrawText(cellX, y0, white, "%s", c.c_str());
        cellX += Utf8Width(c.c_str());
    }
    const std::vector<bool> oneByOne = Ink(x0 - 8, y0, cellX - x0 + 16, 18);
    GfxClear();
    GfxDrawText(x0, y0, white, "%s", line.c_str());
    EXPECT_EQ(Ink(x0 - 8, y0, cellX - x0 + 16, 18), oneByOne);

    // printf-style formatting, and a text longer than the buffer is cut, not overrun.
    GfxClear();
    GfxDrawText(x0, y0, white, "%d:%s", 42, "Z");
    const std::vector<bool> formatted = Ink(x0, y0, 40, 18);
    GfxClear();
    GfxDrawText(x0, y0, white, "42:Z");
    EXPECT_EQ(Ink(x0, y0, 40, 18), formatted);
    GfxDrawText(-3000, 0, white, "%s", std::string(5000, 'W').c_str());
    ResetDrawing();
}

TEST(Sound, EachPlayTakesTheNextOfThreeVoices) {
    EnsureInit();
    const int sound = SndLoad(WriteWav("long.wav", 2000).c_str(), 3, -1);
    ASSERT_GT(sound, 0);
    EXPECT_EQ(SndIsPlaying(sound), 0);
    const int voicesAfter[4] = {1, 2, 3, 3};
    for (int play = 0; play < 4; ++play) {
        EXPECT_EQ(SndPlay(sound, PlayOnce, 1), 0);
        EXPECT_EQ(SndTestVoicesPlaying(sound), voicesAfter[play]) << "play " << play;
    }
    EXPECT_EQ(SndIsPlaying(sound), 1);
    SndStop(sound);
    EXPECT_EQ(SndTestVoicesPlaying(sound), 0);
    EXPECT_EQ(SndIsPlaying(sound), 0);

    // Once ends by itself (the silent output keeps real time); a loop goes on.
    const int shortSound = SndLoad(WriteWav("short.wav", 100).c_str(), 3, -1);
    ASSERT_GT(shortSound, 0);
    SndPlay(shortSound, PlayOnce, 1);
    SndPlay(sound, PlayLoop, 1);
    for (int waited = 0; waited < 3000 && SndIsPlaying(shortSound) == 1; waited += 10) SDL_Delay(10);
    EXPECT_EQ(SndIsPlaying(shortSound), 0);
    const int looped = SndLoad(WriteWav("loop.wav", 50).c_str(), 3, -1);
    SndPlay(looped, PlayLoop, 1);
    SDL_Delay(300);
    EXPECT_EQ(SndIsPlaying(looped), 1);
    SndStop(looped);
    SndStop(sound);
    EXPECT_EQ(SndLoad(TempPath("missing.wav").c_str(), 3, -1), -1);
}

// What the output plays, as the sound thread hands it over.
void CaptureOutput(void* capture, const short* samples, int count) {
    std::vector<Sint16>* captured = static_cast<std::vector<Sint16>*>(capture);
    captured->insert(captured->end(), samples, samples + count);
}

// A voice alone at full volume as the output plays it: mixed at the headroom's volume (the
// mixer's integer scaling), then restored by the limiter, which leaves a lone voice's gain at 1.
std::vector<Sint16> AsPlayed(const std::vector<Sint16>& decoded) {
    std::vector<Sint16> played;
    for (const Sint16 v : decoded) {
        played.push_back(static_cast<Sint16>(v * (MIX_MAX_VOLUME / kMixHeadroom) / MIX_MAX_VOLUME * kMixHeadroom));
    }
    return played;
}

// The same samples to within rounding: the mixer's own decode goes through another sample
// format on its way (2 apart at most), which the headroom's scaling makes kMixHeadroom times
// coarser.
bool SameSamples(const std::vector<Sint16>& a, const std::vector<Sint16>& b, std::size_t count) {
    if (a.size() < count || b.size() < count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (std::abs(a[i] - b[i]) > 2 * kMixHeadroom) {
            std::printf("sample %zu differs: %d against %d\n", i, a[i], b[i]);
            return false;
        }
    }
    return true;
}

// The samples from the first that is not silent.
std::vector<Sint16> FromFirstSound(const std::vector<Sint16>& samples) {
    auto first = std::find_if(samples.begin(), samples.end(), [](Sint16 v) { return v != 0; });
    return std::vector<Sint16>(first, samples.end());
}

// Plays `sound` in `mode` and captures the output until the sound ends or `ms` have passed.
std::vector<Sint16> PlayAndCapture(int sound, int mode, int ms) {
    std::vector<Sint16> samples;
    samples.reserve(1 << 22);
    SndTestSetCapture(CaptureOutput, &samples);
    SndPlay(sound, mode, 1);
    for (int waited = 0; waited < ms && SndIsPlaying(sound) == 1; waited += 5) SDL_Delay(5);
    SndStop(sound);
    SDL_Delay(100);  // a little silence after the end
    SndTestSetCapture(nullptr, nullptr);
    return FromFirstSound(samples);
}

// Music at the output rate is decoded as it plays: it holds its MP3 frames alone, and what it
// plays is, sample for sample, the whole decode of the same frames; it ends by itself after its
// last sample, or starts again from its first when it loops.
TEST(Sound, MusicDecodedAsItPlaysSoundsAsTheWholeDecode) {
#ifndef HAROKA_GAME_DIR
    GTEST_SKIP() << "this build makes no game music";
#else
    EnsureInit();
    const std::string game = HAROKA_GAME_DIR;
    std::vector<unsigned char> bytes(std::filesystem::file_size(game + "/snd/starlight.mp3"));
    FILE* f = std::fopen((game + "/snd/starlight.mp3").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    const int whole = SndLoad((game + "/snd/starlight.mp3").c_str(), 3, -1);
    EXPECT_EQ(SndTestStreamed(whole), 1);
    EXPECT_LE(SndTestHeldBytes(whole), static_cast<long>(bytes.size()));

    bytes.resize(8000);  // about half a second; the frame cut through is left out by both decodes
    const std::string path = TempPath("cut.mp3");
    WriteFile(path, bytes);
    const int music = SndLoad(path.c_str(), 3, -1);
    ASSERT_GT(music, 0);
    ASSERT_EQ(SndTestStreamed(music), 1);
    Mix_Chunk* decoded = Mix_LoadWAV(path.c_str());
    ASSERT_NE(decoded, nullptr) << Mix_GetError();
    const Sint16* first = reinterpret_cast<const Sint16*>(decoded->abuf);
    const std::vector<Sint16> all = AsPlayed(std::vector<Sint16>(first, first + decoded->alen / 2));
    const std::vector<Sint16> reference = FromFirstSound(all);
    Mix_FreeChunk(decoded);
    ASSERT_GT(reference.size(), 20000u);

    const std::vector<Sint16> once = PlayAndCapture(music, PlayOnce, 5000);
    EXPECT_EQ(SndIsPlaying(music), 0);
    ASSERT_GE(once.size(), reference.size());
    EXPECT_TRUE(SameSamples(reference, once, reference.size())) << "the same samples";
    EXPECT_TRUE(std::all_of(once.begin() + reference.size(), once.end(), [](Sint16 v) { return v == 0; }))
        << "and silence after the last";

    const std::vector<Sint16> looped = PlayAndCapture(music, PlayLoop, 1400);
    std::vector<Sint16> expected = reference;
    while (expected.size() < looped.size()) expected.insert(expected.end(), all.begin(), all.end());
    ASSERT_GT(looped.size(), 2 * all.size());
    EXPECT_TRUE(SameSamples(expected, looped, 2 * all.size())) << "a loop starts again from the first sample";

    // Voices taken in turn, all silenced by a stop; a paused voice holds.
    for (int play = 1; play <= 3; ++play) {
        SndPlay(music, PlayOnce, 1);
        EXPECT_EQ(SndTestVoicesPlaying(music), play);
    }
    SoundPause(true);
    SDL_Delay(900);
    EXPECT_EQ(SndTestVoicesPlaying(music), 3) << "held while paused";
    SoundPause(false);
    SndStop(music);
    EXPECT_EQ(SndIsPlaying(music), 0);
#endif
}

// Run by ctest a second time with an audio driver that cannot open.
TEST(Sound, FallbackOutputStillPlays) {
    EnsureInit();
    const int sound = SndLoad(WriteWav("fallback.wav", 100).c_str(), 3, -1);
    ASSERT_GT(sound, 0);
    EXPECT_EQ(SndIsPlaying(sound), 0);
    EXPECT_EQ(SndPlay(sound, PlayOnce, 1), 0);
    EXPECT_EQ(SndIsPlaying(sound), 1);
    SndStop(sound);
}

// Run in a child process by the test below: the layer opened with a sound driver that finds
// no device.
TEST(Sound, StartWithoutADeviceInAnotherProcess) {
    if (std::getenv("HAROKA_TEST_LOCK_NAME") == nullptr) GTEST_SKIP() << "run by the test below";
    SysTestSetInstanceName(std::getenv("HAROKA_TEST_LOCK_NAME"));
    std::_Exit(SysInit() == 0 && SysEnd() == 0 ? 0 : 1);
}

// Without a sound device the game says so in one line of its own, and the sound library's own
// complaints (eight lines of them) stay out of standard error.
TEST(Sound, MissingDeviceCostsOneLineOfTheGames) {
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string errors = TempPath("no-device.txt");
    const std::string command = "HAROKA_TEST_LOCK_NAME=" + InstanceName() + "-child SDL_AUDIODRIVER=alsa " +
                                "ALSA_CARD=haroka-no-such-card " + self +
                                " --gtest_filter=Sound.StartWithoutADeviceInAnotherProcess >/dev/null 2>" + errors;
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream file(errors);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (text.empty()) GTEST_SKIP() << "the sound library found a device here";
    EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("haroka: no sound device (", 0), 0u) << text;
    EXPECT_NE(text.find("): the game plays silently\n"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

TEST(Handles, InvalidHandlesAreIgnored) {
    EnsureInit();
    ResetDrawing();
    FillScreen(kBackground);
    const std::vector<u32> before = Screen();
    for (int handle : {-1, 0, 511, 512, 513, 100000}) {
        EXPECT_EQ(SndIsPlaying(handle), -1) << handle;
        SndPlay(handle, PlayLoop, 1);
        SndStop(handle);
        EXPECT_EQ(SndTestVoicesPlaying(handle), -1) << handle;
        GfxDrawImage(0, 0, handle, 1);
        GfxDrawImageStretched(0, 0, 640, 480, handle, 0);
    }
    EXPECT_EQ(Screen(), before);
    int untouched[2] = {5, 5};
    EXPECT_EQ(GfxLoadImageGrid(nullptr, 2, 2, 1, 8, 8, untouched, 0), -1);
    EXPECT_EQ(untouched[0], 5);
    EXPECT_EQ(GfxLoadImage(nullptr, 0), -1);
    ResetDrawing();
}

TEST(System, RandomIsUniformOverZeroToMaxInclusive) {
    EXPECT_EQ(SysRandom(0), 0);
    int counts[7] = {};
    for (int i = 0; i < 6000; ++i) {
        const int r = SysRandom(5);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 5);
        ++counts[r];
    }
    for (int v = 0; v <= 5; ++v) {
        EXPECT_GT(counts[v], 800) << v;
        EXPECT_LT(counts[v], 1200) << v;
    }
}

TEST(Input, KeysMapToDirectInputScanCodes) {
    const struct {
        SDL_Scancode scancode;
        int dik;
    } cases[] = {
        // clang-format off
        {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02},  {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_TAB, 0x0F},    {SDL_SCANCODE_Q, 0x10},  {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_Z, 0x2C},      {SDL_SCANCODE_X, 0x2D},  {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_F1, 0x3B},     {SDL_SCANCODE_F12, 0x58}, {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_DOWN, 0xD0},   {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD},
        {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_DELETE, 0xD3},
        // clang-format on
    };
    for (const auto& c : cases) EXPECT_EQ(DikFromScancode(c.scancode), c.dik) << c.scancode;
    EnsureInit();
    unsigned char keys[256];
    keys[0x2C] = 1;
    EXPECT_EQ(InpReadKeys(keys), 0);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(keys[i], 0) << i;
}

// Another process of this test binary tries SysInit under the same lock name: 1 if it was
// refused, 0 if it started. It ends without SysEnd, as a killed copy would.
int SysInitInAnotherProcess() {
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return -1;
    const std::string command = "HAROKA_TEST_LOCK_NAME=" + InstanceName() + " " + self +
                                " --gtest_filter=Window.StartInAnotherProcess >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 3 ? 1 : WIFEXITED(status) && WEXITSTATUS(status) == 4 ? 0 : -1;
}

TEST(Window, StartInAnotherProcess) {
    const char* name = std::getenv("HAROKA_TEST_LOCK_NAME");
    if (name == nullptr) GTEST_SKIP() << "run by SysInitInAnotherProcess";
    SysTestSetInstanceName(name);
    std::_Exit(SysInit() == -1 ? 3 : 4);
}

// While hidden, ProcessMessage waits with sound paused; the timer shows the window again.
Uint32 ShowWindowLater(Uint32, void* pausedSeen) {
    *static_cast<int*>(pausedSeen) = SndTestPaused();
    SDL_ShowWindow(SysTestWindow());
    return 0;
}

TEST(Window, WaitsWhileHiddenEndsWhenClosedAndAllowsOneCopy) {
    EnsureInit();
    SysEnd();
    const auto startInit = std::chrono::steady_clock::now();
    SysInit();
    std::printf("SysInit took %lld ms, the atlas of %d glyphs %.0f ms\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startInit)
                        .count()),
                TextTestGlyphCount(), TextTestAtlasMs());
    ASSERT_NE(SysGetWindow(), 0);
    EXPECT_EQ(SysInitInAnotherProcess(), 1) << "a second copy is refused";
    EXPECT_EQ(SysInit(), -1) << "and so is a second start in this one";
    EXPECT_EQ(ProcessMessage(), 0);

    const int music = SndLoad(WriteWav("music.wav", 2000).c_str(), 3, -1);
    SndPlay(music, PlayLoop, 1);
    int pausedSeen = -1;
    SDL_HideWindow(SysTestWindow());
    ASSERT_NE(SDL_AddTimer(300, ShowWindowLater, &pausedSeen), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(pausedSeen, 1) << "sound paused while hidden";
    EXPECT_EQ(SndTestPaused(), 0);
    EXPECT_EQ(SndIsPlaying(music), 1);

    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    const Uint64 start = SDL_GetTicks64();
    EXPECT_EQ(SysWaitMs(20000), -1);
    EXPECT_LT(SDL_GetTicks64() - start, 10000u) << "returns once closed";
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(ProcessMessage(), -1);

    SysEnd();
    EXPECT_EQ(SysGetWindow(), 0);
    EXPECT_EQ(SysInitInAnotherProcess(), 0) << "the lock went with the first copy";
    EXPECT_EQ(SysInit(), 0) << "and with a copy that ended without SysEnd";
    EXPECT_EQ(ProcessMessage(), 0);
    SysEnd();

    // A name planted by something that is no copy of the game (bound, not listening) does not
    // keep the game from starting.
    const int planted = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const int length = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "%s", InstanceName().c_str());
    ASSERT_EQ(bind(planted, reinterpret_cast<const sockaddr*>(&address),
                   static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length)),
              0);
    EXPECT_EQ(SysInit(), 0);
    SysEnd();
    close(planted);
}

// The window's own pixel at (x, y) as the last flip presented it, 0xRRGGBB (a 640 x 480 window
// shows the frame unscaled).
u32 ShownPixel(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(SysTestWindow());
    if (s == nullptr || x >= s->w || y >= s->h) return 0xFFFFFFFFu;
    const Uint32 raw = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(raw, s->format, &r, &g, &b);
    return Rgb(r, g, b);
}

// What one session of the marks' test saw at each of its frames: the frame's own pixels and the
// window's at the replay notice's corner and at the mute mark's.
struct MarkedFrames {
    int verdict = -1;
    std::string message;
    std::string title;                  // the window's title while it ran
    std::vector<u32> frameAt, shownAt;  // (notice, mute) pairs, frame by frame
};

// Starts the layer with the journal in `mode`, flips three frames of a grey field with a box that
// moves, the mute mark up when `muted`, and ends it.
MarkedFrames MarkedSession(int mode, const std::string& path, bool muted) {
    MarkedFrames seen;
    char line[512];
    EXPECT_EQ(SysJournalOpen(mode, path.c_str(), "1.0", "en", line, sizeof line), 0) << line;
    SysTestSetInstanceName(InstanceName().c_str());
    SysSetTitle("Haroka");
    EXPECT_EQ(SysInit(), 0);
    GfxShowMuteMark(muted ? 1 : 0);
    const int corners[2][2] = {{kOverlayMargin + 1, kOverlayMargin + 1},
                               {kScreenW - kOverlayMargin - 2, kScreenH - kOverlayMargin - 2}};
    for (int f = 0; f < 3; ++f) {
        ResetDrawing();
        FillScreen(0x808080);
        GfxDrawBox(100 + 10 * f, 100, 200 + 10 * f, 200, 0xFFFFFF, 1);
        GfxFlip();
        for (const auto& c : corners) {
            seen.frameAt.push_back(GfxTestPixel(c[0], c[1]));
            if (SysTestWindow() != nullptr) seen.shownAt.push_back(ShownPixel(c[0], c[1]));
        }
    }
    if (SysTestWindow() != nullptr) seen.title = SDL_GetWindowTitle(SysTestWindow());
    SysEnd();
    GfxShowMuteMark(0);
    seen.verdict = SysJournalClose(line, sizeof line);
    seen.message = line;
    return seen;
}

// The replay notice and the mute mark are drawn over the picture as the window shows it, never
// into the frame: a run recorded muted replays and checks against its journal, the notice up.
TEST(Marks, TheJournalKeepsTheGamesFrameAndTheWindowShowsTheMarksOverIt) {
    SysSetLanguage("en", "Replay  X, Esc: leave", "Muted");
    const std::string path = TempPath("marks.hj");
    const u32 grey = 0x808080, darkened = 0x202020;
    const MarkedFrames recorded = MarkedSession(kJournalRecord, path, true);
    ASSERT_EQ(recorded.verdict, 0) << recorded.message;
    EXPECT_EQ(recorded.title, "Haroka");
    ASSERT_EQ(recorded.shownAt.size(), 6u);
    for (std::size_t i = 0; i < recorded.frameAt.size(); i += 2) {
        EXPECT_EQ(recorded.frameAt[i], grey);
        EXPECT_EQ(recorded.frameAt[i + 1], grey) << "the frame has no mute mark";
        EXPECT_EQ(recorded.shownAt[i], grey) << "no replay notice while recording";
        EXPECT_EQ(recorded.shownAt[i + 1], darkened) << "the window shows the mute mark";
    }

    const MarkedFrames replayed = MarkedSession(kJournalReplay, path, false);
    EXPECT_EQ(replayed.verdict, 0) << "every frame as recorded: " << replayed.message;
    EXPECT_EQ(replayed.title, "Haroka \xE2\x80\x94 Replay  X, Esc: leave");
    ASSERT_EQ(replayed.shownAt.size(), 6u);
    for (std::size_t i = 0; i < replayed.frameAt.size(); i += 2) {
        EXPECT_EQ(replayed.frameAt[i], grey) << "the frame has no replay notice";
        EXPECT_EQ(replayed.shownAt[i], darkened) << "the window shows the replay notice";
        EXPECT_EQ(replayed.shownAt[i + 1], grey) << "unmuted: no mark";
    }

    const MarkedFrames checked = MarkedSession(kJournalCheck, path, true);
    EXPECT_EQ(checked.verdict, 0) << checked.message;
    EXPECT_EQ(checked.message, "ok: 3 frames");
}

// Run by ctest with no display and no video driver named.
TEST(Window, NoDisplayRefusesToStart) {
    if (SDL_getenv("DISPLAY") != nullptr || SDL_getenv("SDL_VIDEODRIVER") != nullptr) {
        GTEST_SKIP() << "needs an environment without a display";
    }
    SysTestSetInstanceName(InstanceName().c_str());
    EXPECT_EQ(SysInit(), -1);
    EXPECT_EQ(SysGetWindow(), 0);
}

}  // namespace
