/*
 * Checks how a text becomes pixels: markup is split into coloured runs, UTF-8 is decoded, glyphs
 * are looked up in the font, and lines are wrapped and rasterised into cached blocks with a drop
 * shadow. The layout tests take the text renderer from a Painter and hand it a software SDL
 * renderer, so the sizes and pixels they check come from real rasterising. The glyph test gathers
 * its texts from the source tree under IDLERPG_SOURCE_DIR, which must be there when the tests run.
 * The shadow test builds the block it expects with plain SDL and SDL_ttf calls, so no reference
 * picture is stored.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/sdl/Painter.h"
#include "engine/sdl/TextRenderer.h"

namespace {

using engine::Color;
using engine::sdl::DecodeUtf8;
using engine::sdl::EncodeUtf8;
using engine::sdl::ParseMarkup;
using engine::sdl::TextRenderer;
namespace fs = std::filesystem;

TEST(TextMarkup, SplitsRunsByColour) {
    const Color white{255, 255, 255, 255}, green{0, 255, 0, 255}, red{255, 0, 0, 255};
    struct Case {
        std::string text;
        // When false, tags are ordinary characters and the whole text is one run in the base
        // colour.
        bool rich;
        std::vector<std::pair<std::u32string, Color>> runs;
    } cases[] = {
        {"提示", true, {{U"提示", white}}},
        {"第<color=#00FF00>3章</color>", true, {{U"第", white}, {U"3章", green}}},
        {"<color=#FF0000>红<color=#00FF00>绿</color>红</color>白",
         true,
         {{U"红", red}, {U"绿", green}, {U"红", red}, {U"白", white}}},
        // An unclosed tag colours the rest; a stray closing tag is dropped.
        {"a<color=#FF0000>b", true, {{U"a", white}, {U"b", red}}},
        {"a</color>b", true, {{U"ab", white}}},
        {"<color=#00FF00>x</color>", false, {{U"<color=#00FF00>x</color>", white}}},
        {"一\n二", true, {{U"一\n二", white}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto runs = ParseMarkup(c.text, white, c.rich);
        // Stops the case on a mismatch, because the loop indexes both lists by the same i. The
        // count also checks merging: the text on both sides of a dropped closing tag must come
        // back as one run, not two.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].chars, c.runs[i].first);
            EXPECT_EQ(runs[i].color, c.runs[i].second);
        }
    }
}

TEST(TextMarkup, Utf8RoundTripsAndMarksBrokenBytes) {
    const std::string s = "战力 +1万 \xF0\x9F\x8E\xB2";
    EXPECT_EQ(EncodeUtf8(DecodeUtf8(s)), s);
    // E6 opens a three-byte sequence but only one continuation byte follows. Each of the two
    // leftover bytes becomes its own U+FFFD, so the result has three characters.
    EXPECT_EQ(DecodeUtf8("a\xE6\x88"), U"a\uFFFD\uFFFD");
}

// Every text a layout holds, and every string literal with non-ASCII characters in the game's
// sources: the texts the player can see.
std::vector<std::string> GameTexts() {
    std::vector<std::string> texts;
    const fs::path root(IDLERPG_SOURCE_DIR);
    // A std::function rather than a plain lambda, so that the body can call itself by name.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            for (const auto& [k, v] : j.items()) {
                if ((k == "text" || k == "placeholder") && v.is_string()) texts.push_back(v);
                walk(v);
            }
        } else if (j.is_array()) {
            for (const auto& v : j) walk(v);
        }
    };
    // Reads only the top level of the folder, and throws if the folder is missing, unlike the
    // source folders below, which are skipped.
    for (const auto& f : fs::directory_iterator(root / "assets/layouts"))
        if (f.path().extension() == ".json") walk(nlohmann::json::parse(std::ifstream(f.path())));
    for (const char* dir :
         {"core", "model", "battle", "growth", "activities", "hud", "services", "sdk"}) {
        if (!fs::exists(root / dir)) continue;
        for (const auto& f : fs::recursive_directory_iterator(root / dir)) {
            if (f.path().extension() != ".cpp" && f.path().extension() != ".h") continue;
            std::stringstream ss;
            // The temporary stream lives until the end of this statement, long enough for its
            // buffer to be copied.
            ss << std::ifstream(f.path()).rdbuf();
            const std::string src = ss.str();
            // Takes the text between quotes without parsing C++. An escape advances j by two, so
            // an escaped quote does not end the literal, and a line end stops an unpaired quote
            // from running on. For "ab" at i = 0, j stops at 3, two characters are taken and the
            // search resumes at 4. Escapes stay as written in the source.
            for (std::size_t i = src.find('"'); i != std::string::npos; i = src.find('"', i)) {
                std::size_t j = i + 1;
                while (j < src.size() && src[j] != '"' && src[j] != '\n')
                    j += src[j] == '\\' ? 2 : 1;
                const std::string lit = src.substr(i + 1, j - i - 1);
                // In UTF-8 every byte of a non-ASCII character has the top bit set, so one such
                // byte is enough.
                if (std::any_of(lit.begin(), lit.end(), [](char c) { return c & 0x80; }))
                    texts.push_back(lit);
                i = j + 1;
            }
        }
    }
    return texts;
}

TEST(TextFont, EveryGameTextHasItsGlyphs) {
    TextRenderer text(engine::sdl::kDefaultFontPath, engine::sdl::kDefaultFontFace);
    std::string error;
    ASSERT_TRUE(text.Ok(error)) << error;
    const auto texts = GameTexts();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_GT(texts.size(), 5u);
    for (const auto& t : texts) {
        const auto missing = text.MissingGlyphs(t);
        std::string shown;
        for (char32_t c : missing) shown += EncodeUtf8(std::u32string(1, c)) + " ";
        EXPECT_TRUE(missing.empty()) << "no glyph for " << shown << "in: " << t;
    }
    // The check does find a missing glyph.
    EXPECT_EQ(text.MissingGlyphs("a\U000F0000").size(), 1u);
}

TEST(TextFont, BadFontPathIsReported) {
    // Construction goes through even with a bad path; the failure shows in Ok, which names the
    // path in its error.
    TextRenderer text("/nonexistent/font.ttc", 2);
    std::string error;
    EXPECT_FALSE(text.Ok(error));
    EXPECT_NE(error.find("/nonexistent/font.ttc"), std::string::npos);
}

TEST(TextLayout, WrapsWithinWidthBreaksLinesAndCaches) {
    std::string error;
    auto painter = engine::sdl::Painter::Create({}, error);
    ASSERT_TRUE(painter) << error;
    // Draws into the painter's surface without owning it, so it is destroyed before the painter
    // goes out of scope.
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(painter->surface());
    TextRenderer& text = painter->text();
    const Color white{255, 255, 255, 255};
    const std::string longText = "英雄会自动寻找并攻击妖怪，击杀妖怪可获得经验和金币。";
    const auto one = text.Get(r, "英雄", 28, white, 400, 1, true);
    const auto wrapped = text.Get(r, longText, 28, white, 300, 0, true);
    const auto twoLines = text.Get(r, "英雄\n英雄", 28, white, 400, 1, true);
    ASSERT_TRUE(one.texture && wrapped.texture && twoLines.texture);
    // Blocks carry their drop shadow: 1 pixel wider, 2 taller.
    const int line = one.h - 2;
    // The limit of 300, plus 2 pixels of slack in the block and 1 for the shadow.
    EXPECT_LE(wrapped.w, 303);
    // 26 full-width characters of about 28 pixels need some 728 pixels, which is more than two
    // lines of 300.
    EXPECT_GE(wrapped.h - 2, 3 * line);
    EXPECT_EQ(twoLines.h - 2, 2 * line);
    // A Latin word is not split across lines.
    const auto words = text.Get(r, "hello wonderful world", 28, white, 150, 0, true);
    EXPECT_LE(words.w, 153);

    // Unchanged texts are not laid out again; unused ones are dropped after a frame.
    const std::size_t renders = text.renders();
    text.EndFrame();
    text.Get(r, "英雄", 28, white, 400, 1, true);
    EXPECT_EQ(text.renders(), renders);
    const std::size_t before = text.cachedBlocks();
    // The first call ends a frame that used one block, the second a frame that used none, so the
    // blocks from the earlier frame must be gone.
    text.EndFrame();
    text.EndFrame();
    EXPECT_LT(text.cachedBlocks(), before);
    // An empty text gives a null texture, so users of a block have to check for it.
    EXPECT_TRUE(text.Get(r, "", 28, white, 400, 1, true).texture == nullptr);
    SDL_DestroyRenderer(r);
}

// On a dense display a block is rasterised at the output's size but laid out as at the game's:
// the same lines and about the same size in game pixels, its texture that many times larger.
TEST(TextLayout, DenseBlocksKeepTheirLinesAndGrowTheirPixels) {
    std::string error;
    auto painter = engine::sdl::Painter::Create({}, error);
    ASSERT_TRUE(painter) << error;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(painter->surface());
    TextRenderer& text = painter->text();
    const Color white{255, 255, 255, 255};
    const std::string longText = "英雄会自动寻找并攻击妖怪，击杀妖怪可获得经验和金币。hello world";
    const auto plain = text.Get(r, longText, 24, white, 300, 0, true);
    ASSERT_TRUE(plain.texture);
    EXPECT_EQ(plain.pw, plain.w);
    for (const float density : {0.75f, 1.5f, 2.f, 3.f}) {
        SCOPED_TRACE(density);
        // True means the density changed; each value in the list differs from the one before it.
        EXPECT_TRUE(text.SetDensity(density));
        const auto dense = text.Get(r, longText, 24, white, 300, 0, true);
        ASSERT_TRUE(dense.texture);
        // A line more or less would change the height by a third.
        EXPECT_NEAR(dense.h, plain.h, plain.h * 0.1) << "other line breaks";
        EXPECT_NEAR(dense.w, plain.w, plain.w * 0.06);
        // w and h are in game pixels, pw and ph in texture pixels: at density 1.5 a block 300 wide
        // has a texture about 450 wide.
        EXPECT_NEAR(dense.pw, dense.w * density, 1);
        EXPECT_NEAR(dense.ph, dense.h * density, 1);
    }
    EXPECT_TRUE(text.SetDensity(1));
    EXPECT_FALSE(text.SetDensity(1));
    // A block rasterised at density 3 must not be handed out again once the density is back at
    // one.
    EXPECT_EQ(text.Get(r, longText, 24, white, 300, 0, true).pw, plain.pw);
    SDL_DestroyRenderer(r);
}

}  // namespace

namespace {

// The drop shadow is the glyphs blended by SDL in black at alpha 150, one pixel right and two
// down, with the glyphs blended over it: the block, pixel for pixel, as SDL's blits make it.
TEST(TextLayout, DropShadowIsTheGlyphsBlendedInBlackBelowThem) {
    std::string error;
    auto painter = engine::sdl::Painter::Create({}, error);
    ASSERT_TRUE(painter) << error;
    // Its texture copied, not blended, onto a clear surface: the block's pixels exactly.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 400, 80, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    const std::string line = "英雄 Lv.12";
    const Color colour{250, 200, 90, 255};
    const auto block = painter->text().Get(r, line, 28, colour, 0, 0, false);
    ASSERT_TRUE(block.texture);

    TTF_Font* font =
        TTF_OpenFontIndex(engine::sdl::kDefaultFontPath, 28, engine::sdl::kDefaultFontFace);
    ASSERT_TRUE(font);
    // Hinting changes glyph edges, and the comparison allows no differing pixel, so this must
    // match the text renderer's setting.
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    int width = 0;
    // The block's width is the sum of the advances, not the width of the rendered glyph surface.
    for (char32_t c : DecodeUtf8(line)) {
        int minx, maxx, miny, maxy, advance = 0;
        TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance);
        width += advance;
    }
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, line.c_str(), {250, 200, 90, 255});
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width + 2, TTF_FontLineSkip(font), 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(out, nullptr, 0);
    // Copies colour and alpha unchanged; blending onto the clear surface would darken the
    // half-covered edge pixels.
    SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(glyphs, nullptr, out, nullptr);
    SDL_Surface* want =
        SDL_CreateRGBSurfaceWithFormat(0, out->w + 1, out->h + 2, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(want, nullptr, 0);
    SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_BLEND);
    // Multiplying by zero makes the glyphs black but keeps their alpha, which the next line scales
    // by 150/255: 255 becomes 150 and 51 becomes 30.
    SDL_SetSurfaceColorMod(out, 0, 0, 0);
    SDL_SetSurfaceAlphaMod(out, 150);
    SDL_Rect at{1, 2, out->w, out->h};
    SDL_BlitSurface(out, nullptr, want, &at);
    // The modulation stays on the surface, so without this reset the glyphs above the shadow would
    // also be black and faint.
    SDL_SetSurfaceColorMod(out, 255, 255, 255);
    SDL_SetSurfaceAlphaMod(out, 255);
    SDL_BlitSurface(out, nullptr, want, nullptr);

    ASSERT_EQ(block.pw, want->w);
    ASSERT_EQ(block.ph, want->h);
    SDL_SetTextureBlendMode(block.texture, SDL_BLENDMODE_NONE);
    const SDL_Rect to{0, 0, block.pw, block.ph};
    SDL_RenderCopy(r, block.texture, nullptr, &to);
    // SDL may queue render commands, so this must come before the target's pixels are read.
    SDL_RenderPresent(r);
    int wrong = 0, shadow = 0;
    for (int y = 0; y < want->h; ++y)
        for (int x = 0; x < want->w; ++x) {
            // The pitch is in bytes and a pixel takes four, so dividing by 4 gives the row length
            // in pixels.
            const Uint32 p = static_cast<const Uint32*>(want->pixels)[y * want->pitch / 4 + x];
            wrong += static_cast<const Uint32*>(target->pixels)[y * target->pitch / 4 + x] != p;
            // Counts pixels that are pure black and not fully transparent, which the coloured
            // glyphs do not cover.
            shadow += (p & 0xFFFFFF) == 0 && (p >> 24) > 0;
        }
    EXPECT_GT(shadow, 50);  // the shadow shows beside the glyphs
    EXPECT_EQ(wrong, 0);
    SDL_FreeSurface(want);
    SDL_FreeSurface(out);
    SDL_FreeSurface(glyphs);
    TTF_CloseFont(font);
    // The renderer draws into target, so it goes before that surface is freed.
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

}  // namespace
