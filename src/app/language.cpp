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
// lowercase, cut to the buffer.
static void LanguagePart(const char* begin, const char* end, char (&out)[kLanguageNameBytes]) {
    int n = 0;
    for (const char* p = begin; p < end && n + 1 < kLanguageNameBytes; ++p) {
        if (*p == '_' || *p == '-' || *p == '.' || *p == '@') break;
        out[n++] = *p >= 'A' && *p <= 'Z' ? static_cast<char>(*p - 'A' + 'a') : *p;
    }
    out[n] = '\0';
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
            char part[kLanguageNameBytes];
            LanguagePart(entry, end, part);
            if (!NamesNoLanguage(part)) {
                askedFor = true;
                if (FindLanguage(part) >= 0) return static_cast<Language>(FindLanguage(part));
            }
            entry = *end == ':' ? end + 1 : end;
        }
    }
    const char* locale = IsSet(environment.lcAll)        ? environment.lcAll
                         : IsSet(environment.lcMessages) ? environment.lcMessages
                         : IsSet(environment.lang)       ? environment.lang
                                                         : nullptr;
    if (locale != nullptr) {
        char part[kLanguageNameBytes];
        LanguagePart(locale, locale + std::strlen(locale), part);
        if (!NamesNoLanguage(part)) {
            return FindLanguage(part) >= 0 ? static_cast<Language>(FindLanguage(part)) : Language::English;
        }
    }
    return askedFor ? Language::English : Language::Japanese;
}
