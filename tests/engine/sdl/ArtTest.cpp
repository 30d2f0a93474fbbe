#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/sdl/Art.h"

namespace {

using engine::sdl::MakePicture;
using engine::sdl::PictureNames;

TEST(Art, EveryNamedPictureIsDrawnAndUnknownOnesAreNot) {
    const auto& names = PictureNames();
    for (const char* needed :
         {"Textures/color1", "Textures/color5", "Textures/bg3", "Textures/icon/1001",
          "Textures/icon/1006", "Textures/icon/2000", "Textures/icon/3000", "Textures/icon/4000",
          "Textures/icon/6000", "Textures/title/2003", "Textures/dice/dice_6",
          "Textures/dice/dice_action_2", "Textures/btn_yellow"})
        EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
    // A contact sheet of everything, to look at.
    const int cell = 100, cols = 8, rows = static_cast<int>(names.size() + cols - 1) / cols;
    SDL_Surface* sheet =
        SDL_CreateRGBSurfaceWithFormat(0, cols * cell, rows * cell, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 40, 40, 48));
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const auto pic = MakePicture(names[i]);
        ASSERT_TRUE(pic.surface);
        EXPECT_LT(2 * pic.border, std::min(pic.surface->w, pic.surface->h) + 1);
        int opaque = 0;
        for (int y = 0; y < pic.surface->h; ++y)
            for (int x = 0; x < pic.surface->w; ++x)
                opaque += (reinterpret_cast<Uint32*>(static_cast<Uint8*>(pic.surface->pixels) +
                                                     y * pic.surface->pitch)[x] >>
                           24) > 200;
        EXPECT_GT(opaque, pic.surface->w * pic.surface->h / 20);
        SDL_Rect dst{static_cast<int>(i % cols) * cell + 2, static_cast<int>(i / cols) * cell + 2,
                     cell - 4, cell - 4};
        SDL_BlitScaled(pic.surface, nullptr, sheet, &dst);
        SDL_FreeSurface(pic.surface);
    }
    const auto dir = std::filesystem::temp_directory_path() / "idlerpg-render";
    std::filesystem::create_directories(dir);
    IMG_SavePNG(sheet, (dir / "art.png").c_str());
    SDL_FreeSurface(sheet);
    for (const char* unknown : {"Textures/nothing", "Textures/icon/5000", "Textures/title/1007",
                                "Textures/dice/dice_7", "Model/player", "Textures/color6"})
        EXPECT_FALSE(MakePicture(unknown).surface) << unknown;
}

}  // namespace
