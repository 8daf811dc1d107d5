// utf8.cpp -- the UTF-8 decoder and the character advances of the game's font
//
// The advances keep every Japanese and English text on the pixels it had when the game's
// texts were Shift-JIS, where a character advanced 8 px per byte: the characters Shift-JIS
// writes in two bytes are the wide and full-width ones and the symbols listed below, all 16 px;
// only its Greek and Cyrillic letters, 16 px there, advance 8 px here, as every other alphabet.
#include "platform/common/utf8.h"

namespace {

struct Range {
    std::uint32_t first, last;
};

// East Asian wide and full-width characters (Hangul jamo and syllables, CJK symbols, kana,
// Han, the full-width forms).
constexpr Range kWide[] = {
    // clang-format off
    {0x1100, 0x115F}, {0x231A, 0x231B}, {0x2329, 0x232A}, {0x2E80, 0x303E}, {0x3041, 0x33FF},
    {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xA960, 0xA97F}, {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF}, {0xFE10, 0xFE19}, {0xFE30, 0xFE6F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6},
    {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
    // clang-format on
};

// The symbols of the Japanese code page that Japanese writing sets in a full cell though
// Unicode calls their width ambiguous: signs, punctuation, arrows, mathematics, box drawing,
// shapes, circled numbers, and the code page's private characters.
constexpr Range kJapaneseSymbols[] = {
    // clang-format off
    {0x00A2, 0x00A3}, {0x00A7, 0x00A8}, {0x00AC, 0x00AC}, {0x00B0, 0x00B1}, {0x00B4, 0x00B4},
    {0x00B6, 0x00B6}, {0x00D7, 0x00D7}, {0x00F7, 0x00F7}, {0x2010, 0x2010}, {0x2014, 0x2016},
    {0x2018, 0x2019}, {0x201C, 0x201D}, {0x2020, 0x2021}, {0x2025, 0x2026}, {0x2030, 0x2030},
    {0x2032, 0x2033}, {0x203B, 0x203B}, {0x2103, 0x2103}, {0x2116, 0x2116}, {0x2121, 0x2121},
    {0x212B, 0x212B}, {0x2160, 0x2169}, {0x2170, 0x2179}, {0x2190, 0x2193}, {0x21D2, 0x21D2},
    {0x21D4, 0x21D4}, {0x2200, 0x2200}, {0x2202, 0x2203}, {0x2207, 0x2208}, {0x220B, 0x220B},
    {0x2211, 0x2212}, {0x221A, 0x221A}, {0x221D, 0x2220}, {0x2225, 0x2225}, {0x2227, 0x222C},
    {0x222E, 0x222E}, {0x2234, 0x2235}, {0x223D, 0x223D}, {0x2252, 0x2252}, {0x2260, 0x2261},
    {0x2266, 0x2267}, {0x226A, 0x226B}, {0x2282, 0x2283}, {0x2286, 0x2287}, {0x22A5, 0x22A5},
    {0x22BF, 0x22BF}, {0x2312, 0x2312}, {0x2460, 0x2473}, {0x2500, 0x2503}, {0x250C, 0x250C},
    {0x250F, 0x2510}, {0x2513, 0x2514}, {0x2517, 0x2518}, {0x251B, 0x251D}, {0x2520, 0x2520},
    {0x2523, 0x2525}, {0x2528, 0x2528}, {0x252B, 0x252C}, {0x252F, 0x2530}, {0x2533, 0x2534},
    {0x2537, 0x2538}, {0x253B, 0x253C}, {0x253F, 0x253F}, {0x2542, 0x2542}, {0x254B, 0x254B},
    {0x25A0, 0x25A1}, {0x25B2, 0x25B3}, {0x25BC, 0x25BD}, {0x25C6, 0x25C7}, {0x25CB, 0x25CB},
    {0x25CE, 0x25CF}, {0x25EF, 0x25EF}, {0x2605, 0x2606}, {0x2640, 0x2640}, {0x2642, 0x2642},
    {0x266A, 0x266A}, {0x266D, 0x266D}, {0x266F, 0x266F}, {0xE000, 0xE757},
    // clang-format on
};

template <std::size_t N> bool InRanges(const Range (&ranges)[N], std::uint32_t code) {
    std::size_t low = 0, high = N;  // binary search of ranges sorted by their first code
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (code < ranges[mid].first) {
            high = mid;
        } else if (code > ranges[mid].last) {
            low = mid + 1;
        } else {
            return true;
        }
    }
    return false;
}

// Decodes the character at `p`; sets *length to the bytes it takes (1 for a malformed one).
std::uint32_t DecodeOne(const unsigned char* p, int* length) {
    const unsigned char lead = p[0];
    *length = 1;
    if (lead < 0x80) return lead;
    int more = 0;
    std::uint32_t code = 0, least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1, code = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2, code = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3, code = lead & 0x07u, least = 0x10000;
    } else {
        return kReplacementChar;
    }
    for (int i = 1; i <= more; ++i) {
        // A missing continuation (the text's end included) ends the malformed sequence there.
        if ((p[i] & 0xC0u) != 0x80) {
            *length = i;
            return kReplacementChar;
        }
        code = code << 6 | (p[i] & 0x3Fu);
    }
    *length = more + 1;
    // Over-long forms, surrogates and codes past Unicode's last are no characters.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return kReplacementChar;
    return code;
}

}  // namespace

int Utf8Decode(const char* text, std::uint32_t* codes, int capacity) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    int count = 0;
    while (*p != 0 && count < capacity) {
        int length = 0;
        codes[count++] = DecodeOne(p, &length);
        p += length;
    }
    return count;
}

int Utf8Advance(std::uint32_t code) {
    return InRanges(kWide, code) || InRanges(kJapaneseSymbols, code) ? kFullAdvance : kHalfAdvance;
}

int Utf8Width(const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    int width = 0;
    while (*p != 0) {
        int length = 0;
        width += Utf8Advance(DecodeOne(p, &length));
        p += length;
    }
    return width;
}

void Utf8Copy(const char* text, char* out, std::size_t size) {
    if (size == 0) return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    std::size_t used = 0;
    while (*p != 0) {
        int length = 0;
        const bool malformed = DecodeOne(p, &length) == kReplacementChar && !(p[0] == 0xEF && length == 3);
        const char* bytes = malformed ? "\xEF\xBF\xBD" : reinterpret_cast<const char*>(p);
        const std::size_t n = malformed ? 3 : static_cast<std::size_t>(length);
        if (used + n >= size) break;
        for (std::size_t i = 0; i < n; ++i) out[used + i] = bytes[i];
        used += n;
        p += length;
    }
    out[used] = '\0';
}
