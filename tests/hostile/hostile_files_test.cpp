// hostile_files_test.cpp -- every picture and sound of the game broken in turn, under the real
// loaders: no crash, the broken handles invalid (or valid where the file still is a picture or
// a sound), every other asset loaded, and the whole road of the game still played
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/game_state.h"
#include "game_driver.h"
#include "platform/platform.h"
#include "platform/sdl/platform_sdl_test.h"

namespace fs = std::filesystem;

namespace {

typedef std::vector<unsigned char> Bytes;

const fs::path kGameDir = HAROKA_GAME_DIR;
const int kMaxFrames = 1000;  // the scripted road takes about 160
const int kHugeSide = 30000;  // the picture size that a hostile header claims

// --- The catalogue ---------------------------------------------------------------------------

enum Format { kPng, kBmp, kWav, kMp3 };

// One asset file of the game's catalogue, as the tests break it.
struct AssetFile {
    std::string path;  // relative to the working directory
    Format format;
    int columns, rows;        // cells across and down; 0 for one image
    int cellW, cellH;         // cell size
    const AssetEntry* entry;  // the catalogue's entry: where the game keeps the handles

    std::vector<int> handles() const { return std::vector<int>(entry->handles, entry->handles + entry->cells); }
};

Format FormatOf(const std::string& path) {
    const std::string ending = path.substr(path.size() - 4);
    return ending == ".png" ? kPng : ending == ".bmp" ? kBmp : ending == ".wav" ? kWav : kMp3;
}

// Every file the game loads, taken from its catalogue.
std::vector<AssetFile> CatalogueFiles() {
    std::vector<AssetFile> files;
    for (int i = 0; i < kAssetCatalogueSize; ++i) {
        const AssetEntry& e = kAssetCatalogue[i];
        const std::string path = std::string(e.path).substr(2);  // without "./"
        const bool sheet = e.type == AssetType::Sheet;
        files.push_back({path, FormatOf(path), sheet ? e.columns : 0, sheet ? e.rows : 0, sheet ? e.cellWidth : 0,
                         sheet ? e.cellHeight : 0, &e});
    }
    return files;
}

const std::vector<AssetFile> kAssets = CatalogueFiles();
const int kAssetCount = static_cast<int>(kAssets.size());

bool IsPicture(const AssetFile& a) {
    return a.format == kPng || a.format == kBmp;
}
bool IsSound(const AssetFile& a) {
    return !IsPicture(a);
}
bool IsGrid(const AssetFile& a) {
    return a.columns > 0;
}

// --- Writing files ---------------------------------------------------------------------------

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

void Put16(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 2; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutBe32(Bytes& b, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutTag(Bytes& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// The same bytes for the same asset on every run.
Bytes RandomBytes(std::size_t count, std::uint32_t seed) {
    std::mt19937 engine(seed);
    Bytes b(count);
    for (unsigned char& c : b) c = static_cast<unsigned char>(engine());
    return b;
}

// A picture as 0x00RRGGBB rows.
struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px;
};

Picture LoadPicture(const fs::path& path) {
    Picture p;
    SDL_Surface* s = IMG_Load(path.c_str());
    if (s == nullptr) {
        ADD_FAILURE() << path << ": " << SDL_GetError();
        return p;
    }
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
    p.w = c->w;
    p.h = c->h;
    for (int y = 0; y < c->h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(c->pixels) + y * c->pitch);
        for (int x = 0; x < c->w; ++x) p.px.push_back(row[x] & 0xFFFFFF);
    }
    SDL_FreeSurface(c);
    SDL_FreeSurface(s);
    return p;
}

Picture Crop(const Picture& p, int w, int h) {
    Picture c;
    c.w = w;
    c.h = h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) c.px.push_back(p.px[static_cast<std::size_t>(y) * p.w + x]);
    }
    return c;
}

