/*
 * Turns UTF-8 text with colour tags into textures and keeps them while they are in use. Get
 * chooses a size that fits and GetAt looks the block up; on a miss Layout breaks the text into
 * lines, draws them with SDL_ttf and bakes in a shadow, and GetAt uploads the result. EndFrame
 * then drops the blocks that were not asked for since its last call. Callers give sizes in the
 * game's units, which DrawSize converts to output pixels. There is one font object, resized on
 * demand, so Font must be called again before working at another size.
 */
#include "engine/sdl/TextRenderer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <limits>

#include <algorithm>
#include <cmath>

namespace engine::sdl {

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the length; 0 marks a byte that cannot start a
        // character. Such a byte, or a character cut off by the end, costs one replacement mark
        // and one byte, so decoding picks up again at the next byte.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {  // broken byte: shown as a replacement mark
            out += U'\uFFFD';
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the first byte, and each further byte adds six. E4 B8
        // AD: 4, then 0x138, then 0x4E2D.
        char32_t c = len == 1 ? b : b & (0x7F >> len);
        for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += c;
        i += len;
    }
    return out;
}

std::string EncodeUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        // The value picks one to four bytes: U+00E9 is below 0x800 and becomes C3 A9.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::vector<TextRun> ParseMarkup(const std::string& utf8, Color base, bool rich) {
    std::vector<TextRun> runs;
    std::vector<Color> stack{base};
    auto append = [&](const std::string& piece) {
        if (piece.empty()) return;
        // Neighbouring pieces of one colour join into one run, so a tag that changes nothing does
        // not split the text.
        if (runs.empty() || !(runs.back().color == stack.back()))
            runs.push_back({{}, stack.back()});
        runs.back().chars += DecodeUtf8(piece);
    };
    // Bytes are gathered up to the next tag and decoded together. Tags are plain ASCII, so cutting
    // at one does not split a multi-byte character.
    std::string pending;
    for (std::size_t i = 0; i < utf8.size();) {
        if (rich && utf8.compare(i, 8, "<color=#") == 0) {
            const auto end = utf8.find('>', i);
            if (end != std::string::npos) {
                // Skips the seven characters of "<color=" and keeps the '#': "<color=#FF0000>"
                // gives "#FF0000". A tag without a closing '>' falls through and is shown as text.
                const std::string hex = utf8.substr(i + 7, end - i - 7);
                append(pending);
                pending.clear();
                Color c = Color::FromHex(hex.c_str());
                // A translucent base fades tagged text as well: alpha 128 under a base of 128
                // gives 64.
                c.a = base.a == 255 ? c.a : static_cast<unsigned char>(c.a * base.a / 255);
                stack.push_back(c);
                i = end + 1;
                continue;
            }
        }
        if (rich && utf8.compare(i, 8, "</color>") == 0) {
            append(pending);
            pending.clear();
            // The base colour stays at the bottom, so a stray closing tag does no harm and
            // stack.back() is valid throughout.
            if (stack.size() > 1) stack.pop_back();
            i += 8;
            continue;
        }
        pending += utf8[i++];
    }
    append(pending);
    return runs;
}

namespace {

// Closing punctuation never starts a line.
bool NoLineStart(char32_t c) {
    static const std::u32string kClosers = U"，。、；：！？）》」』】,.;:!?)%";
    return kClosers.find(c) != std::u32string::npos;
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

// advance holds the width at the game's size while lines are broken; Layout then overwrites it
// when the output's size differs.
struct Glyph {
    char32_t c;
    Color color;
    int advance;
};

}  // namespace

TextRenderer::TextRenderer(std::string fontPath, int face)
    : path_(std::move(fontPath)), face_(face) {
    if (!TTF_WasInit()) TTF_Init();
}

TextRenderer::~TextRenderer() {
    // Textures go first, while their renderer must still exist. The font is closed here in the
    // body, before the members, and with them the mapping it reads from, are destroyed.
    for (auto& [key, e] : blocks_) SDL_DestroyTexture(e.block.texture);
    if (font_) TTF_CloseFont(font_);
}

TextRenderer::Mapped::Mapped(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // An empty file cannot be mapped, and SDL_RWFromConstMem takes its size as an int, hence both
    // bounds. The mapping stays valid after the descriptor is closed.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        st.st_size <= std::numeric_limits<int>::max()) {
        void* p =
            ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            data = p;
            size = static_cast<std::size_t>(st.st_size);
        }
    }
    ::close(fd);
}

TextRenderer::Mapped::~Mapped() {
    if (data) ::munmap(data, size);
}

bool TextRenderer::Ok(std::string& error) {
    if (Font(24)) return true;
    error =
        "cannot open font " + path_ + " (face " + std::to_string(face_) + "): " + TTF_GetError();
    return false;
}

