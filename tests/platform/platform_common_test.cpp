// platform_common_test.cpp -- the shared drawing code without SDL: the draw list and the atlas file
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/common/frame.h"
#include "platform/common/glyph_atlas.h"
#include "platform/common/key_binding.h"
#include "platform/common/limiter.h"
#include "platform/common/overlay.h"
#include "platform/platform.h"

namespace {

typedef std::uint32_t u32;

// Pictures of a few sizes, black (the key) scattered so that rows split into runs.
std::vector<int> MakePictures() {
    const int sizes[][2] = {{32, 32}, {160, 120}, {7, 300}, {640, 480}};
    std::vector<int> handles;
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        std::vector<u32> pixels(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool key = (x * 5 + y * 3) % 13 == 0 || (x > w / 3 && x < w / 2 && y > h / 4);
                const u32 r = static_cast<u32>(x * 7 + w) & 255, g = static_cast<u32>(y * 3) & 255;
                const u32 b = static_cast<u32>(x ^ y) & 255;
                pixels[static_cast<size_t>(y) * w + x] = key ? 0 : 0xFF000000u | r << 16 | g << 8 | b;
            }
        }
        int handle = 0;
        EXPECT_TRUE(PictureReserve(1, &handle));
        EXPECT_TRUE(PictureFill(handle, pixels.data(), w, w, h));
        handles.push_back(handle);
    }
    return handles;
}

// Glyphs for 'A', 'B' and HIRAGANA LETTER A, with ink spilling out of their cells.
void MakeGlyphs() {
    AtlasClear();
    const std::uint32_t codes[] = {'A', 'B', 0x3042};
    for (std::uint32_t code : codes) {
        Glyph g = {};
        for (int row = 0; row < kGlyphRows; ++row)
            g.rows[row] = static_cast<std::uint16_t>((code * 2654435761u) >> row);
        AtlasAdd(code, g);
    }
}

// A random frame of every kind of draw and state, from a seed; with composeEach the list is
// composed after every operation, which paints the operations one by one.
std::vector<u32> DrawScene(unsigned seed, int operations, bool composeEach) {
    FrameReset();
    const std::vector<int> pictures = MakePictures();
    std::mt19937 rng(seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto coordinate = [&pick]() { return pick(0, 3) == 0 ? pick(-2000, 2600) : pick(-40, 680); };
    for (int i = 0; i < operations; ++i) {
        const int colour = GfxMakeColor(pick(0, 255), pick(0, 255), pick(0, 255));
        switch (pick(0, 12)) {
        case 0:
            if (pick(0, 1) == 0) {
                GfxSetBrightness(255, 255, 255);
            } else {
                GfxSetBrightness(pick(0, 255), pick(0, 255), pick(0, 255));
            }
            break;
        case 1:
            GfxSetBlendMode(pick(0, 2) == 0 ? 1 : 0, pick(-5, 260));
            break;
        case 2:
        case 3:
        case 4:
            GfxDrawImageStretched(coordinate(), coordinate(), coordinate(), coordinate(), pictures[pick(0, 3)],
                                  pick(0, 3) != 0);
            break;
        case 5:
            GfxDrawImage(coordinate(), coordinate(), pictures[pick(0, 3)], pick(0, 1));
            break;
        case 6:
            GfxDrawBox(coordinate(), coordinate(), coordinate(), coordinate(), colour, pick(0, 1));
            break;
        case 7:
        case 8:
            GfxDrawLine(coordinate(), coordinate(), coordinate(), coordinate(), colour, 1);
            break;
        case 9: {
            // Now and then a long text, so that the list's text store fills up too.
            std::string text(pick(0, 5) == 0 ? pick(300, 1000) : pick(1, 12), 'A');
            for (char& c : text) c = "AB\x82\xA0 "[pick(0, 4)];
            GfxDrawText(coordinate(), coordinate(), colour, "%s", text.c_str());
            break;
        }
        case 10:
            if (pick(0, 60) == 0) GfxClear();
            break;
        default:
            GfxDrawBox(pick(-20, 600), pick(-20, 440), pick(0, 660), pick(0, 500), colour, 1);
            break;
        }
        if (composeEach) FrameCompose();
    }
    FrameCompose();
    return std::vector<u32>(FramePixels(), FramePixels() + kScreenW * kScreenH);
}

TEST(DrawList, ComposedAtOnceEqualsEveryOperationPaintedInTurnThroughOverflows) {
    MakeGlyphs();
    long overflows = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const std::vector<u32> oneByOne = DrawScene(seed, 1500, true);
        EXPECT_EQ(FrameOverflowCount(), 0);
        const std::vector<u32> composed = DrawScene(seed, 1500, false);
        overflows += FrameOverflowCount();
        size_t wrong = 0;
        while (wrong < composed.size() && composed[wrong] == oneByOne[wrong]) ++wrong;
        EXPECT_EQ(wrong, composed.size())
            << "seed " << seed << ": first difference at x " << wrong % kScreenW << ", y " << wrong / kScreenW;
    }
    EXPECT_GT(overflows, 0) << "the scenes should overflow the list";
    FrameReset();
    AtlasClear();
}