// A bottom-up BMP with the plain 40-byte header: 24 bits, or 32 with a fourth byte per pixel
// that is never zero (a painting program's alpha, or garbage).
Bytes EncodeBmp(const Picture& p, int bits) {
    const int bytesPerPixel = bits / 8;
    const int stride = (p.w * bytesPerPixel + 3) & ~3;
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(stride) * p.h;
    Bytes b = {'B', 'M'};
    Put32(b, 54 + imageBytes);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(p.w));
    Put32(b, static_cast<std::uint32_t>(p.h));
    Put16(b, 1);
    Put16(b, static_cast<std::uint32_t>(bits));
    Put32(b, 0);  // BI_RGB
    Put32(b, imageBytes);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    for (int y = p.h - 1; y >= 0; --y) {
        const std::size_t start = b.size();
        for (int x = 0; x < p.w; ++x) {
            const std::uint32_t rgb = p.px[static_cast<std::size_t>(y) * p.w + x];
            b.push_back(static_cast<unsigned char>(rgb));
            b.push_back(static_cast<unsigned char>(rgb >> 8));
            b.push_back(static_cast<unsigned char>(rgb >> 16));
            if (bytesPerPixel == 4) b.push_back(static_cast<unsigned char>(((x * 7 + y * 13) & 0xFF) | 1));
        }
        while (b.size() - start < static_cast<std::size_t>(stride)) b.push_back(0);
    }
    return b;
}

void WritePng(const fs::path& path, const Picture& p) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.w, p.h, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < p.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < p.w; ++x) row[x] = p.px[static_cast<std::size_t>(y) * p.w + x] | 0xFF000000u;
    }
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(s);
}

void PutPngChunk(Bytes& b, const char* type, const Bytes& data) {
    PutBe32(b, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = b.size();
    PutTag(b, type);
    b.insert(b.end(), data.begin(), data.end());
    PutBe32(b, static_cast<std::uint32_t>(crc32(0, &b[start], static_cast<uInt>(b.size() - start))));
}

Bytes Deflate(const Bytes& raw) {
    uLongf size = compressBound(raw.size());
    Bytes z(size);
    EXPECT_EQ(compress2(z.data(), &size, raw.data(), raw.size(), 9), Z_OK);
    z.resize(size);
    return z;
}

// An 8-bit RGB PNG of w x h pixels whose IDAT holds `rows` (filter byte and pixels per row).
Bytes Png(std::uint32_t w, std::uint32_t h, const Bytes& rows) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    PutBe32(ihdr, w);
    PutBe32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    PutPngChunk(b, "IHDR", ihdr);
    PutPngChunk(b, "IDAT", Deflate(rows));
    PutPngChunk(b, "IEND", Bytes());
    return b;
}

// A well-formed PNG header for a 30000 x 30000 RGB picture over a few zero rows: a decoder
// that trusts the header sets out to hold 2.7 GB.
Bytes HugePng() {
    return Png(kHugeSide, kHugeSide, Bytes(4 * (1 + 3 * kHugeSide), 0));
}

// The largest picture the game takes, 2048 x 2048, its pixels alternating between the colour
// key and white: the most runs of a picture that size, in 80 KB of PNG. Made once.
const Bytes& LargestPng() {
    static Bytes png;
    if (png.empty()) {
        const int side = 2048;
        Bytes rows;
        rows.reserve(static_cast<std::size_t>(side) * (1 + 3 * side));
        for (int y = 0; y < side; ++y) {
            rows.push_back(0);
            for (int x = 0; x < side; ++x) rows.insert(rows.end(), 3, (x + y) % 2 ? 0xFF : 0);
        }
        png = Png(side, side, rows);
    }
    return png;
}

// A 24-bit BMP header for 30000 x 30000 pixels followed by a few rows' worth of data.
Bytes HugeBmp() {
    Bytes b = {'B', 'M'};
    const std::uint32_t imageBytes = 90000u * kHugeSide;
    Put32(b, 54 + imageBytes);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, kHugeSide);
    Put32(b, kHugeSide);
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, 0);
    Put32(b, imageBytes);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    const Bytes rows = RandomBytes(90000 * 4, 7);
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// A 16-bit mono PCM WAV header whose chunks claim `dataBytes`, followed by `actual` bytes.
Bytes Wav(std::uint32_t dataBytes, std::size_t actual) {
    Bytes b;
    PutTag(b, "RIFF");
    Put32(b, dataBytes > 0xFFFFFFFFu - 36 ? 0xFFFFFFFFu : 36 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, 44100);
    Put32(b, 88200);
    Put16(b, 2);
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, dataBytes);
    const Bytes samples = RandomBytes(actual, 11);
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

