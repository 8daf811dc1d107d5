// narration.cpp -- the narrations at the player's own pace, and the texts said aloud
#include "scenes/narration.h"

#include <cstdio>
#include <cstring>

#include "game/texts.h"
#include "platform/platform.h"

namespace {

enum {
    kPacedLeft = 32,    // the lines of a narration shown whole, from here
    kPacedWidth = 576,  // and at most this wide
    kPacedStep = 20,    // rows from one line to the next
    kVeilMargin = 6,    // rows of the veil above the first line
    kVeilAmount = 168,  // how dark the veil under the lines is, 0..255
    kSentences = 3,
    kEndGameOver = 4,  // recordEnds: game over, after the four endings
};

// The byte after the UTF-8 character at `p`.
const char* NextChar(const char* p) {
    ++p;
    while ((static_cast<unsigned char>(*p) & 0xC0) == 0x80) ++p;
    return p;
}

// The marks that never begin a line of Japanese or Chinese: full stops, commas, closing brackets.
const char* const kClosingMarks[] = {"。", "、", "」", "』", "）", "！", "？", "，", "．", "・", "ー", "…", "〕", "】"};

// True when the character at `p` is one of kClosingMarks.
bool OpensNoLine(const char* p) {
    for (const char* mark : kClosingMarks) {
        if (std::strncmp(p, mark, std::strlen(mark)) == 0) return true;
    }
    return false;
}

// The pixels of text[0, length) on one line.
int WidthOf(const char* text, int length) {
    char part[kTextBufferSize];
    if (length >= kTextBufferSize) length = kTextBufferSize - 1;
    std::memcpy(part, text, static_cast<std::size_t>(length));
    part[length] = '\0';
    return GfxTextWidth(part);
}

// Appends text[0, length) as a line of game.narration.pacedLines; false once they are full.
bool AddLine(const char* text, int length, int* used) {
    Narration& n = game.narration;
    if (n.pacedLineCount >= kPacedLines || *used + length + 1 > static_cast<int>(sizeof n.pacedLines)) return false;
    std::memcpy(n.pacedLines + *used, text, static_cast<std::size_t>(length));
    n.pacedLines[*used + length] = '\0';
    *used += length + 1;
    ++n.pacedLineCount;
    return true;
}

// Lays a sentence out in lines of kPacedWidth at most: broken after the last space that fits,
// or, in a line without one (Japanese, Chinese), after the last character that fits; the spaces
// at a line's ends are left out.
void LayOut(const char* sentence, int* used) {
    const char* p = sentence;
    for (;;) {
        while (*p == ' ') ++p;
        if (*p == '\0') return;
        const char* end = p;  // the line so far: [p, end)
        const char* lastSpace = nullptr;
        while (*end != '\0') {
            const char* next = NextChar(end);
            if (WidthOf(p, static_cast<int>(next - p)) > kPacedWidth) break;
            if (*end == ' ') lastSpace = end;
            end = next;
        }
        if (end == p) end = NextChar(p);  // a character wider than the line still takes one
        if (*end != '\0' && *end != ' ' && lastSpace != nullptr) {
            end = lastSpace;
        } else if (*end != '\0' && OpensNoLine(end)) {
            end = NextChar(end);  // hung past the line's end rather than alone at the next one's start
        }
        const char* last = end;
        while (last > p && last[-1] == ' ') --last;
        if (!AddLine(p, static_cast<int>(last - p), used)) return;
        p = end;
    }
}

}  // namespace

bool NarrationPaced() {
    return game.program.settings.narrationPace != 0;
}

void Say(const char* text, int when) {
    if (game.program.settings.speech == 0) return;
    const int language = static_cast<int>(game.program.language);
    SysSay(text, kLanguageCodes[language >= 0 && language < kLanguageCount ? language : 0], when);
}

void EnterNarration(const char* const (&sentences)[3], int told) {
    Narration& n = game.narration;
    n.pacedLineCount = 0;
    n.sentencesSaid = 0;
    n.sentencesTold = told >= 0 && told <= kSentences ? told : kSentences;
    if (NarrationPaced()) {
        int used = 0;
        for (int i = 0; i < n.sentencesTold; ++i) LayOut(sentences[i], &used);
    }
    if (game.program.settings.speech != 0) {
        int x = 0;
        for (int i = 0; i < kSentences; ++i) {
            n.sentenceX[i] = x;
            x += GfxTextWidth(sentences[i]);
        }
    }
}

void DrawNarration(int x, int y, int color, const char* text, const char* const (&sentences)[3], Flag veiled) {
    Narration& n = game.narration;
    if (!NarrationPaced()) {
        GfxDrawText(x, y, color, "%s", text);  // the text is data, never a format
    } else {
        if (veiled != 0 && n.pacedLineCount > 0) {
            const int top = y - (n.pacedLineCount - 1) * kPacedStep - kVeilMargin;
            GfxSetBlendMode(kBlendAlpha, kVeilAmount);
            GfxDrawBox(0, top, kScreenWidth, kScreenHeight, game.colors.black, kFilled);
            GfxSetBlendMode(kBlendOpaque, 255);
        }
        const char* line = n.pacedLines;
        for (int i = 0; i < n.pacedLineCount; ++i) {
            GfxDrawText(kPacedLeft, y - (n.pacedLineCount - 1 - i) * kPacedStep, color, "%s", line);
            line += std::strlen(line) + 1;
        }
    }
    // A sentence comes into view as its first character passes the right edge; shown whole,
    // every sentence is in view at once.
    while (n.sentencesSaid < n.sentencesTold && (NarrationPaced() || x + n.sentenceX[n.sentencesSaid] < kScreenWidth)) {
        Say(sentences[n.sentencesSaid], kSayAfter);
        ++n.sentencesSaid;
    }
}

void SayRunEnd() {
    const RunState& run = game.run;
    const int end = run.hitPoints <= 0 ? kEndGameOver : run.shields;  // an ending by the shields left
    if (end < 0 || end >= kRecordEnds) return;
    char text[kTextBufferSize];
    std::snprintf(text, sizeof text, Texts().spokenRunEnd, Texts().recordEnds[end], run.clockMinutes, run.clockSeconds,
                  run.hitPoints, run.shields);
    Say(text, kSayNow);
}

void SayRecordLine(const RecordLine& line, const char* endName) {
    char text[kTextBufferSize];
    if (line.seconds < 0 || line.hitPoints < 0 || line.shields < 0) {
        std::snprintf(text, sizeof text, "%s", endName);
    } else {
        std::snprintf(text, sizeof text, Texts().spokenRunEnd, endName, line.seconds / 60, line.seconds % 60,
                      line.hitPoints, line.shields);
    }
    if (line.year > 0) {
        const std::size_t used = std::strlen(text);
        std::snprintf(text + used, sizeof text - used, " %04d-%02d-%02d", line.year, line.month, line.day);
    }
    Say(text, kSayNow);
}
