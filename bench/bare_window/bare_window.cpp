// A bare SDL program showing the given pictures in a window, as an SDL programmer would: each
// loaded once with IMG_LoadTexture and copied to the window every frame at 60 frames a second,
// with the renderer the game would choose (SDL's software one on a machine without a graphics
// device, the accelerated one otherwise). startup_bench compares the game's resident memory in
// a window fight with this program's, given the pictures that fight draws.
//
//   bare_window SECONDS PICTURE...
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool hasGraphicsDevice() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bare_window SECONDS PICTURE...\n");
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1136, 640, 0);
    SDL_Renderer* renderer = nullptr;
    const bool software = !hasGraphicsDevice();
    if (window && !software)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (window && !renderer) {
        if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        std::fprintf(stderr, "bare_window: no window: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<SDL_Texture*> textures;
    for (int i = 2; i < argc; ++i) {
        SDL_Texture* t = IMG_LoadTexture(renderer, argv[i]);
        if (!t) {
            std::fprintf(stderr, "bare_window: %s: %s\n", argv[i], IMG_GetError());
            return 1;
        }
        textures.push_back(t);
    }
    const Uint64 start = SDL_GetTicks64();
    while (SDL_GetTicks64() - start < Uint64(seconds * 1000)) {
        for (SDL_Event e; SDL_PollEvent(&e);) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (SDL_Texture* t : textures) {
            int w = 0, h = 0;
            SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
            const SDL_Rect dst{0, 0, w, h};
            SDL_RenderCopy(renderer, t, nullptr, &dst);
        }
        SDL_RenderPresent(renderer);
        SDL_Delay(16);
    }
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    IMG_Quit();
    SDL_Quit();
    return 0;
}