// Length of the MPEG-1 layer III frame whose header starts `b`, 0 when it is none.
std::size_t Mp3FrameLength(const Bytes& b) {
    static const int kBitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kRates[4] = {44100, 48000, 32000, 0};
    if (b.size() < 4 || b[0] != 0xFF || (b[1] & 0xFE) != 0xFA) return 0;
    const int bitrate = kBitrates[b[2] >> 4], rate = kRates[(b[2] >> 2) & 3];
    if (bitrate == 0 || rate == 0) return 0;
    return static_cast<std::size_t>(144000 * bitrate / rate + ((b[2] >> 1) & 1));
}

// The first frame of our MP3s is an "Info" frame that tells the frame and byte counts.
std::size_t InfoTagOffset(const Bytes& b) {
    const char* tags[] = {"Info", "Xing"};
    for (const char* tag : tags) {
        auto at = std::search(b.begin(), b.begin() + std::min<std::size_t>(b.size(), 64), tag, tag + 4);
        if (at != b.begin() + std::min<std::size_t>(b.size(), 64)) return static_cast<std::size_t>(at - b.begin());
    }
    return 0;
}

// --- The hostile cases -----------------------------------------------------------------------

// What LoadAssets must make of the broken file.
enum Outcome {
    kAbsent,  // every handle invalid: -1 for an image or a sound, 0 (untouched) for a cell set
    kLoaded,  // every handle valid: the file still is a picture or a sound
    kEither,  // both are fair; the case prints which it was
};

struct Hostile {
    const char* name;
    Outcome outcome[4];  // by Format: PNG, BMP, WAV, MP3
    bool samePicture;    // once loaded, the picture is the good file's, pixel for pixel
    bool (*applies)(const AssetFile&);
    // Puts the hostile file at `target`; `good` is the path of the real asset.
    void (*make)(const AssetFile&, const fs::path& target, const fs::path& good, std::uint32_t seed);
};

bool Always(const AssetFile&) {
    return true;
}