TEST(DrawList, ClearedFrameIsBlackWhereNothingIsDrawn) {
    FrameReset();
    const std::vector<int> pictures = MakePictures();
    GfxDrawBox(0, 0, kScreenW, kScreenH, GfxMakeColor(9, 9, 9), 1);
    FrameCompose();
    GfxClear();
    GfxDrawImage(100, 100, pictures[0], 1);  // keyed: its black pixels show the cleared frame
    GfxSetBlendMode(1, 100);
    GfxDrawBox(300, 300, 310, 310, GfxMakeColor(255, 255, 255), 1);
    GfxSetBlendMode(0, 0);
    FrameCompose();
    EXPECT_EQ(FramePixels()[0], 0u);
    EXPECT_EQ(FramePixels()[100 * kScreenW + 100], 0u) << "a see-through pixel of the picture";
    EXPECT_EQ(FramePixels()[305 * kScreenW + 305], 0x646464u) << "blended over black";
    FrameReset();
}

TEST(DrawList, LinesPutEachStepOnTheRoundedMinorCoordinate) {
    std::mt19937 rng(7);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int n = 0; n < 300; ++n) {
        const int x1 = pick(-5000, 5000), y1 = pick(-5000, 5000);
        const int x2 = n % 3 == 0 ? pick(-100, 700) : pick(-5000, 5000),
                  y2 = n % 3 == 0 ? pick(-100, 600) : pick(-5000, 5000);
        FrameReset();
        GfxDrawLine(x1, y1, x2, y2, 0xFFFFFF, 1);
        FrameCompose();
        // Step i of the longer axis lands on minor0 + floor((2 i delta + steps) / 2 steps).
        std::vector<u32> expected(kScreenW * kScreenH, 0);
        const long long dx = x2 - x1, dy = y2 - y1;
        const bool alongX = std::llabs(dx) >= std::llabs(dy);
        const long long steps = alongX ? std::llabs(dx) : std::llabs(dy);
        for (long long i = 0; i < steps; ++i) {
            const long long delta = alongX ? dy : dx, num = 2 * i * delta + steps, den = 2 * steps;
            const long long minor = (alongX ? y1 : x1) + (num >= 0 ? num / den : -((-num + den - 1) / den));
            const long long major = (alongX ? x1 : y1) + ((alongX ? dx : dy) < 0 ? -i : i);
            const long long x = alongX ? major : minor, y = alongX ? minor : major;
            if (x >= 0 && x < kScreenW && y >= 0 && y < kScreenH) expected[y * kScreenW + x] = 0xFFFFFF;
        }
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), FramePixels()))
            << "line " << x1 << "," << y1 << " to " << x2 << "," << y2;
    }
    FrameReset();
}

// --- The atlas file ---

std::string AtlasTempPath() {
    return (std::filesystem::temp_directory_path() / ("haroka-atlas-" + std::to_string(getpid()))).string();
}

FontIdentity Identity(const char* text) {
    FontIdentity id = {};
    std::snprintf(id.text, sizeof id.text, "%s", text);
    return id;
}

