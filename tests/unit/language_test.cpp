// language_test.cpp -- the choice of the language: command line, saved setting, the player's environment
#include <gtest/gtest.h>

#include "app/language.h"
#include "game/texts.h"

namespace {

// The row of the texts of a language the game has.
Language Lang(const char* code) {
    EXPECT_GE(FindLanguage(code), 0) << code;
    return static_cast<Language>(FindLanguage(code));
}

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
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "it_IT.UTF-8"}, en},
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "nl_NL@euro"}, en},
        // Every region reads its language's one catalogue, but for traditional Chinese.
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "fr_FR.UTF-8"}, Lang("fr")},
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "de_DE@euro"}, Lang("de")},
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "pt_PT.UTF-8"}, Lang("pt")},
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "pt_BR.UTF-8"}, Lang("pt")},
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "es_MX.UTF-8"}, Lang("es")},
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "zh_CN.UTF-8"}, Lang("zh")},
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "zh_SG.UTF-8"}, Lang("zh")},
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "zh_TW.UTF-8"}, en},
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "zh_HK.UTF-8"}, en},
        {nullptr, nullptr, {"zh_TW:zh_CN", nullptr, nullptr, "C"}, Lang("zh")},
        {nullptr, nullptr, {"zh-Hant", nullptr, nullptr, nullptr}, en},
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "ko_KR.UTF-8"}, Lang("ko")},
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "ru_RU.UTF-8"}, Lang("ru")},
        {nullptr, nullptr, {nullptr, nullptr, nullptr, "pl_PL.UTF-8"}, Lang("pl")},
        // LANGUAGE: the first language in it that the game has; one it lacks is passed over.
        {nullptr, nullptr, {"en", nullptr, nullptr, "ja_JP.UTF-8"}, en},
        {nullptr, nullptr, {"it:ja:en", nullptr, nullptr, "en_US.UTF-8"}, ja},
        {nullptr, nullptr, {"it_IT:nl", nullptr, nullptr, "ja_JP.UTF-8"}, ja},
        {nullptr, nullptr, {"it", nullptr, nullptr, "C"}, en},
        {nullptr, nullptr, {"it", nullptr, nullptr, nullptr}, en},
        {nullptr, nullptr, {"it:fr", nullptr, nullptr, nullptr}, Lang("fr")},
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
    for (const char* code : {"", "EN", "en_US", "pt_BR", "j", "xx"}) EXPECT_EQ(FindLanguage(code), -1) << code;
    // Each language once, by its two-letter code: a journal's code names one catalogue.
    for (int i = 0; i < kLanguageCount; ++i) EXPECT_EQ(FindLanguage(kLanguageCodes[i]), i) << kLanguageCodes[i];
    EXPECT_EQ(FindLanguage(nullptr), -1);
}

}  // namespace