const Hostile kHostiles[] = {
    // clang-format off
    {"missing", {kAbsent, kAbsent, kAbsent, kAbsent}, false, Always,
     [](const AssetFile&, const fs::path& t, const fs::path&, std::uint32_t) { fs::remove(t); }},
    // No bytes at all: for the music, the zero-length MP3.
    {"empty", {kAbsent, kAbsent, kAbsent, kAbsent}, false, Always,
     [](const AssetFile&, const fs::path& t, const fs::path&, std::uint32_t) { WriteBytes(t, Bytes()); }},
    // A half-written PNG or BMP lacks pixel rows; half a WAV or MP3 is a shorter sound.
    {"truncated_at_half", {kAbsent, kAbsent, kLoaded, kLoaded}, false, Always,
     [](const AssetFile&, const fs::path& t, const fs::path& good, std::uint32_t) {
         Bytes b = ReadBytes(good);
         b.resize(b.size() / 2);
         WriteBytes(t, b);
     }},
    {"random_bytes", {kAbsent, kAbsent, kAbsent, kAbsent}, false, Always,
     [](const AssetFile&, const fs::path& t, const fs::path& good, std::uint32_t seed) {
         WriteBytes(t, RandomBytes(fs::file_size(good), seed));
     }},
    // The header kept and everything after it random, so that the decoders themselves are fed
    // garbage: PNG checks its chunks; any bytes are WAV samples; an MP3 decoder may find frames
    // in noise. (Any bytes are BMP pixels too, which tells nothing.)
    {"random_after_header", {kAbsent, kAbsent, kLoaded, kEither}, false,
     [](const AssetFile& a) { return a.format != kBmp; },
     [](const AssetFile& a, const fs::path& t, const fs::path& good, std::uint32_t seed) {
         Bytes b = ReadBytes(good);
         const std::size_t keep = a.format == kPng ? 33 : a.format == kWav ? 44 : Mp3FrameLength(b) + 4;
         const Bytes noise = RandomBytes(b.size() - keep, seed);
         std::copy(noise.begin(), noise.end(), b.begin() + static_cast<std::ptrdiff_t>(keep));
         WriteBytes(t, b);
     }},
    {"directory_of_that_name", {kAbsent, kAbsent, kAbsent, kAbsent}, false, Always,
     [](const AssetFile&, const fs::path& t, const fs::path&, std::uint32_t) {
         fs::remove(t);
         fs::create_directory(t);
     }},
    // A pipe with no writer would block the open for ever; a device would feed the decoder
    // without end. Neither is a file: both are refused at once.
    {"pipe_of_that_name", {kAbsent, kAbsent, kAbsent, kAbsent}, false, Always,
     [](const AssetFile&, const fs::path& t, const fs::path&, std::uint32_t) {
         fs::remove(t);
         ASSERT_EQ(mkfifo(t.c_str(), 0600), 0);
     }},
    {"link_to_dev_zero", {kAbsent, kAbsent, kAbsent, kAbsent}, false, Always,
     [](const AssetFile&, const fs::path& t, const fs::path&, std::uint32_t) {
         fs::remove(t);
         fs::create_symlink("/dev/zero", t);
     }},
    // Pictures are known by their content, not their names.
    {"png_renamed_bmp", {kAbsent, kLoaded, kAbsent, kAbsent}, true,
     [](const AssetFile& a) { return a.format == kBmp; },
     [](const AssetFile&, const fs::path& t, const fs::path& good, std::uint32_t) { WritePng(t, LoadPicture(good)); }},
    {"bmp_renamed_png", {kLoaded, kAbsent, kAbsent, kAbsent}, true,
     [](const AssetFile& a) { return a.format == kPng; },
     [](const AssetFile&, const fs::path& t, const fs::path& good, std::uint32_t) {
         WriteBytes(t, EncodeBmp(LoadPicture(good), 24));
     }},
    // One pixel short of the cells across and down: the cell set is refused as a whole.
    {"smaller_than_grid", {kAbsent, kAbsent, kAbsent, kAbsent}, false, IsGrid,
     [](const AssetFile& a, const fs::path& t, const fs::path& good, std::uint32_t) {
         WriteBytes(t, EncodeBmp(Crop(LoadPicture(good), a.columns * a.cellW - 1, a.rows * a.cellH - 1), 24));
     }},
    {"png_header_30000x30000", {kAbsent, kAbsent, kAbsent, kAbsent}, false, IsPicture,
     [](const AssetFile&, const fs::path& t, const fs::path&, std::uint32_t) { WriteBytes(t, HugePng()); }},
    {"bmp_header_30000x30000", {kAbsent, kAbsent, kAbsent, kAbsent}, false, IsPicture,
     [](const AssetFile&, const fs::path& t, const fs::path&, std::uint32_t) { WriteBytes(t, HugeBmp()); }},
    // Within the size the loader takes, but the largest and the busiest: how long it takes.
    {"png_2048x2048_checkered", {kEither, kAbsent, kAbsent, kAbsent}, false,
     [](const AssetFile& a) { return a.format == kPng; },
     [](const AssetFile&, const fs::path& t, const fs::path&, std::uint32_t) { WriteBytes(t, LargestPng()); }},
    // Only the colour channels count: the fourth byte neither refuses the picture nor shows.
    {"bmp_32bit_fourth_byte_set", {kAbsent, kLoaded, kAbsent, kAbsent}, true,
     [](const AssetFile& a) { return a.format == kBmp; },
     [](const AssetFile&, const fs::path& t, const fs::path& good, std::uint32_t) {
         WriteBytes(t, EncodeBmp(LoadPicture(good), 32));
     }},
    // Sounds are known by their content too.
    {"wav_renamed_mp3", {kAbsent, kAbsent, kAbsent, kLoaded}, false,
     [](const AssetFile& a) { return a.format == kMp3; },
     [](const AssetFile&, const fs::path& t, const fs::path&, std::uint32_t) {
         fs::copy_file(kGameDir / "snd/dmg.wav", t, fs::copy_options::overwrite_existing);
     }},
    {"mp3_renamed_wav", {kAbsent, kAbsent, kLoaded, kAbsent}, false,
     [](const AssetFile& a) { return a.format == kWav; },
     [](const AssetFile&, const fs::path& t, const fs::path&, std::uint32_t) {
         fs::copy_file(kGameDir / "snd/starlight.mp3", t, fs::copy_options::overwrite_existing);
     }},
    // A sound of no length: a WAV with an empty data chunk, an MP3 of its Info frame alone.
    {"sound_of_no_length", {kAbsent, kAbsent, kEither, kEither}, false, IsSound,
     [](const AssetFile& a, const fs::path& t, const fs::path& good, std::uint32_t) {
         if (a.format == kWav) {
             WriteBytes(t, Wav(0, 0));
         } else {
             Bytes b = ReadBytes(good);
             b.resize(Mp3FrameLength(b));
             WriteBytes(t, b);
         }
     }},
    // Headers claiming 4 GB of samples, or two billion frames, over a short file.
    {"sound_header_claims_4gb", {kAbsent, kAbsent, kEither, kEither}, false, IsSound,
     [](const AssetFile& a, const fs::path& t, const fs::path& good, std::uint32_t) {
         if (a.format == kWav) {
             WriteBytes(t, Wav(0xFFFFFFF0u, 4096));
         } else {
             Bytes b = ReadBytes(good);
             const std::size_t info = InfoTagOffset(b);
             ASSERT_NE(info, 0u) << "no Info frame in " << good;
             // Flags: frame and byte counts present; then the two counts, big-endian.
             b[info + 7] |= 3;
             for (int i = 0; i < 8; ++i) b[info + 8 + i] = i % 4 == 0 ? 0x7F : 0xFF;
             WriteBytes(t, b);
         }
     }},
    // clang-format on
};
const int kHostileCount = sizeof kHostiles / sizeof kHostiles[0];

