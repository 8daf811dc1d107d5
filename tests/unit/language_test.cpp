// language_test.cpp -- the choice of the language: command line, saved setting, the player's environment
#include <gtest/gtest.h>

#include "app/language.h"
#include "game/texts.h"

namespace {

TEST(Language, ChosenFromOptionSettingAndEnvironment) {
    const Language ja = Language::Japanese;
    const Language en = Language::English;
    struct Case {
        const char* option;
        const char* saved;
        LanguageEnvironment environment;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        Language expected;
    };
    const Case cases[] = {
        // Nothing set, or a locale that names no language: Japanese, as the game has always been.
        {nullptr, nullptr, {nullptr, nullptr, nullptr, nullptr}, ja},
        {nullptr, nullptr, {"", "", "", ""}, ja},
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "C"}, ja},
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "POSIX"}, ja},
        {nullptr, nullptr, {nullptr, "C.UTF-8", nullptr, "C.UTF-8"}, ja},
        // The locale: the first of LC_ALL, LC_MESSAGES, LANG that is set decides.
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "en_US.UTF-8"}, en},
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "ja_JP.UTF-8"}, ja},
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "EN_gb"}, en},
        {nullptr, nullptr, {nullptr, nullptr, "en_GB.UTF-8", "ja_JP.UTF-8"}, en},
        {nullptr, nullptr, {nullptr, "ja_JP.eucJP", "en_GB.UTF-8", "en_US.UTF-8"}, ja},
        {nullptr, nullptr, {nullptr, "C", nullptr, "en_US.UTF-8"}, ja},  // LC_ALL=C overrides LANG
        {nullptr, nullptr, {nullptr, "", nullptr, "en_US.UTF-8"}, en},   // empty counts as unset
        // A language the game lacks gives English.
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "fr_FR.UTF-8"}, en},
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "de_DE@euro"}, en},
        // LANGUAGE: the first language in it that the game has; one it lacks is passed over.
        {nullptr, nullptr, {"en", nullptr, nullptr, "ja_JP.UTF-8"}, en},
        {nullptr, nullptr, {"fr:ja:en", nullptr, nullptr, "en_US.UTF-8"}, ja},
        {nullptr, nullptr, {"fr_FR:de", nullptr, nullptr, "ja_JP.UTF-8"}, ja},
        {nullptr, nullptr, {"fr", nullptr, nullptr, "C"}, en},
        {nullptr, nullptr, {"fr", nullptr, nullptr, nullptr}, en},
        {nullptr, nullptr, {"::en_US", nullptr, nullptr, nullptr}, en},
        {nullptr, nullptr, {"C", nullptr, nullptr, nullptr}, ja},
        // The saved setting comes before the environment, the command line before both.
        {nullptr, "en", {nullptr, nullptr, nullptr, "ja_JP.UTF-8"}, en},
        {nullptr, "ja", {"en", nullptr, nullptr, "en_US.UTF-8"}, ja},
        {"ja", "en", {"en", "en_US.UTF-8", nullptr, "en_US.UTF-8"}, ja},
        {"en", nullptr, {nullptr, nullptr, nullptr, nullptr}, en},
        {nullptr, "xx", {nullptr, nullptr, nullptr, "en_US.UTF-8"}, en},  // a setting of no language is none
    };
    for (const Case& c : cases) {
        const LanguageEnvironment& e = c.environment;
        SCOPED_TRACE(testing::Message() << "option " << (c.option ? c.option : "-") << ", saved "
                                        << (c.saved ? c.saved : "-") << ", LANGUAGE " << (e.language ? e.language : "-")
                                        << ", LC_ALL " << (e.lcAll ? e.lcAll : "-") << ", LC_MESSAGES "
                                        << (e.lcMessages ? e.lcMessages : "-") << ", LANG " << (e.lang ? e.lang : "-"));
        EXPECT_EQ(ChooseLanguage(c.option, c.saved, c.environment), c.expected);
    }
}

TEST(Language, CodesNameTheRowsOfTheTexts) {
    ASSERT_GE(kLanguageCount, 2);
    EXPECT_EQ(FindLanguage("ja"), static_cast<int>(Language::Japanese));
    EXPECT_EQ(FindLanguage("en"), static_cast<int>(Language::English));
    for (const char* code : {"", "EN", "en_US", "j", "xx"}) EXPECT_EQ(FindLanguage(code), -1) << code;
    EXPECT_EQ(FindLanguage(nullptr), -1);
}

}  // namespace
