// journal_writer.cpp -- the journal's encoder: gathers a frame's events and writes them whole
#include "platform/journal/journal_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/journal/fnv1a.h"

// Writes what the buffer holds; `flush` also hands it to the system.
static void Drain(JournalWriter* w, bool flush) {
    // The sum is tested before anything is counted, so a piece that would pass the limit is
    // dropped whole: with limit 100 and 90 written, 10 more bytes fit and 11 set EFBIG. Once set,
    // failure stops later drains from writing.
    if (w->failure == 0 && w->limit > 0 && w->written + w->length > w->limit) w->failure = EFBIG;
    if (w->failure == 0) {
        w->written += w->length;
        w->digest = Fnv1a64(w->digest, w->buffer, static_cast<std::size_t>(w->length));
    }
    if (w->failure == 0 && w->length > 0 &&
        std::fwrite(w->buffer, 1, static_cast<std::size_t>(w->length), w->file) !=
            static_cast<std::size_t>(w->length)) {
        w->failure = errno != 0 ? errno : EIO;
    }
    // Emptied even after a failure, so that later events still find room in the buffer.
    w->length = 0;
    if (flush && w->failure == 0 && std::fflush(w->file) != 0) w->failure = errno != 0 ? errno : EIO;
}

// Room for `bytes` more in the buffer. A frame longer than the buffer (a new cave draws about
// 250 events) is written in pieces.
static void Reserve(JournalWriter* w, int bytes) {
    if (w->length + bytes > kJournalWriterBytes) Drain(w, false);
}

// Checks no bounds: callers make room with Reserve first, except the header, which starts on an
// empty buffer.
static void PutByte(JournalWriter* w, int b) {
    w->buffer[w->length++] = static_cast<unsigned char>(b);
}

static void PutLittleEndian(JournalWriter* w, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) PutByte(w, static_cast<int>((v >> (8 * i)) & 0xff));
}

// Writes the random numbers drawn since the last event.
static void PutRandomRun(JournalWriter* w) {
    if (w->randomRun == 0) return;
    Reserve(w, 1);
    // The count is stored less one, so a run of 5 becomes the byte 4; an empty run has already
    // returned.
    PutByte(w, w->randomRun - 1);
    w->randomRun = 0;
}

void JournalWriteStart(JournalWriter* w, std::FILE* file, const char* gameVersion, std::uint64_t seed,
                       const char* language, const char* settings, int settingsLength) {
    // This also clears the limit, which is why JournalBegin sets it only after this call.
    std::memset(w, 0, sizeof *w);
    w->file = file;
    w->digest = kFnv64Start;
    for (int i = 0; i < kJournalTagBytes; ++i) PutByte(w, kJournalTag[i]);
    PutByte(w, kJournalVersion);
    // Empty settings still set the flag and write a length of 0; SysJournalFirstStart tells them
    // from settings not given.
    const bool withSettings = settings != nullptr && settingsLength >= 0;
    PutByte(w, kHoldsAll | kHoldsLanguage | (withSettings ? kHoldsSettings : 0));
    int length = static_cast<int>(std::strlen(gameVersion));
    if (length > kMaxGameVersionBytes) length = kMaxGameVersionBytes;
    PutByte(w, length);
    for (int i = 0; i < length; ++i) PutByte(w, gameVersion[i]);
    PutLittleEndian(w, seed, 8);
    for (int i = 0; i < kLanguageCodeBytes; ++i) PutByte(w, language[i]);
    if (withSettings) {
        const int n = settingsLength < kMaxJournalSettingsBytes ? settingsLength : kMaxJournalSettingsBytes;
        PutLittleEndian(w, static_cast<std::uint64_t>(n), 2);
        for (int i = 0; i < n; ++i) PutByte(w, static_cast<unsigned char>(settings[i]));
    }
    Drain(w, true);
}

void JournalWriteRandom(JournalWriter* w) {
    if (++w->randomRun == kMaxRandomRun) PutRandomRun(w);
}

void JournalWriteKeys(JournalWriter* w, const unsigned char keys[256]) {
    PutRandomRun(w);
    unsigned char changed[255];
    int count = 0;
    // Code 0 is never recorded, so at most 255 changes arise, which fit both the array and the
    // one-byte count. Replaying flips each listed key.
    for (int code = 1; code < 256; ++code) {
        const unsigned char down = keys[code] != 0 ? 1 : 0;
        if (down != w->keysDown[code]) changed[count++] = static_cast<unsigned char>(code);
        w->keysDown[code] = down;
    }
    Reserve(w, 2 + count);
    if (count <= kMaxShortKeyChanges) {
        PutByte(w, kEventKeys + count);
    } else {
        PutByte(w, kEventKeysCounted);
        PutByte(w, count);
    }
    for (int i = 0; i < count; ++i) PutByte(w, changed[i]);
}

void JournalWriteSound(JournalWriter* w, int answer) {
    PutRandomRun(w);
    Reserve(w, 1);
    // Answers -1, 0 and 1 become kEventSound plus 0, 1 and 2.
    PutByte(w, kEventSound + 1 + (answer < 0 ? -1 : answer > 0 ? 1 : 0));
}

void JournalWriteFrame(JournalWriter* w, std::uint64_t picture, int hasSounds, std::uint32_t soundDigest) {
    PutRandomRun(w);
    // At most 1 event byte, 8 of picture and 4 of sound digest.
    Reserve(w, 13);
    PutByte(w, hasSounds ? kEventFrameSound : kEventFrame);
    PutLittleEndian(w, picture, 8);
    if (hasSounds) PutLittleEndian(w, soundDigest, 4);
    Drain(w, true);
    // Only frames that reached the file count: the message of a full disk says how far it holds.
    if (w->failure == 0) ++w->frames;
}

void JournalWriteClosed(JournalWriter* w) {
    PutRandomRun(w);
    Reserve(w, 1);
    PutByte(w, kEventClosed);
}

void JournalWritePending(JournalWriter* w) {
    // The random run stays uncounted in the file, because a saved place carries randomRun itself;
    // writing it here would split the run.
    Drain(w, true);
}

int JournalWriteCut(JournalWriter* w, std::int64_t written, std::uint64_t digest) {
    // Flushing first keeps buffered bytes from landing after the cut. Truncating does not move the
    // file position, so without the seek the next write would leave a gap.
    if (std::fflush(w->file) != 0 || ftruncate(fileno(w->file), written) != 0 ||
        std::fseek(w->file, written, SEEK_SET) != 0) {
        return -1;
    }
    w->length = 0;
    w->written = written;
    w->digest = digest;
    return 0;
}

int JournalWriteEnd(JournalWriter* w) {
    PutRandomRun(w);
    Reserve(w, 1);
    PutByte(w, kEventEnd);
    Drain(w, true);
    // Closing can report a late write error, but an earlier failure is kept.
    if (std::fclose(w->file) != 0 && w->failure == 0) w->failure = errno != 0 ? errno : EIO;
    w->file = nullptr;
    return w->failure;
}
