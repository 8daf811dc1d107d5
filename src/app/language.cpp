// language.cpp -- chooses the language from the command line, the saved setting and the environment
#include "app/language.h"

#include <cstring>

#include "game/texts.h"

enum { kLanguageNameBytes = 16 };

int FindLanguage(const char* code) {
    if (code == nullptr) return -1;
    for (int i = 0; i < kLanguageCount; ++i) {
        if (std::strcmp(kLanguageCodes[i], code) == 0) return i;
    }
    return -1;
}

// The language part of a locale name or a LANGUAGE entry ("en" of "en_US.UTF-8@euro"), in
// lowercase, cut to the buffer; `region` the part after it ("us"), or empty.
static void LanguagePart(const char* begin, const char* end, char (&out)[kLanguageNameBytes],
                         char (&region)[kLanguageNameBytes]) {
    int n = 0;
    const char* p = begin;
    for (; p < end && n + 1 < kLanguageNameBytes; ++p) {
        if (*p == '_' || *p == '-' || *p == '.' || *p == '@') break;
        out[n++] = *p >= 'A' && *p <= 'Z' ? static_cast<char>(*p - 'A' + 'a') : *p;
    }
    out[n] = '\0';
    n = 0;
    if (p < end && (*p == '_' || *p == '-')) {
        for (++p; p < end && n + 1 < kLanguageNameBytes && *p != '.' && *p != '@'; ++p) {
            region[n++] = *p >= 'A' && *p <= 'Z' ? static_cast<char>(*p - 'A' + 'a') : *p;
        }
    }
    region[n] = '\0';
}

// The game's language for a language and region, or -1 when it has none: every Portuguese,
// Spanish, German ... reads the game's one catalogue of the language, but the game's Chinese is
// in simplified characters, which Taiwan, Hong Kong and Macao do not read.
static int RegionalLanguage(const char (&part)[kLanguageNameBytes], const char (&region)[kLanguageNameBytes]) {
    static const char* const kTraditional[] = {"tw", "hk", "mo", "hant"};
    if (std::strcmp(part, "zh") == 0) {
        for (const char* traditional : kTraditional) {
            if (std::strcmp(region, traditional) == 0) return -1;
        }
    }
    return FindLanguage(part);
}

static bool IsSet(const char* value) {
    return value != nullptr && value[0] != '\0';
}

// A language part that names no language: empty, or of the locales C (C.UTF-8 too) and POSIX.
static bool NamesNoLanguage(const char (&part)[kLanguageNameBytes]) {
    return part[0] == '\0' || std::strcmp(part, "c") == 0 || std::strcmp(part, "posix") == 0;
}

Language ChooseLanguage(const char* option, const char* saved, const LanguageEnvironment& environment) {
    if (FindLanguage(option) >= 0) return static_cast<Language>(FindLanguage(option));
    if (FindLanguage(saved) >= 0) return static_cast<Language>(FindLanguage(saved));

    bool askedFor = false;  // the player asked for some language, had or not
    if (IsSet(environment.language)) {
        const char* entry = environment.language;
        while (*entry != '\0') {
            const char* end = std::strchr(entry, ':');
            if (end == nullptr) end = entry + std::strlen(entry);
            char part[kLanguageNameBytes], region[kLanguageNameBytes];
            LanguagePart(entry, end, part, region);
            if (!NamesNoLanguage(part)) {
                askedFor = true;
                if (RegionalLanguage(part, region) >= 0) return static_cast<Language>(RegionalLanguage(part, region));
            }
            entry = *end == ':' ? end + 1 : end;
        }
    }
    const char* locale = IsSet(environment.lcAll)        ? environment.lcAll
                         : IsSet(environment.lcMessages) ? environment.lcMessages
                         : IsSet(environment.lang)       ? environment.lang
                                                         : nullptr;
    if (locale != nullptr) {
        char part[kLanguageNameBytes], region[kLanguageNameBytes];
        LanguagePart(locale, locale + std::strlen(locale), part, region);
        if (!NamesNoLanguage(part)) {
            const int row = RegionalLanguage(part, region);
            return row >= 0 ? static_cast<Language>(row) : Language::English;
        }
    }
    return askedFor ? Language::English : Language::Japanese;
}