struct Case {
    int asset;
    int hostile;
};

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (int a = 0; a < kAssetCount; ++a) {
        for (int h = 0; h < kHostileCount; ++h) {
            if (kHostiles[h].applies(kAssets[a])) cases.push_back({a, h});
        }
    }
    return cases;
}

// "img/map.bmp", "missing" -> "img_map_bmp__missing"
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::string(kAssets[info.param.asset].path) + "__" + kHostiles[info.param.hostile].name;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '/' || c == '.'; }, '_');
    return name;
}

const char* OutcomeName(Outcome o) {
    return o == kAbsent ? "absent" : o == kLoaded ? "loaded" : "either";
}

std::string Join(const std::vector<int>& v) {
    std::ostringstream out;
    for (std::size_t i = 0; i < v.size(); ++i) out << (i ? "," : "") << v[i];
    return out.str();
}

// --- The test --------------------------------------------------------------------------------

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Milliseconds that LoadAssets takes in the working directory.
double TimedLoadAssets() {
    const auto start = std::chrono::steady_clock::now();
    LoadAssets();
    return MsSince(start);
}

// Pixels of the picture or cells behind `handles`, drawn whole and opaque at the top left,
// that differ from the good file's; -1 when a handle draws nothing.
long DifferingPixels(const AssetFile& asset, const std::vector<int>& handles, const Picture& good) {
    long differing = 0;
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const int x0 = IsGrid(asset) ? static_cast<int>(i) % asset.columns * asset.cellW : 0;
        const int y0 = IsGrid(asset) ? static_cast<int>(i) / asset.columns * asset.cellH : 0;
        const int w = IsGrid(asset) ? asset.cellW : good.w, h = IsGrid(asset) ? asset.cellH : good.h;
        GfxClear();
        if (GfxDrawImage(0, 0, handles[i], 0) != 0) return -1;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                differing += GfxTestPixel(x, y) != good.px[static_cast<std::size_t>(y0 + y) * good.w + x0 + x];
            }
        }
    }
    GfxClear();
    return differing;
}