void TextRenderer::Warm() {
    // Opens the font, draws once and builds the shadow table, so that the first real block does
    // not pay for them. It makes surfaces only and needs no renderer.
    TTF_Font* font = Font(24);
    if (!font) return;
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, "除妖挂机", SDL_Color{255, 255, 255, 255}))
        SDL_FreeSurface(s);
    ShadowShades();
}

TTF_Font* TextRenderer::Font(int size) {
    // One face, resized as asked: opening the collection costs milliseconds per size.
    size = std::clamp(size, 6, 480);  // up to the largest text on a dense display
    if (!font_ && !triedOpen_) {
        // The open is tried once; after a failure each later call returns null without touching
        // the file again.
        triedOpen_ = true;
        file_ = std::make_unique<Mapped>(path_);
        SDL_RWops* rw =
            file_->data ? SDL_RWFromConstMem(file_->data, static_cast<int>(file_->size)) : nullptr;
        // Closing the font frees rw; without a mapping the file is read as before.
        font_ = rw ? TTF_OpenFontIndexRW(rw, 1, size, face_)
                   : TTF_OpenFontIndex(path_.c_str(), size, face_);
        if (font_) TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
        size_ = size;
    }
    // size_ follows only when the resize succeeds, so a failed one is tried again at the next
    // call.
    if (font_ && size != size_ && TTF_SetFontSize(font_, size) == 0) size_ = size;
    return font_;
}

int TextRenderer::Advance(TTF_Font* font, int size, char32_t c) {
    // Size in the upper 32 bits, character in the lower. The font must already be set to this
    // size, since the metrics come from it as it stands.
    const std::uint64_t key = (static_cast<std::uint64_t>(size) << 32) | c;
    if (auto it = advances_.find(key); it != advances_.end()) return it->second;
    int minx, maxx, miny, maxy, adv = 0;
    // A glyph without metrics counts as zero wide, and that is remembered too.
    if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
    advances_[key] = adv;
    return adv;
}

std::vector<char32_t> TextRenderer::MissingGlyphs(const std::string& utf8) {
    std::vector<char32_t> missing;
    TTF_Font* f = Font(24);
    if (!f) return missing;
    // Parsed as rich text, so the letters of colour tags are not checked. Each missing character
    // is listed once, in order of appearance.
    for (const auto& run : ParseMarkup(utf8, {}, true))
        for (char32_t c : run.chars)
            if (c != U'\n' && !TTF_GlyphIsProvided32(f, c) &&
                std::find(missing.begin(), missing.end(), c) == missing.end())
                missing.push_back(c);
    return missing;
}

namespace {
// The drop shadow is the text blended in black at alpha 150 over a clear surface: what SDL's
// blend gives there depends on each pixel's alpha alone, so it is asked once for every alpha
// and looked up (SDL's modulated blend costs more than the rest of a text block's making).
std::array<Uint32, 256> MakeShadowShades() {
    std::array<Uint32, 256> shade{};
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (from && to) {
        auto* px = static_cast<Uint32*>(from->pixels);
        // Pixel a is white with alpha a; the colour mod of 0 turns it black and the alpha mod
        // scales it, so the opaque one ends near alpha 150.
        for (Uint32 a = 0; a < 256; ++a) px[a] = a << 24 | 0xFFFFFF;
        SDL_FillRect(to, nullptr, 0);
        SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(from, 0, 0, 0);
        SDL_SetSurfaceAlphaMod(from, 150);
        // If a surface or the blit fails, the table stays all zero and text is drawn without a
        // shadow.
        if (SDL_BlitSurface(from, nullptr, to, nullptr) == 0)
            std::copy_n(static_cast<const Uint32*>(to->pixels), 256, shade.begin());
    }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return shade;
}
}  // namespace

const std::array<Uint32, 256>& TextRenderer::ShadowShades() {
    if (!shades_) shades_ = std::make_unique<std::array<Uint32, 256>>(MakeShadowShades());
    return *shades_;
}

