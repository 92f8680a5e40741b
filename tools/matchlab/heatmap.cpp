// balance.png: one panel per difficulty, a cell per pair (rows: the bot's fighter, columns:
// the computer's) coloured by the bot's win rate, with the rate written in it, the fighters'
// names along both edges and a legend from 0 % to 100 %.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "report.h"

namespace lab {

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// In pixels. Row names get the full kNames at the left of a grid, column names only a third of it
// above.
constexpr int kCell = 64, kNames = 110, kTitle = 44, kGap = 40, kLegend = 70;

// Red (the computer wins everything) through yellow (even) to green (the bot wins everything).
SDL_Color colourOf(double rate) {
    // The clamp keeps the sums within a Uint8. Both halves meet at (220, 230, 50) for 0.5, so the
    // scale has no jump, and 1 gives (50, 230, 70).
    rate = std::clamp(rate, 0.0, 1.0);
    if (rate < 0.5) return {220, Uint8(60 + 340 * rate), 50, 255};
    return {Uint8(220 - 340 * (rate - 0.5)), 230, Uint8(50 + 40 * (rate - 0.5)), 255};
}

// Holds plain pointers and frees none of them; writeHeatMap creates and releases the surface and
// both fonts.
struct Canvas {
    SDL_Surface* surface;
    TTF_Font* font;
    TTF_Font* small;

    void fill(int x, int y, int w, int h, SDL_Color c) {
        SDL_Rect r{x, y, w, h};
        SDL_FillRect(surface, &r, SDL_MapRGB(surface->format, c.r, c.g, c.b));
    }
    // Text centred on (cx, cy), or starting at x when `left`.
    void text(const std::string& s, int cx, int cy, TTF_Font* f, bool left = false) {
        // SDL_ttf gives no surface for an empty string. Text that cannot be rendered is left out,
        // and the rest of the picture is still drawn.
        if (s.empty()) return;
        SDL_Surface* t = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{20, 20, 20, 255});
        if (!t) return;
        SDL_Rect to{left ? cx : cx - t->w / 2, cy - t->h / 2, t->w, t->h};
        SDL_BlitSurface(t, nullptr, surface, &to);
        SDL_FreeSurface(t);
    }
};

}  // namespace

// Starts and stops SDL_ttf itself, so the fonts have to be closed before each TTF_Quit. On false,
// `error` says which step failed.
bool writeHeatMap(const std::vector<MatchResult>& results, const RunInfo& info, const std::string& path,
                  std::string& error) {
    if (TTF_Init() != 0) return error = std::string("SDL_ttf: ") + TTF_GetError(), false;
    Canvas c{nullptr, TTF_OpenFont(kFont, 14), TTF_OpenFont(kFont, 12)};
    if (!c.font || !c.small) {
        error = std::string("cannot open the font ") + kFont + ": " + TTF_GetError();
        if (c.font) TTF_CloseFont(c.font);
        TTF_Quit();
        return false;
    }
    const int n = int(info.fighters.size());
    const int panel = kNames + n * kCell;
    // Twelve fighters make a panel of 110 + 12 * 64 = 878, and three levels a width of 3 * 878 + 2
    // * 40 + 80 = 2794.
    const int width = int(info.levels.size()) * panel + (int(info.levels.size()) - 1) * kGap + 2 * kGap;
    const int height = kTitle + kNames / 3 + n * kCell + kLegend + kGap;
    c.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!c.surface) {
        error = std::string("SDL: ") + SDL_GetError();
        TTF_CloseFont(c.font), TTF_CloseFont(c.small), TTF_Quit();
        return false;
    }
    c.fill(0, 0, width, height, {250, 250, 250, 255});

    for (size_t l = 0; l < info.levels.size(); ++l) {
        const std::string& level = info.levels[l];
        std::map<std::pair<std::string, std::string>, Rate> pairs;
        for (const MatchResult& m : results) {
            // Failed and hung matches have no winner to count, so they do not pull a rate down.
            if (m.status != MatchResult::Status::Decided || m.spec.difficulty != level) continue;
            // The key is the pair alone, so all seeds and all bots of the run are pooled in one
            // cell.
            Rate& r = pairs[{m.spec.player, m.spec.computer}];
            ++r.games, r.wins += m.winner == "player";
        }
        // The top left corner of this level's grid, to the right of the row names and below the
        // column names. Every position in the panel is counted from here.
        const int x0 = kGap + int(l) * (panel + kGap) + kNames, y0 = kTitle + kNames / 3;
        const Rate all = botRate(results, level);
        const std::string who =
            botsOf(info.bot).size() > 1 ? "the " + info.bot + " bots win " : "the " + info.bot + " bot wins ";
        c.text(level + ": " + who + std::to_string(int(std::lround(all.value() * 100))) +
                   " % (rows: its fighter, columns: the computer's)",
               x0 - kNames, kTitle / 2, c.font, true);
        for (int i = 0; i < n; ++i) {
            c.text(info.fighters[size_t(i)], x0 - 6 - kNames / 2, y0 + i * kCell + kCell / 2, c.font);
            c.text(info.fighters[size_t(i)], x0 + i * kCell + kCell / 2, y0 - kNames / 6, c.small);
            for (int j = 0; j < n; ++j) {
                auto it = pairs.find({info.fighters[size_t(i)], info.fighters[size_t(j)]});
                const int x = x0 + j * kCell, y = y0 + i * kCell;
                // A pair with no decided match gets a grey dash, since 0% would read as the bot
                // losing every time.
                if (it == pairs.end() || !it->second.games) {
                    c.fill(x + 1, y + 1, kCell - 2, kCell - 2, {200, 200, 200, 255});
                    c.text("-", x + kCell / 2, y + kCell / 2, c.font);
                    continue;
                }
                // The fill stops one pixel short on each side, so the background shows through as
                // grid lines.
                c.fill(x + 1, y + 1, kCell - 2, kCell - 2, colourOf(it->second.value()));
                c.text(std::to_string(int(std::lround(it->second.value() * 100))) + "%", x + kCell / 2, y + kCell / 2,
                       c.font);
            }
        }
    }

    // The legend: a bar from 0 % to 100 %.
    const int ly = kTitle + kNames / 3 + n * kCell + 24, lx = kGap + kNames, lw = n * kCell;
    // Dividing by lw - 1 makes the last column exactly 1, the full green. The bar is as wide as
    // one grid and stands under the first panel.
    for (int x = 0; x < lw; ++x) c.fill(lx + x, ly, 1, 18, colourOf(double(x) / (lw - 1)));
    for (int p = 0; p <= 100; p += 25) c.text(std::to_string(p) + " %", lx + lw * p / 100, ly + 32, c.small);
    c.text("the bot's win rate", lx - kNames, ly + 9, c.small, true);

    // The result is kept so that the clean-up below runs whether or not the file could be written.
    const bool saved = IMG_SavePNG(c.surface, path.c_str()) == 0;
    if (!saved) error = "cannot write " + path + ": " + IMG_GetError();
    SDL_FreeSurface(c.surface);
    TTF_CloseFont(c.font);
    TTF_CloseFont(c.small);
    TTF_Quit();
    return saved;
}

}  // namespace lab
