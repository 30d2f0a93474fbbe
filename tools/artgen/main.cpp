// idlerpg-artgen OUT_DIR: draws every registered picture into OUT_DIR/<path>.png (and the
// nine-slice border into OUT_DIR/<path>.border), and removes pictures no recipe makes any more.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <thread>

#include "tools/artgen/Registry.h"

namespace fs = std::filesystem;

namespace {

// Draws one entry and saves it; false means a message was printed and the run should end with a
// failure code. Several threads run this at once, each on its own entry.
bool Write(const fs::path& out, const artgen::Entry& entry) {
    artgen::Picture pic{artgen::Canvas(1, 1)};
    try {
        pic = entry.recipe();
    } catch (const std::exception& e) {  // a lettered picture without its face
        std::fprintf(stderr, "idlerpg-artgen: cannot draw %s: %s\n", entry.path.c_str(), e.what());
        return false;
    }
    // The surface made below points into px without copying it, so px has to outlive the surface.
    std::vector<unsigned> px = pic.canvas.Argb();
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(px.data(), pic.canvas.w(), pic.canvas.h(), 32,
                                           pic.canvas.w() * 4, SDL_PIXELFORMAT_ARGB8888);
    const fs::path png = out / (entry.path + ".png");
    fs::create_directories(png.parent_path());
    // A surface that could not be created skips the save and counts as a failure; freeing a null
    // surface does nothing.
    const bool ok = s && IMG_SavePNG(s, png.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) {
        std::fprintf(stderr, "idlerpg-artgen: cannot write %s: %s\n", png.c_str(), SDL_GetError());
        return false;
    }
    const fs::path border = out / (entry.path + ".border");
    // A picture that no longer has a border must lose its old file, and removing one that isn't
    // there is no error.
    if (pic.border > 0)
        std::ofstream(border) << pic.border << "\n";
    else
        fs::remove(border);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: idlerpg-artgen OUT_DIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    // Two recipes for one path would have two threads writing the same file, so stop before
    // drawing.
    if (const auto dup = artgen::Duplicates(); !dup.empty()) {
        for (const auto& d : dup)
            std::fprintf(stderr, "idlerpg-artgen: %s has two recipes\n", d.c_str());
        return 1;
    }
    const auto& all = artgen::All();
    // Pictures are independent: draw them on a few threads.
    std::vector<char> ok(all.size(), 0);
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one thread.
    const unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < n; ++t)
        workers.emplace_back([&, t] {
            // With n = 4, thread 1 takes entries 1, 5, 9 and so on, so no index is shared. The
            // flags are chars because vector<bool> packs its bits, and neighbouring writes would
            // then race.
            for (std::size_t i = t; i < all.size(); i += n) ok[i] = Write(out, all[i]);
        });
    for (auto& w : workers) w.join();
    std::set<fs::path> made;
    bool good = true;
    for (std::size_t i = 0; i < all.size(); ++i) {
        good = good && ok[i];
        // Failed entries are listed too, so a picture that could not be drawn this time keeps its
        // earlier file.
        made.insert(out / (all[i].path + ".png"));
        made.insert(out / (all[i].path + ".border"));
    }
    // What an earlier run made and no recipe makes now.
    for (const char* top : {"Textures"}) {
        if (!fs::is_directory(out / top)) continue;
        // Collected first and removed afterwards, so the directory does not change under the
        // iterator.
        std::vector<fs::path> stale;
        for (const auto& f : fs::recursive_directory_iterator(out / top))
            if (f.is_regular_file() && !made.count(f.path())) stale.push_back(f.path());
        for (const auto& f : stale) fs::remove(f);
    }
    return good ? 0 : 1;
}