// Every case starts the game once with one file broken and the rest good. The platform is
// started once; between cases its pictures and sounds are released and opened again.
class AssetFiles : public ::testing::TestWithParam<Case> {
public:
    // The start-up and the road of the game with every asset good, for the cases to be read
    // against.
    static void SetUpTestSuite() {
        UseHeadlessPlatform();
        ResetGameState();
        started_ = StartPlatform();
        if (!started_) return;
        goodLoadMs_ = GoodLoadMs();
        const fs::path home = fs::current_path();
        const fs::path dir = MakeScratch();
        fs::current_path(dir);
        RestartPicturesAndSounds();
        LoadAssets();
        const auto start = std::chrono::steady_clock::now();
        goodRoad_ = PlayScriptedGame(kMaxFrames);
        std::printf("[ hostile ] every asset good: LoadAssets %.1f ms; road of %d frames in %.0f ms: %s\n", goodLoadMs_,
                    goodRoad_.frames, MsSince(start), goodRoad_.scenes.c_str());
        fs::current_path(home);
        fs::remove_all(dir);
    }
    // The slowest start-up of all the cases against the good one, measured again now, since
    // other work on the machine makes the figures wander.
    static void TearDownTestSuite() {
        if (!started_) return;
        const double good = std::min(goodLoadMs_, GoodLoadMs());
        StopPlatform();
        std::printf(
            "[ hostile ] LoadAssets with every asset good: %.1f ms; slowest with a broken file: %.1f ms "
            "(%+.1f ms), %s\n",
            good, slowestLoadMs_, slowestLoadMs_ - good, slowestCase_.c_str());
    }

protected:
    // A scratch working directory holding copies of the game's img and snd folders.
    static fs::path MakeScratch() {
        char pattern[] = "/tmp/haroka-hostile-XXXXXX";
        EXPECT_NE(mkdtemp(pattern), nullptr);
        const fs::path dir = pattern;
        fs::copy(kGameDir / "img", dir / "img");
        fs::copy(kGameDir / "snd", dir / "snd");
        return dir;
    }

    // LoadAssets with every asset good: the best of five.
    static double GoodLoadMs() {
        const fs::path home = fs::current_path();
        const fs::path dir = MakeScratch();
        fs::current_path(dir);
        double best = 1e9;
        for (int i = 0; i < 5; ++i) {
            RestartPicturesAndSounds();
            best = std::min(best, TimedLoadAssets());
        }
        fs::current_path(home);
        fs::remove_all(dir);
        return best;
    }

    void SetUp() override {
        ASSERT_TRUE(started_) << "SysInit failed on the dummy drivers";
        ASSERT_EQ(goodRoad_.scenes, kFullRoad) << "the game does not play through with every asset good";
        ASSERT_TRUE(fs::exists(kGameDir / kAssets[GetParam().asset].path)) << "no generated assets in " << kGameDir;
        home_ = fs::current_path();
        scratch_ = MakeScratch();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::current_path(home_, ignored);
        fs::remove_all(scratch_, ignored);
    }

    static bool started_;
    static double goodLoadMs_;
    static Road goodRoad_;
    static double slowestLoadMs_;
    static std::string slowestCase_;
    static std::vector<bool> roadPlayedWithout_;  // by asset: the road was played with its handles invalid
    fs::path home_;
    fs::path scratch_;
};

bool AssetFiles::started_ = false;
double AssetFiles::goodLoadMs_ = 0;
Road AssetFiles::goodRoad_;
double AssetFiles::slowestLoadMs_ = 0;
std::string AssetFiles::slowestCase_ = "none";
std::vector<bool> AssetFiles::roadPlayedWithout_(kAssets.size());

