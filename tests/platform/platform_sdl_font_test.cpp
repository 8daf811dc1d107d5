// platform_sdl_font_test.cpp -- the font found through fontconfig, and the atlas file at start-up
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/texts.h"
#include "platform/common/utf8.h"
#include "platform/platform.h"
#include "platform/sdl/platform_sdl_font.h"
#include "platform/sdl/platform_sdl_internal.h"
#include "platform/sdl/platform_sdl_test.h"

namespace {

namespace fs = std::filesystem;

// The process id keeps two runs at once out of each other's files. Each call creates the folder if
// it is missing, so it can be used again after a test has removed it.
fs::path FontTempDir() {
    const fs::path dir = fs::temp_directory_path() / ("haroka-font-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
}

// Points fontconfig at a configuration that knows only the given font folders.
class FontConfig {
public:
    // Writes the configuration and closes it before FONTCONFIG_FILE names it, so a search never
    // reads a half-written file. Each object writes the same path, so only one may be alive at a
    // time.
    explicit FontConfig(const std::string& dirs) {
        const fs::path file = FontTempDir() / "fonts.conf";
        FILE* f = std::fopen(file.c_str(), "w");
        std::fprintf(f, "<?xml version=\"1.0\"?>\n<fontconfig>%s<cachedir>%s</cachedir></fontconfig>\n", dirs.c_str(),
                     (FontTempDir() / "cache").c_str());
        std::fclose(f);
        const char* old = std::getenv("FONTCONFIG_FILE");
        hadOld_ = old != nullptr;
        // Copied, because the setenv below may invalidate the pointer getenv returned.
        if (hadOld_) old_ = old;
        setenv("FONTCONFIG_FILE", file.c_str(), 1);
    }
    // Puts the variable back as it was; one that was not set is removed, since an empty value is
    // not the same as none.
    ~FontConfig() {
        if (hadOld_) {
            setenv("FONTCONFIG_FILE", old_.c_str(), 1);
        } else {
            unsetenv("FONTCONFIG_FILE");
        }
    }

private:
    bool hadOld_ = false;
    std::string old_;
};

std::string Dir(const std::string& path) {
    return "<dir>" + path + "</dir>";
}

// The search on the machine's own configuration comes first: its three faces give the folders for
// the cases and the answers they are compared with.
TEST(Font, FoundThroughFontconfigOnlyWhenAJapaneseFaceIsInstalled) {
    FontSet installed = {};
    ASSERT_TRUE(FontFind(&installed)) << "the game's font (fonts-ipafont-gothic) is not installed";
    // Fatal, since faces[0] to faces[2] are read below.
    ASSERT_EQ(installed.count, 3)
        << "the Korean and Chinese face (fonts-wqy-zenhei) or Unifont (fonts-unifont) is not installed";
    const std::string japanese = fs::path(installed.faces[0].path).parent_path().string();
    const std::string hangulAndHan = fs::path(installed.faces[1].path).parent_path().string();
    const std::string halfWidth = fs::path(installed.faces[2].path).parent_path().string();
    const struct {
        const char* what;
        std::string dirs;
        int faces;  // 0: not found
    } cases[] = {
        {"no fonts at all", "", 0},
        {"fonts without Japanese", Dir("/usr/share/fonts/truetype/dejavu"), 0},
        {"the Japanese face alone", Dir("/usr/share/fonts/truetype/dejavu") + Dir(japanese), 1},
        {"the Japanese, Korean and Chinese faces", Dir(hangulAndHan) + Dir(japanese), 2},
        {"every face", Dir(hangulAndHan) + Dir(japanese) + Dir(halfWidth), 3},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so the environment is restored before the next case sets
        // its own.
        FontConfig config(c.dirs);
        FontSet font = {};
        EXPECT_EQ(FontFind(&font), c.faces > 0) << c.what;
        EXPECT_EQ(font.count, c.faces) << c.what;
        for (int i = 0; i < font.count; ++i) {
            // Compared by position: the cases list the Japanese folder after the Korean and
            // Chinese one, yet its face must still come first. Canonical paths make links to the
            // same file equal.
            EXPECT_EQ(fs::canonical(font.faces[i].path), fs::canonical(installed.faces[i].path)) << c.what;
            EXPECT_EQ(font.faces[i].index, installed.faces[i].index) << c.what;
        }
    }
}

TEST(Font, WithoutAFontTheTextIsLeftOutAndThePackageNamed) {
    {
        FontConfig config("");
        testing::internal::CaptureStderr();
        EXPECT_EQ(TextOpen(), -1);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("fonts-ipafont-gothic"), std::string::npos) << said;
        EXPECT_EQ(TextTestGlyphCount(), 0);
        FrameReset();
        EXPECT_EQ(GfxDrawText(0, 0, 0xFFFFFF, "%s", "AAAA"), 0);
        FrameCompose();
        // The top 20 rows, where text drawn at 0,0 would leave its ink; the frame was reset, so a
        // pixel other than 0 comes from the text.
        for (int i = 0; i < kScreenW * 20; ++i) ASSERT_EQ(FramePixels()[i], 0u);
    }
    TextClose();
}

TEST(Font, AStaleAtlasFileIsRenderedAgainAndRewritten) {
    const fs::path game = FontTempDir() / "game";
    // fopen creates no folders, so img has to be there before a file can be opened in it.
    fs::create_directories(game / "img");
    const fs::path previous = fs::current_path();
    // The atlas path is opened relative to the working directory, so the test's file stays apart
    // from the game's own.
    fs::current_path(game);
    FILE* f = std::fopen(kAtlasPath, "wb");
    std::fputs("an atlas from another font", f);
    std::fclose(f);
    ASSERT_EQ(TextOpen(), 0);
    EXPECT_EQ(TextTestAtlasRendered(), 1);
    const int glyphs = TextTestGlyphCount();
    EXPECT_GT(glyphs, 7000);
    // Opened again with no change to the fonts: the count of rendered atlases goes from 1 to 0,
    // while the number of glyphs stays the same.
    ASSERT_EQ(TextOpen(), 0);
    EXPECT_EQ(TextTestAtlasRendered(), 0) << "read from the file written the first time";
    EXPECT_EQ(TextTestGlyphCount(), glyphs);
    TextClose();
    // Leaves the folder before deleting it, or the process would be left in a directory that no
    // longer exists.
    fs::current_path(previous);
    fs::remove_all(FontTempDir());
}

// Every character of every language's texts has a glyph of the installed fonts: none is drawn
// as the box of a missing one. Fails naming the language, the text and the character.
TEST(Font, EveryCharacterOfEveryLanguageHasAGlyph) {
    FontSet fonts = {};
    ASSERT_TRUE(FontFind(&fonts));
    ASSERT_TRUE(FontBuildAtlas(fonts));
    for (int language = 0; language < kLanguageCount; ++language) {
        // Reads the struct as a plain array of pointers, which holds only while every member of
        // GameTexts is a const char*. A member of another type would be read as a text's address.
        const char* const* texts = reinterpret_cast<const char* const*>(&kGameTexts[language]);
        for (std::size_t i = 0; i < sizeof(GameTexts) / sizeof(const char*); ++i) {
            std::uint32_t codes[kTextBytes];
            const int n = Utf8Decode(texts[i], codes, kTextBytes);
            for (int c = 0; c < n; ++c) {
                if (codes[c] == '\n') continue;  // the message's line end, never drawn
                EXPECT_TRUE(AtlasHas(codes[c])) << kLanguageCodes[language] << " text " << i << " \"" << texts[i]
                                                << "\": U+" << std::hex << codes[c];
            }
        }
    }
    // The atlas is shared by the whole process, so the glyphs are not left for a later test.
    AtlasClear();
}

}  // namespace
