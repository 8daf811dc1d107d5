// platform_sdl_present.cpp -- puts a finished 640 x 480 frame on the window or the full screen
//
// The frame is uploaded once into one streaming texture, which the renderer scales to the
// window with the 4:3 shape kept (black bars around it).
#include "platform/platform_sdl_internal.h"

static SDL_Renderer* renderer = nullptr;
static SDL_Texture* texture = nullptr;

int PresentOpen(SDL_Renderer* target) {
    renderer = target;
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kScreenW, kScreenH);
    return texture != nullptr ? 0 : -1;
}

void PresentClose() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = nullptr;
    renderer = nullptr;
}

int PresentFrame(const std::uint32_t* pixels) {
    if (texture == nullptr) return -1;
    if (SDL_UpdateTexture(texture, nullptr, pixels, kScreenW * sizeof(std::uint32_t)) != 0) return -1;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    return 0;
}
