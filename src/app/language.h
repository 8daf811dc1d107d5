// language.h -- the choice of the language the game is played in
#pragma once

#include "game/game_state.h"

// The player's language settings as the environment holds them; nullptr when unset.
struct LanguageEnvironment {
    const char* language;    // LANGUAGE: languages in order of preference, "fr:en"
    const char* lcAll;       // LC_ALL: the locale of every category, "en_US.UTF-8"
    const char* lcMessages;  // LC_MESSAGES: the locale of messages
    const char* lang;        // LANG: the locale of the categories not set otherwise
};

// The language of the texts table whose code is `code` ("ja", "en", "pt"), or -1 when the game
// lacks it.
int FindLanguage(const char* code);

// The language to play in: the command line's `--lang` code, else the saved setting's code,
// else the player's (LANGUAGE, whose first language the game has, else the locale that
// LC_ALL, LC_MESSAGES or LANG sets, the first of them set deciding); a player's language that
// the game lacks gives English; the locales C and POSIX, or nothing set, give Japanese. A code
// that names no language of the game counts as unset.
Language ChooseLanguage(const char* option, const char* saved, const LanguageEnvironment& environment);
