// sjis.cpp -- the Shift-JIS (code page 932) decoder, through iconv's "CP932"
//
// glibc's "SHIFT_JIS" would turn 0x5C into a yen sign; "CP932" keeps the backslash, as the
// game's texts expect. The browser build's C library knows the code page only as "SHIFT_JIS",
// which keeps the backslash there (it lacks the code page's extension rows, which the game's
// texts do not use).
#include "platform/common/sjis.h"

#include <iconv.h>

#include <cstring>

#include "platform/common/frame.h"

static iconv_t decoder = reinterpret_cast<iconv_t>(-1);  // CP932 to UTF-32LE, opened on first use

int SjisDecode(const char* text, std::uint32_t* codes, std::uint8_t* bytes, int capacity) {
    if (decoder == reinterpret_cast<iconv_t>(-1)) decoder = iconv_open("UTF-32LE", "CP932");
    if (decoder == reinterpret_cast<iconv_t>(-1)) decoder = iconv_open("UTF-32LE", "SHIFT_JIS");
    const bool haveDecoder = decoder != reinterpret_cast<iconv_t>(-1);
    if (haveDecoder) iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text);
    size_t inLeft = std::strlen(text);
    int count = 0;
    while (inLeft > 0 && count < capacity) {
        unsigned char out[4];
        char* outPtr = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        char* before = in;
        // Room for one code point: iconv converts exactly one character per call.
        if (haveDecoder) iconv(decoder, &in, &inLeft, &outPtr, &outLeft);
        if (outLeft == 0) {
            codes[count] = static_cast<std::uint32_t>(out[0]) | static_cast<std::uint32_t>(out[1]) << 8 |
                           static_cast<std::uint32_t>(out[2]) << 16 | static_cast<std::uint32_t>(out[3]) << 24;
            bytes[count] = static_cast<std::uint8_t>(in - before);
            ++count;
        } else if (in == before) {
            // A byte that starts no character of the code page: a blank half-width cell.
            codes[count] = 0;
            bytes[count] = 1;
            ++count;
            ++in;
            --inLeft;
        }
    }
    return count;
}

void SjisToUtf8(const char* text, char* out, std::size_t size) {
    if (size == 0) return;
    std::uint32_t codes[kTextBytes];
    std::uint8_t bytes[kTextBytes];
    const int count = SjisDecode(text != nullptr ? text : "", codes, bytes, kTextBytes);
    std::size_t used = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t c = codes[i];
        unsigned char enc[4];
        std::size_t n = 0;
        if (c == 0) {
            continue;
        } else if (c < 0x80) {
            enc[n++] = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            enc[n++] = static_cast<unsigned char>(0xC0 | c >> 6);
            enc[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            enc[n++] = static_cast<unsigned char>(0xE0 | c >> 12);
            enc[n++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            enc[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            enc[n++] = static_cast<unsigned char>(0xF0 | c >> 18);
            enc[n++] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            enc[n++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            enc[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
        if (used + n >= size) break;
        std::memcpy(out + used, enc, n);
        used += n;
    }
    out[used] = '\0';
}

void SjisClose() {
    if (decoder != reinterpret_cast<iconv_t>(-1)) iconv_close(decoder);
    decoder = reinterpret_cast<iconv_t>(-1);
}