TEST_P(AssetFiles, GameStartsAndPlaysOn) {
    const int assetIndex = GetParam().asset;
    const AssetFile& asset = kAssets[assetIndex];
    const Hostile& hostile = kHostiles[GetParam().hostile];
    hostile.make(asset, scratch_ / asset.path, kGameDir / asset.path, static_cast<std::uint32_t>(1000 + assetIndex));
    if (HasFatalFailure()) return;
    fs::current_path(scratch_);

    RestartPicturesAndSounds();
    const double loadMs = TimedLoadAssets();
    const double addedMs = loadMs - goodLoadMs_;
    if (loadMs > slowestLoadMs_) {
        slowestLoadMs_ = loadMs;
        slowestCase_ = std::string(asset.path) + " " + hostile.name;
    }

    // The broken file's handles, and every other asset untouched by it.
    const std::vector<int> handles = asset.handles();
    const bool loaded = std::all_of(handles.begin(), handles.end(), [](int h) { return h > 0; });
    const bool absent =
        std::all_of(handles.begin(), handles.end(), [&](int h) { return IsGrid(asset) ? h == 0 : h == -1; });
    const Outcome expected = hostile.outcome[asset.format];
    EXPECT_TRUE(loaded || absent) << "handles " << Join(handles) << " are neither all valid nor all invalid";
    if (expected == kAbsent) {
        EXPECT_TRUE(absent) << "handles " << Join(handles);
    }
    if (expected == kLoaded) {
        EXPECT_TRUE(loaded) << "handles " << Join(handles);
    }
    for (int a = 0; a < kAssetCount; ++a) {
        if (a == assetIndex) continue;
        const std::vector<int> others = kAssets[a].handles();
        EXPECT_TRUE(std::all_of(others.begin(), others.end(), [](int h) { return h > 0; }))
            << kAssets[a].path << " did not load: " << Join(others);
    }
    for (int r = 0; r < kWallRows; ++r) {
        if (r == kExitRow) continue;
        ASSERT_TRUE(std::find(game.assets.imgWall, game.assets.imgWall + 6, game.cave.rowWall[r]) !=
                    game.assets.imgWall + 6)
            << "row " << r << " has no wall picture of the set";
    }
    EXPECT_EQ(game.cave.rowWall[kExitRow], game.assets.imgLight);

    // The game with the file as loaded. A picture that loads as the good one leaves the game
    // as it is with every asset good, whose road was played at the start; and every file whose
    // handles come out invalid leaves the game as the missing file does, so that road is played
    // once per asset.
    std::string play;
    if (loaded && hostile.samePicture) {
        EXPECT_EQ(DifferingPixels(asset, handles, LoadPicture(kGameDir / asset.path)), 0)
            << "the picture loaded is not the good file's";
        play = "same picture as the good file";
    } else if (absent && roadPlayedWithout_[assetIndex]) {
        play = "road as with the file missing";
    } else {
        const auto start = std::chrono::steady_clock::now();
        const Road road = PlayScriptedGame(kMaxFrames);
        EXPECT_EQ(road.scenes, kFullRoad);
        EXPECT_EQ(road.result, -1) << "Z on the credits did not end the game";
        EXPECT_TRUE(fs::is_regular_file(scratch_ / "クリアデータ.txt")) << "the escape wrote no clear record";
        if (absent) roadPlayedWithout_[assetIndex] = true;
        char text[64];
        std::snprintf(text, sizeof text, "road of %d frames in %.0f ms", road.frames, MsSince(start));
        play = text;
    }

    std::printf("[ hostile ] %-18s %-26s LoadAssets %6.1f ms (%+7.1f%s) handles %-7s [%s] expected %s; %s\n",
                asset.path.c_str(), hostile.name, loadMs, addedMs, addedMs > 1000 ? " OVER A SECOND" : "",
                loaded   ? "valid"
                : absent ? "invalid"
                         : "MIXED",
                Join(handles).c_str(), OutcomeName(expected), play.c_str());
}

INSTANTIATE_TEST_SUITE_P(Hostile, AssetFiles, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
