#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"

namespace engine::sdl {

// One run of text in one colour, as the markup splits it.
struct TextRun {
    std::u32string chars;
    Color color;
};

// Splits <color=#RRGGBB>…</color> markup (nested tags restore the outer colour) into runs;
// '\n' stays in the text. Without rich text the markup is shown as written.
std::vector<TextRun> ParseMarkup(const std::string& utf8, Color base, bool rich);
std::u32string DecodeUtf8(const std::string& utf8);
std::string EncodeUtf8(const std::u32string& text);

// Text through SDL2_ttf with one font face at any pixel size. A laid-out block becomes a
// texture that is kept while it is drawn, so unchanged texts cost one copy per frame.
class TextRenderer {
  public:
    TextRenderer(std::string fontPath, int face);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // False (with why) when the font file cannot be opened.
    bool Ok(std::string& error);
    // Shapes and rasterises a line once, unseen: the font's first use (its tables read, the
    // hinter's measures of the script made) is paid here, ahead, not by the first text shown.
    void Warm();
    // Code points of text (markup taken out) that the font has no glyph for.
    std::vector<char32_t> MissingGlyphs(const std::string& utf8);

    struct Block {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;    // in game pixels
        int pw = 0, ph = 0;  // the texture's own, in output pixels
    };
    // The block for the text wrapped within width (0: no wrapping), lines aligned 0 left,
    // 1 centre, 2 right. Empty block for empty text.
    // With a text scale above 100 % and fitHeight > 0, the text is drawn larger, as large as
    // the scale allows while the wrapped block still fits width × fitHeight (never clipped).
    Block Get(SDL_Renderer* renderer, const std::string& text, int size, Color color, int width,
              int align, bool rich, int fitHeight = 0);
    // The player's text size, in percent (100 to 150); true when it changed.
    bool SetScale(int percent);
    // Output pixels per game pixel: text is laid out (its lines broken) at the game's size
    // and rasterised at this many times it, so it stays sharp on a dense display. True when
    // it changed.
    bool SetDensity(float density);
    // Drops blocks not asked for since the last call; call once per frame.
    void EndFrame();
    std::size_t cachedBlocks() const { return blocks_.size(); }
    std::size_t renders() const { return renders_; }

  private:
    TTF_Font* Font(int size);
    Block GetAt(SDL_Renderer* renderer, const std::string& text, int size, Color color, int width,
                int align, bool rich);
    int Advance(TTF_Font* font, int size, char32_t c);
    SDL_Surface* Layout(const std::string& text, int size, Color color, int width, int align,
                        bool rich);
    int DrawSize(int size) const;

    struct Entry {
        Block block;
        bool used = true;
    };
    // The font file mapped into memory: FreeType reads its tables and glyphs from there, not
    // through a seek and a read each (over a thousand system calls by the first frame).
    struct Mapped {
        void* data = nullptr;
        std::size_t size = 0;
        Mapped() = default;
        explicit Mapped(const std::string& path);
        Mapped(const Mapped&) = delete;
        Mapped& operator=(const Mapped&) = delete;
        ~Mapped();
    };
    std::string path_;
    int face_;
    std::unique_ptr<Mapped> file_;  // outlives font_, which reads from it
    TTF_Font* font_ = nullptr;
    bool triedOpen_ = false;
    int size_ = 0;
    std::unordered_map<std::uint64_t, int> advances_;  // (size << 32 | code point) -> advance
    std::unordered_map<std::string, Entry> blocks_;
    SDL_Renderer* owner_ = nullptr;
    std::size_t renders_ = 0;
    int scale_ = 100;
    float density_ = 1;
    std::unordered_map<std::string, int> fitted_;  // the size chosen for a scaled text
    // The drop shadow's pixel for each alpha of the text over it, as SDL's blend makes it.
    const std::array<Uint32, 256>& ShadowShades();
    std::unique_ptr<std::array<Uint32, 256>> shades_;
};

}  // namespace engine::sdl