// The caller owns the returned surface. Null means no font, no glyph with any width, or a surface
// that could not be made.
SDL_Surface* TextRenderer::Layout(const std::string& text, int size, Color color, int width,
                                  int align, bool rich) {
    TTF_Font* font = Font(size);
    if (!font) return nullptr;
    // Break into lines of glyphs: at '\n', and where the next glyph would pass the width
    // (at the last space when there is one, so words stay whole).
    std::vector<std::vector<Glyph>> lines(1);
    for (const auto& run : ParseMarkup(text, color, rich)) {
        for (char32_t c : run.chars) {
            if (c == U'\n') {
                lines.emplace_back();
                continue;
            }
            const int adv = Advance(font, size, c);
            auto& line = lines.back();
            int w = 0;
            for (const auto& g : line) w += g.advance;
            // A line takes at least one glyph, so one wider than the whole width still finds a
            // place. Closing marks and spaces stay on the line even past the width, so a block can
            // come out wider than asked.
            if (width > 0 && !line.empty() && w + adv > width && !NoLineStart(c) && !IsSpace(c)) {
                std::vector<Glyph> carry;
                auto sp = std::find_if(line.rbegin(), line.rend(),
                                       [](const Glyph& g) { return IsSpace(g.c); });
                if (sp != line.rend() && c < 0x2E80) {  // a Latin word moves down whole
                    // base() of the reverse iterator points just behind the space, so cut - 1 is
                    // the space itself, which is dropped. When "ab cd" overflows at the next
                    // letter, "ab" stays and "cd" moves down.
                    auto cut = sp.base();
                    carry.assign(cut, line.end());
                    line.erase(cut - 1, line.end());
                }
                lines.push_back(std::move(carry));
            }
            // Taken afresh from lines: the push_back above may have moved the vector's storage,
            // which leaves the reference line dangling.
            lines.back().push_back({c, run.color, adv});
        }
    }
    int maxW = 0;
    std::vector<int> widths;
    for (const auto& line : lines) {
        int w = 0;
        for (const auto& g : line) w += g.advance;
        widths.push_back(w);
        maxW = std::max(maxW, w);
    }
    if (maxW == 0) return nullptr;
    // Broken into lines at the game's size; drawn at the output's.
    const int drawSize = DrawSize(size);
    // Breaking happened at the game's size, so the lines stay the same at each density; here just
    // the widths are measured again.
    if (drawSize != size) {
        font = Font(drawSize);
        maxW = 0;
        for (std::size_t li = 0; li < lines.size(); ++li) {
            int w = 0;
            // The assignment inside the sum replaces each glyph's advance with the one at the
            // drawn size.
            for (auto& g : lines[li]) w += g.advance = Advance(font, drawSize, g.c);
            widths[li] = w;
            maxW = std::max(maxW, w);
        }
    }
    const int skip = TTF_FontLineSkip(font);
    const int h = skip * static_cast<int>(lines.size());
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, maxW + 2, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        // 0 is left, 2 is right, anything else is centred.
        int x = align == 0 ? 0 : align == 2 ? maxW - widths[li] : (maxW - widths[li]) / 2;
        for (std::size_t i = 0; i < line.size();) {
            std::size_t j = i;
            std::u32string chars;
            while (j < line.size() && line[j].color == line[i].color) chars += line[j++].c;
            const Color c = line[i].color;
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, EncodeUtf8(chars).c_str(),
                                                    SDL_Color{c.r, c.g, c.b, c.a});
            int runW = 0;
            // The next run starts after the summed advances, not after s->w, so positions agree
            // with the measured widths; a run that failed to draw leaves a gap of its own width.
            for (std::size_t k = i; k < j; ++k) runW += line[k].advance;
            if (s) {
                // Runs sit side by side: copy, do not blend onto the transparent block.
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
                SDL_Rect dst{x, static_cast<int>(li) * skip, s->w, s->h};
                SDL_BlitSurface(s, nullptr, out, &dst);
                SDL_FreeSurface(s);
            }
            x += runW;
            i = j;
        }
    }
    // A soft drop shadow baked in, so the block reads over the battle at one copy a frame.
    const int dx = std::max(1, drawSize / size), dy = std::max(2, drawSize * 2 / size);
    // The offset grows with the density: size 24 drawn at 24 gives 1 across and 2 down, drawn at
    // 48 it gives 2 and 4. The surface is larger by that much, so the shifted shadow stays inside
    // it.
    SDL_Surface* shadowed =
        SDL_CreateRGBSurfaceWithFormat(0, out->w + dx, out->h + dy, 32, SDL_PIXELFORMAT_ARGB8888);
    // Without memory for the shadow the plain text is still returned.
    if (!shadowed) return out;
    SDL_FillRect(shadowed, nullptr, 0);
    // The shadow, each pixel from the glyphs' alpha there; then the glyphs blended over it.
    const std::array<Uint32, 256>& shade = ShadowShades();
    // Rows are found through pitch, which may exceed the width in bytes. The shadow can be written
    // directly because the surface is still clear; the glyphs must be blended afterwards to lie on
    // top.
    for (int y = 0; y < out->h; ++y) {
        const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(out->pixels) +
                                                           y * out->pitch);
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(shadowed->pixels) +
                                             (y + dy) * shadowed->pitch) +
                   dx;
        for (int x = 0; x < out->w; ++x) to[x] = shade[from[x] >> 24];
    }
    SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_BLEND);
    SDL_Rect at{0, 0, out->w, out->h};
    SDL_BlitSurface(out, nullptr, shadowed, &at);
    SDL_FreeSurface(out);
    return shadowed;
}

