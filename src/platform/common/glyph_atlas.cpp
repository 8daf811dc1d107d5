// glyph_atlas.cpp -- the glyph atlas in memory and its file
//
// File layout, little-endian: the 8-byte magic "HRKGLYPH", the format version (u32), the
// glyph rows and columns (u32 each), the font identity (256 bytes), the glyph count n (u32),
// then n records of a code point (u16, strictly increasing) and its kGlyphRows rows (u16
// each). A file of any other size is refused.
#include "platform/common/glyph_atlas.h"

#include <cstdio>
#include <cstring>
#include <vector>

enum {
    kFormatVersion = 1,
    kHeaderBytes = 8 + 4 + 4 + 4 + kFontIdentityBytes + 4,
    kRecordBytes = 2 + 2 * kGlyphRows,
};

const char* const kAtlasPath = "img/glyphs.atlas";

static const char kMagic[8] = {'H', 'R', 'K', 'G', 'L', 'Y', 'P', 'H'};

static std::vector<Glyph> glyphs;           // glyph 0 is blank
static std::vector<std::uint16_t> glyphOf;  // code point to glyph index; empty without atlas

void AtlasClear() {
    glyphs = std::vector<Glyph>();
    glyphOf = std::vector<std::uint16_t>();
}

void AtlasAdd(std::uint32_t code, const Glyph& glyph) {
    if (code == 0 || code >= kCodePoints) return;
    if (glyphOf.empty()) {
        glyphOf.assign(kCodePoints, 0);
        glyphs.reserve(10240);
        glyphs.push_back(Glyph{});
    }
    if (glyphOf[code] != 0 || glyphs.size() >= kCodePoints) return;
    glyphOf[code] = static_cast<std::uint16_t>(glyphs.size());
    glyphs.push_back(glyph);
}

bool AtlasHas(std::uint32_t code) {
    return AtlasFind(code) != nullptr;
}

const Glyph* AtlasFind(std::uint32_t code) {
    if (glyphOf.empty() || code >= kCodePoints || glyphOf[code] == 0) return nullptr;
    return &glyphs[glyphOf[code]];
}

int AtlasCount() {
    return glyphs.empty() ? 0 : static_cast<int>(glyphs.size()) - 1;
}

static void Put16(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

static void Put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

static std::uint32_t Get16(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

static std::uint32_t Get32(const unsigned char* p) {
    return Get16(p) | Get16(p + 2) << 16;
}

// The header for `count` glyphs of the given font.
static void MakeHeader(unsigned char* h, const FontIdentity& font, std::uint32_t count) {
    std::memcpy(h, kMagic, 8);
    Put32(h + 8, kFormatVersion);
    Put32(h + 12, kGlyphRows);
    Put32(h + 16, kGlyphColumns);
    std::memcpy(h + 20, font.text, kFontIdentityBytes);
    Put32(h + 20 + kFontIdentityBytes, count);
}

bool AtlasSave(const char* path, const FontIdentity& font) {
    const std::uint32_t count = static_cast<std::uint32_t>(AtlasCount());
    std::vector<unsigned char> bytes(kHeaderBytes + static_cast<size_t>(count) * kRecordBytes);
    MakeHeader(bytes.data(), font, count);
    unsigned char* p = bytes.data() + kHeaderBytes;
    for (std::uint32_t code = 1; code < kCodePoints; ++code) {
        const Glyph* g = AtlasFind(code);
        if (g == nullptr) continue;
        Put16(p, code);
        for (int row = 0; row < kGlyphRows; ++row) Put16(p + 2 + 2 * row, g->rows[row]);
        p += kRecordBytes;
    }
    // Written under another name and renamed, so that a game starting meanwhile never reads
    // half a file.
    char partial[4096];
    if (std::snprintf(partial, sizeof partial, "%s.part", path) >= static_cast<int>(sizeof partial)) return false;
    FILE* f = std::fopen(partial, "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !written || std::rename(partial, path) != 0) {
        std::remove(partial);
        return false;
    }
    return true;
}

bool AtlasLoad(const char* path, const FontIdentity& font) {
    AtlasClear();
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    unsigned char header[kHeaderBytes];
    unsigned char expected[kHeaderBytes];
    bool ok = std::fread(header, 1, kHeaderBytes, f) == kHeaderBytes;
    const std::uint32_t count = ok ? Get32(header + 20 + kFontIdentityBytes) : 0;
    MakeHeader(expected, font, count);
    ok = ok && std::memcmp(header, expected, kHeaderBytes) == 0 && count > 0 && count < kCodePoints;
    std::vector<unsigned char> records;
    if (ok) {
        records.resize(static_cast<size_t>(count) * kRecordBytes + 1);
        // One byte more than the records: a longer file is refused too.
        ok = std::fread(records.data(), 1, records.size(), f) == records.size() - 1;
    }
    std::fclose(f);
    std::uint32_t last = 0;
    for (std::uint32_t i = 0; ok && i < count; ++i) {
        const unsigned char* p = records.data() + static_cast<size_t>(i) * kRecordBytes;
        const std::uint32_t code = Get16(p);
        if (code <= last) {
            ok = false;
            break;
        }
        Glyph g;
        for (int row = 0; row < kGlyphRows; ++row) g.rows[row] = static_cast<std::uint16_t>(Get16(p + 2 + 2 * row));
        AtlasAdd(code, g);
        last = code;
    }
    if (!ok) AtlasClear();
    return ok;
}

bool AtlasLoadPrepared(const char* path) {
    FontIdentity font = {};
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    // The identity follows the magic, the version and the glyph's rows and columns.
    const bool read =
        std::fseek(f, 20, SEEK_SET) == 0 && std::fread(font.text, 1, kFontIdentityBytes, f) == kFontIdentityBytes;
    std::fclose(f);
    if (!read) AtlasClear();
    return read && AtlasLoad(path, font);
}