std::vector<unsigned char> ReadAll(const std::string& path) {
    std::vector<unsigned char> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return bytes;
}

TEST(AtlasFile, ReadBackOnlyWhenFormatSizeAndFontAllMatch) {
    const std::string path = AtlasTempPath();
    const FontIdentity font = Identity("/fonts/a.ttf|0|100|5.000000000");
    MakeGlyphs();
    ASSERT_TRUE(AtlasSave(path.c_str(), font));
    const std::vector<unsigned char> good = ReadAll(path);
    ASSERT_TRUE(AtlasLoad(path.c_str(), font));
    EXPECT_EQ(AtlasCount(), 3);
    ASSERT_NE(AtlasFind(0x3042), nullptr);
    MakeGlyphs();
    const Glyph expected = *AtlasFind(0x3042);
    ASSERT_TRUE(AtlasLoad(path.c_str(), font));
    EXPECT_EQ(std::memcmp(AtlasFind(0x3042), &expected, sizeof expected), 0);

    const size_t header = good.size() - 3 * (2 + 2 * kGlyphRows);
    auto with = [&good](size_t at, unsigned char value) {
        std::vector<unsigned char> b = good;
        b[at] = value;
        return b;
    };
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        FontIdentity font;
    } refused[] = {
        // clang-format off
        {"another font", good, Identity("/fonts/a.ttf|0|100|6.000000000")},
        {"cut short", std::vector<unsigned char>(good.begin(), good.end() - 1), font},
        {"a byte too many", [&good] { auto b = good; b.push_back(0); return b; }(), font},
        {"no header", std::vector<unsigned char>(good.begin(), good.begin() + 10), font},
        {"empty", {}, font},
        {"another magic", with(0, 'X'), font},
        {"another version", with(8, 9), font},
        {"codes out of order", with(header, 0xFF), font},
        // clang-format on
    };
    for (const auto& c : refused) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        MakeGlyphs();
        EXPECT_FALSE(AtlasLoad(path.c_str(), c.font)) << c.what;
        EXPECT_EQ(AtlasCount(), 0) << c.what << ": the atlas is left empty";
    }
    std::remove(path.c_str());
    EXPECT_FALSE(AtlasLoad(path.c_str(), font)) << "missing";
    EXPECT_FALSE(AtlasSave((path + "/no/such/folder").c_str(), font));
}

}  // namespace