int TextRenderer::DrawSize(int size) const {
    return density_ == 1 ? size : std::max(1, static_cast<int>(std::lround(size * density_)));
}

bool TextRenderer::SetDensity(float density) {
    // Returns true only when the clamped value differs from the current one.
    density = std::clamp(density, 0.25f, 4.f);
    if (density == density_) return false;
    density_ = density;  // blocks drawn at the other density go when no longer asked for
    return true;
}

bool TextRenderer::SetScale(int percent) {
    percent = std::clamp(percent, 100, 150);
    if (percent == scale_) return false;
    scale_ = percent;
    // The sizes chosen so far depended on the old scale. Finished blocks can stay, since their key
    // holds the size they were made for.
    fitted_.clear();
    return true;
}

TextRenderer::Block TextRenderer::Get(SDL_Renderer* renderer, const std::string& text, int size,
                                      Color color, int width, int align, bool rich, int fitHeight) {
    if (scale_ == 100 || fitHeight <= 0 || width <= 0 || text.empty())
        return GetAt(renderer, text, size, color, width, align, rich);
    // Colour and alignment are left out of the key, since neither changes whether the text fits.
    std::string key = std::to_string(size) + ":" + std::to_string(width) + ":" +
                      std::to_string(fitHeight) + ":" + static_cast<char>(rich) + text;
    if (auto it = fitted_.find(key); it != fitted_.end())
        return GetAt(renderer, text, it->second, color, width, align, rich);
    // From the largest size down, a few steps: the first whose block fits.
    const int big = size * scale_ / 100;
    // Rounded up, so at most four sizes are tried: 20 at 150 percent has big = 30 and step = 3 and
    // tries 30, 27, 24 and 21. If none fits, the plain size is used, whether it fits or not.
    const int step = std::max(1, (big - size + 3) / 4);
    int chosen = size;
    for (int s = big; s > size; s -= step) {
        // Each size tried is a fully made block that enters the cache; the rejected ones are
        // dropped at the second EndFrame if nothing asks for them again.
        const Block b = GetAt(renderer, text, s, color, width, align, rich);
        if (b.h <= fitHeight && b.w <= width) {
            chosen = s;
            break;
        }
    }
    fitted_.emplace(std::move(key), chosen);
    return GetAt(renderer, text, chosen, color, width, align, rich);
}

TextRenderer::Block TextRenderer::GetAt(SDL_Renderer* renderer, const std::string& text, int size,
                                        Color color, int width, int align, bool rich) {
    if (text.empty()) return {};
    if (owner_ != renderer) {  // textures belong to one renderer
        for (auto& [key, e] : blocks_) SDL_DestroyTexture(e.block.texture);
        blocks_.clear();
        owner_ = renderer;
    }
    std::string key;
    key.reserve(text.size() + 24);
    key.append(reinterpret_cast<const char*>(&color), sizeof color);
    key += static_cast<char>(align);
    key += static_cast<char>(rich);
    // Both sizes are in the key, so a change of density makes a new picture instead of reusing a
    // blurred one. The text comes last, after the fields, so its content cannot be mistaken for
    // them.
    key.append(std::to_string(size)).append(":").append(std::to_string(DrawSize(size)));
    key.append(":").append(std::to_string(width)).append(":");
    key += text;
    if (auto it = blocks_.find(key); it != blocks_.end()) {
        it->second.used = true;
        return it->second.block;
    }
    ++renders_;
    Block b;
    // When nothing can be laid out, the empty block is cached as well, so the work is not repeated
    // while the text keeps being asked for.
    if (SDL_Surface* s = Layout(text, size, color, width, align, rich)) {
        b.texture = SDL_CreateTextureFromSurface(renderer, s);
        b.pw = s->w;
        b.ph = s->h;
        // pw and ph are pixels of the texture, w and h the game's units: 96 pixels at density 2
        // are 48.
        b.w = static_cast<int>(std::lround(s->w / density_));
        b.h = static_cast<int>(std::lround(s->h / density_));
        SDL_FreeSurface(s);
        if (b.texture) SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_BLEND);
    }
    blocks_.emplace(std::move(key), Entry{b, true});
    return b;
}

// Meant to run once a frame, after drawing. A block survives if it was asked for since the last
// call; otherwise its texture is destroyed, so a Block copied from Get must not be kept across
// frames.
void TextRenderer::EndFrame() {
    for (auto it = blocks_.begin(); it != blocks_.end();) {
        if (it->second.used) {
            it->second.used = false;
            ++it;
        } else {
            SDL_DestroyTexture(it->second.block.texture);
            it = blocks_.erase(it);
        }
    }
}

}  // namespace engine::sdl