namespace {

// The raw table of one frame as a layer reads it, and the game's keys that come out of it.
std::vector<int> BoundKeysDown(std::initializer_list<int> raw) {
    unsigned char in[256] = {}, out[256] = {};
    for (const int code : raw) in[code] = 1;
    ApplyKeyBinding(in, out);
    std::vector<int> down;
    for (int code = 0; code < 256; ++code) {
        if (out[code] != 0) down.push_back(code);
    }
    return down;
}

TEST(KeyBinding, BoundKeysAndButtonsPressTheGameKeysAndNothingElse) {
    enum { Up = 0xC8, Down = 0xD0, Z = 0x2C, X = 0x2D, Tab = 0x0F, Space = 0x39, W = 0x11, F1 = 0x3B, F2 = 0x3C };
    enum { F3 = 0x3D };
    const unsigned char gameKeys[5] = {Up, Down, Z, X, Tab};
    const struct {
        const char* what;
        std::initializer_list<int> raw;
        std::vector<int> down;
    } defaults[] = {
        // clang-format off
        {"own keys", {Up, Z}, {Z, Up}},
        {"pad A, B, Back", {kPadButtonKeys + kPadSouth, kPadButtonKeys + kPadEast, kPadButtonKeys + kPadBack}, {Tab, Z, X}},
        {"D-pad and Start", {kActionPressKeys + 0, kActionPressKeys + 2}, {Z, Up}},
        {"north and west unbound", {kPadButtonKeys + kPadNorth, kPadButtonKeys + kPadWest}, {F1, F2}},
        {"right shoulder unbound", {kPadButtonKeys + kPadRightShoulder}, {F3}},
        {"other keys as they are", {Space, 0x01}, {0x01, Space}},
        // clang-format on
    };
    ASSERT_EQ(BindKeys(gameKeys, gameKeys, std::array<unsigned char, 5>{0xFF, 0xFF, 0, 1, 4}.data(), 5), 0);
    for (const auto& c : defaults) EXPECT_EQ(BoundKeysDown(c.raw), c.down) << c.what;

    // Attack on Space and the right shoulder, shield on Z, up on W and the north button.
    const unsigned char keys[5] = {W, Down, Space, Z, Tab};
    const unsigned char buttons[5] = {kPadNorth, 0xFF, kPadRightShoulder, kPadEast, kPadBack};
    ASSERT_EQ(BindKeys(gameKeys, keys, buttons, 5), 0);
    const struct {
        const char* what;
        std::initializer_list<int> raw;
        std::vector<int> down;
    } bound[] = {
        {"Space attacks", {Space}, {Z, Space}},
        {"Z shields", {Z}, {X}},
        {"the old up key is nothing", {Up}, {}},
        {"W goes up", {W}, {W, Up}},
        {"A no longer attacks", {kPadButtonKeys + kPadSouth}, {}},
        {"RB attacks, and is no F3", {kPadButtonKeys + kPadRightShoulder}, {Z}},
        {"bound north is no F1", {kPadButtonKeys + kPadNorth}, {Up}},
        {"D-pad up still goes up", {kActionPressKeys + 0}, {Up}},
    };
    for (const auto& c : bound) EXPECT_EQ(BoundKeysDown(c.raw), c.down) << c.what;

    // Unbound: everything as it is, for choosing a binding.
    ASSERT_EQ(BindKeys(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(BoundKeysDown({Z, kPadButtonKeys + kPadSouth, kActionPressKeys + 1}),
              (std::vector<int>{Z, kPadButtonKeys + kPadSouth, kActionPressKeys + 1}));
    EXPECT_EQ(BindKeys(gameKeys, keys, buttons, 6), -1);
    ASSERT_EQ(BindKeys(gameKeys, gameKeys, std::array<unsigned char, 5>{0xFF, 0xFF, 0, 1, 4}.data(), 5), 0);
}

TEST(KeyBinding, TheLastInputIsThePadOnceItsButtonGoesDownAndTheKeyboardOnceAKeyDoes) {
    enum { Z = 0x2C, Space = 0x39 };
    const int south = kPadButtonKeys + kPadSouth, dpadUp = kActionPressKeys + 0;
    const struct {
        std::initializer_list<int> raw;  // this read's raw table
        int padKind;                     // the kind of pad the layer reads
        int kind;                        // where the last input came from after it
    } reads[] = {
        {{}, kInputPadXbox, kInputKeyboard},  // at first: the keyboard
        {{south}, kInputPadPlayStation, kInputPadPlayStation},
        {{}, kInputPadXbox, kInputPadPlayStation},  // let go: still the pad
        {{Z}, kInputPadXbox, kInputKeyboard},
        {{Z, dpadUp}, kInputPadNintendo, kInputPadNintendo},  // the D-pad, with the key still held
        {{Z, dpadUp}, kInputPadNintendo, kInputPadNintendo},  // both held: nothing new went down
        {{Z, dpadUp, Space}, kInputPadXbox, kInputKeyboard},
        {{south}, kInputPadXbox, kInputPadXbox},
    };
    int step = 0;
    for (const auto& r : reads) {
        unsigned char raw[256] = {};
        for (const int code : r.raw) raw[code] = 1;
        MarkLastInput(raw, r.padKind);
        for (int k = 1; k < kInputKinds; ++k)
            EXPECT_EQ(raw[kLastInputKeys + k - 1], r.kind == k ? 1 : 0) << "read " << step << ", kind " << k;
        ++step;
    }
}

// Going faster as a toggle: each read's raw keys (U the faster key held, D stop held, W the
// faster action's pad button) and whether the game sees Up down after it.
TEST(KeyBinding, FasterAsAToggleHoldsUpFromOnePressToTheNextOrToStop) {
    enum { Up = 0xC8, Down = 0xD0, Z = 0x2C, X = 0x2D, Tab = 0x0F };
    const unsigned char gameKeys[5] = {Up, Down, Z, X, Tab};
    const unsigned char buttons[5] = {kPadNorth, 0xFF, kPadSouth, kPadEast, kPadBack};
    ASSERT_EQ(BindKeys(gameKeys, gameKeys, buttons, 5), 0);
    struct Case {
        const char* what;
        const char* reads;  // a read per letter: u Up, d Down, w the pad's Up button, b Up and Down, . nothing
        const char* seen;   // Up as the game sees it after each read: 1 down, 0 up
        bool heldAtStart;   // Up already down when the toggle comes on
    };
    const Case cases[] = {
        // clang-format off
        {"a press holds it, the next lets it go",     "uu..uu..", "11110000", false},
        {"a tap of one read is a press",              "u...u...", "11110000", false},
        {"the pad's button toggles the same",         "w..u..",   "111000",   false},
        {"stop while toggled lets it go",             "u..d..",   "111000",   false},
        {"the next press after stop holds again",     "u.d.u.",   "110011",   false},
        {"no press while stop is held",               "dbbd..u",  "0000001",  false},
        {"held when the toggle came on: no press",    "uuu..u",   "000001",   true},
        // clang-format on
    };
    auto upSeen = [](char read) {
        unsigned char in[256] = {}, out[256] = {};
        if (read == 'u' || read == 'b') in[Up] = 1;
        if (read == 'd' || read == 'b') in[Down] = 1;
        if (read == 'w') in[kPadButtonKeys + kPadNorth] = 1;
        ApplyKeyBinding(in, out);
        return out[Up] != 0 ? '1' : '0';
    };
    for (const Case& c : cases) {
        SetFasterToggle(0);
        SetFasterToggle(1);
        if (!c.heldAtStart) upSeen('.');  // the toggle's first read, with nothing down
        std::string seen;
        for (const char* r = c.reads; *r != '\0'; ++r) seen += upSeen(*r);
        EXPECT_EQ(seen, c.seen) << c.what;
    }
    // Told again that it is a toggle, it keeps holding Up (a save state loaded in a run).
    SetFasterToggle(0);
    SetFasterToggle(1);
    upSeen('.');
    EXPECT_EQ(upSeen('u'), '1');
    SetFasterToggle(1);
    EXPECT_EQ(upSeen('.'), '1');
    // Held as pressed again: Up is down only while its key is.
    SetFasterToggle(0);
    EXPECT_EQ(BoundKeysDown({Up}), std::vector<int>{Up});
    EXPECT_EQ(BoundKeysDown({}), std::vector<int>{});
    // Unbound for choosing a key, the toggle stands aside: every key reads as it is.
    SetFasterToggle(0);
    SetFasterToggle(1);
    ASSERT_EQ(BindKeys(nullptr, nullptr, nullptr, 0), 0);
    BoundKeysDown({});
    EXPECT_EQ(BoundKeysDown({Up}), std::vector<int>{Up});
    EXPECT_EQ(BoundKeysDown({}), std::vector<int>{});
    SetFasterToggle(0);
    ASSERT_EQ(BindKeys(gameKeys, gameKeys, std::array<unsigned char, 5>{0xFF, 0xFF, 0, 1, 4}.data(), 5), 0);
}

}  // namespace

// The limiter: a voice alone comes back exactly as loud as it was before the headroom; voices
// that add up past full scale are held under the ceiling, never clipped; the gain comes back.
TEST(Limiter, LoneVoiceUnchangedSumsHeldUnderFullScaleAndTheGainComesBack) {
    Limiter limiter = LimiterFor(44100);
    // A voice at its loudest (-2 dBFS here) mixed at a quarter: restored sample for sample.
    std::vector<std::int16_t> lone;
    for (int i = 0; i < 2000; ++i) lone.push_back(static_cast<std::int16_t>((i % 2 ? 1 : -1) * (26000 / kMixHeadroom)));
    std::vector<std::int16_t> restored = lone;
    LimiterRun(&limiter, restored.data(), 1000, 2);
    for (size_t i = 0; i < lone.size(); ++i) ASSERT_EQ(restored[i], lone[i] * kMixHeadroom) << i;
    EXPECT_FLOAT_EQ(limiter.gain, 1.0f);

    // Four voices at full scale, as the mixer leaves them (each at a quarter): at the ceiling.
    std::vector<std::int16_t> loud(2 * 4410, static_cast<std::int16_t>(32767));
    for (size_t i = 1; i < loud.size(); i += 2) loud[i] = -32768;
    LimiterRun(&limiter, loud.data(), 4410, 2);
    for (const std::int16_t sample : loud) ASSERT_LE(std::abs(static_cast<int>(sample)), int{kLimiterCeiling});
    EXPECT_EQ(loud.back(), -kLimiterCeiling);
    EXPECT_LT(limiter.gain, 0.25f);

    // Half a second of quiet later the gain is back, and the lone voice with it.
    std::vector<std::int16_t> quiet(2 * 22050, 0);
    LimiterRun(&limiter, quiet.data(), 22050, 2);
    restored = lone;
    LimiterRun(&limiter, restored.data(), 1000, 2);
    EXPECT_NEAR(restored[0], lone[0] * kMixHeadroom, 2);
    EXPECT_GT(limiter.gain, 0.999f);
}

// The marks over a copy of the frame and on a layer of their own, the frame itself untouched;
// the title with the replay notice after it, cut at a character.
TEST(Overlay, MarksDrawnOverACopyOrALayerAndTheTitleCarriesTheNotice) {
    AtlasClear();
    Glyph block = {};
    for (auto& row : block.rows) row = 0xFF;
    AtlasAdd('R', block);
    static std::uint32_t frame[kScreenW * kScreenH];
    std::fill(std::begin(frame), std::end(frame), 0x808080u);
    OverlaySetTexts("R", "R");
    OverlayShowReplay(false);
    OverlayShowMuted(false);
    EXPECT_EQ(OverlayCompose(frame), frame) << "nothing up: the frame itself is shown";
    int seen = 0;
    OverlayChanged(&seen);
    EXPECT_FALSE(OverlayChanged(&seen));

    OverlayShowReplay(true);
    EXPECT_TRUE(OverlayChanged(&seen));
    const std::uint32_t* shown = OverlayCompose(frame);
    ASSERT_NE(shown, frame);
    const int inkAt = (kOverlayMargin + kOverlayPadding) * kScreenW + kOverlayMargin + kOverlayPadding;
    EXPECT_EQ(shown[inkAt], 0xFFFFFFu);
    EXPECT_EQ(shown[kOverlayMargin * kScreenW + kOverlayMargin], 0x202020u) << "the box darkens to a quarter";
    EXPECT_EQ(shown[kScreenW * kScreenH - 1], 0x808080u) << "the mute mark is down";
    EXPECT_TRUE(std::all_of(std::begin(frame), std::end(frame), [](std::uint32_t p) { return p == 0x808080u; }));
    const std::uint8_t* layer = OverlayLayer();
    EXPECT_EQ(layer[4 * inkAt + 3], 255);
    EXPECT_EQ(layer[4 * (kOverlayMargin * kScreenW + kOverlayMargin) + 3], 0xC0);
    EXPECT_EQ(layer[4 * (kScreenW * kScreenH - 1) + 3], 0) << "see-through elsewhere";

    const struct {
        bool replay;
        const char* title;
        int size;
        const char* shownTitle;
    } titles[] = {
        {false, "ハロカ", 64, "ハロカ"},
        {true, "ハロカ", 64, "ハロカ \xE2\x80\x94 R"},
        {true, "ハロカ", 8, "ハロ"},  // cut at a character, never inside one
    };
    for (const auto& c : titles) {
        OverlayShowReplay(c.replay);
        char out[64];
        OverlayTitle(c.title, out, c.size);
        EXPECT_STREQ(out, c.shownTitle) << c.size;
    }
    OverlayShowReplay(false);
    AtlasClear();
}
