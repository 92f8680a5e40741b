// Drawing a fight frame at 1136 x 640 with the software renderer: the game's own frame (the
// arena, both fighters, the HUD with its gauges, buttons and labels, a power projectile's
// particles and a blood effect on a fist; the fighters' auras are kept by the fight but not
// drawn) through the engine's renderer, against a bare SDL program drawing the same pictures
// at the same places as an SDL programmer would: SDL_RenderCopy for a plain picture,
// SDL_RenderCopyEx for a turned or mirrored one, one call per picture.
//
// Two figures, each with its verdict: the engine's frame against the bare program's (at most
// 1.2 times), and the engine's frame against the 16.67 ms a frame has (at most 15 %). Each is
// the median of five repetitions; the program fails when either is missed.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "app/runner.h"
#include "bench/console_reporter.h"
#include "bench/running_fight.h"
#include "engine/director.h"
#include "engine/particles.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "game/assets.h"
#include "game/fight/hello_world.h"
#include "game/fight/match_state.h"
#include "game/hud/game_hud.h"

using namespace engine;

namespace {

constexpr double kRatioLimit = 1.2;
constexpr double kBudgetMs = 1000.0 / 60;
constexpr double kBudgetShare = 0.15;
constexpr int kW = 1136, kH = 640;

// A fight between yoran and hakkor under way, with a blood effect on the player's fist and a
// power projectile flying between them; the frame is then held still.
struct FightFrame {
    std::unique_ptr<app::Runner> runner;
    Scene* scene = nullptr;

    FightFrame() {
        runner = startFight("yoran,hakkor", "render_bench");
        if (!runner) return;
        runner->step(60 * 3);  // past the round's start
        game::HelloWorld* layer = game::_fightLayer;
        Sprite* fighter = layer->fighterSprite;
        if (!fighter) return;
        // As a landed punch makes it: on the attacker, beside the fist.
        const Size reach = fighter->getContentSize();
        ParticleSystem* blood = ParticleSystem::create(game::assets::kBloodEffect);
        blood->setScale(reach.height * 0.5f / 100);
        blood->setPosition(reach.width * 0.85f, reach.height * 0.6f);
        fighter->addChild(blood);
        ParticleSystem* power = ParticleSystem::create(game::assets::kPowerEffect);
        power->setPosition(fighter->getPositionX() + 300, fighter->getPositionY());
        layer->addChild(power, 5);
        for (int i = 0; i < 15; ++i) {
            game::_hud->fighterHealth = game::_hud->computerHealth = 100;
            runner->frame();
        }
        scene = Director::getInstance()->getRunningScene();  // held still: no frame runs any more
    }
};

FightFrame& frame() {
    static FightFrame f;
    return f;
}

void BM_GameFrame(benchmark::State& state) {
    Scene* scene = frame().scene;
    if (!scene) {
        state.SkipWithError("the fight did not start (are the generated assets there?)");
        return;
    }
    auto renderer = Renderer::createOffscreen(kW, kH);
    renderer->render(scene);  // decodes and uploads
    for (auto _ : state) {
        renderer->render(scene);
        SDL_RenderFlush(renderer->getSDLRenderer());
    }
    state.counters["quads"] = renderer->getLastQuadCount();
    state.counters["batches"] = renderer->getLastBatchCount();
}

// ---- the bare SDL program ------------------------------------------------------------------

// What the frame shows, picture by picture: which texture, which part of it, where on the
// screen, turned by how much and mirrored how, in which colour. Read once from the scene.
struct Picture {
    Texture2D* texture;
    SDL_Rect src;
    SDL_FRect dst;
    double angle;
    int flip;
    SDL_Color colour;
    SDL_BlendMode blend;
};

struct SceneReader : RenderContext {
    std::vector<Picture> pictures;
    std::vector<std::pair<SDL_FRect, SDL_Color>> rects;

    void fillRect(const AffineTransform& world, const Rect& r, Color4B c) override {
        Vec2 a = world.apply({r.getMinX(), r.getMinY()}), b = world.apply({r.getMaxX(), r.getMaxY()});
        rects.push_back({{std::min(a.x, b.x), kH - std::max(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)},
                         {c.r, c.g, c.b, c.a}});
    }
    void drawQuads(Texture2D* t, const QuadVertex* v, size_t n, BlendMode blend) override {
        for (size_t i = 0; i < n; ++i) add(t, v + i * 4, blend);
    }
    // Corners bottom-left, bottom-right, top-left, top-right of the picture.
    void add(Texture2D* t, const QuadVertex* q, BlendMode blend) {
        const float tw = float(t->getPixelsWide()), th = float(t->getPixelsHigh());
        const float u0 = std::min({q[0].u, q[1].u, q[2].u, q[3].u}), u1 = std::max({q[0].u, q[1].u, q[2].u, q[3].u});
        const float v0 = std::min({q[0].v, q[1].v, q[2].v, q[3].v}), v1 = std::max({q[0].v, q[1].v, q[2].v, q[3].v});
        Picture p{};
        p.texture = t;
        p.src = {int(std::lround(u0 * tw)), int(std::lround(v0 * th)), int(std::lround((u1 - u0) * tw)),
                 int(std::lround((v1 - v0) * th))};
        // On the screen (y down): the picture's x axis runs from bottom-left to bottom-right,
        // its y axis from top-left to bottom-left.
        const float bx = q[0].x, by = kH - q[0].y, rx = q[1].x, ry = kH - q[1].y, tx = q[2].x, ty = kH - q[2].y;
        const float w = std::hypot(rx - bx, ry - by), h = std::hypot(bx - tx, by - ty);
        p.angle = std::atan2(ry - by, rx - bx) * 180 / M_PI;
        const float cx = (q[0].x + q[1].x + q[2].x + q[3].x) / 4, cy = kH - (q[0].y + q[1].y + q[2].y + q[3].y) / 4;
        p.dst = {cx - w / 2, cy - h / 2, w, h};
        if (q[1].u < q[0].u) p.flip |= SDL_FLIP_HORIZONTAL;
        if (q[2].v > q[0].v) p.flip |= SDL_FLIP_VERTICAL;
        p.colour = {q[0].color.r, q[0].color.g, q[0].color.b, q[0].color.a};
        p.blend = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        pictures.push_back(p);
    }
};

void BM_BareSDL(benchmark::State& state) {
    Scene* scene = frame().scene;
    if (!scene) {
        state.SkipWithError("the fight did not start (are the generated assets there?)");
        return;
    }
    SceneReader reader;
    scene->visit(reader, AffineTransform::identity(), 1.0f, Color3B::WHITE);

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    std::map<Texture2D*, SDL_Texture*> textures;
    for (const Picture& p : reader.pictures) {
        SDL_Texture*& t = textures[p.texture];
        if (t) continue;
        const Image& img = p.texture->getImage();
        t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
        SDL_UpdateTexture(t, nullptr, img.pixels.data(), img.width * 4);
    }
    int plain = 0, turned = 0;
    for (const Picture& p : reader.pictures) (p.angle == 0 && p.flip == 0 ? plain : turned)++;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Picture& p : reader.pictures) {
            SDL_Texture* t = textures[p.texture];
            SDL_SetTextureBlendMode(t, p.blend);
            SDL_SetTextureColorMod(t, p.colour.r, p.colour.g, p.colour.b);
            SDL_SetTextureAlphaMod(t, p.colour.a);
            if (p.angle == 0 && p.flip == 0) SDL_RenderCopyF(r, t, &p.src, &p.dst);
            else SDL_RenderCopyExF(r, t, &p.src, &p.dst, p.angle, nullptr, SDL_RendererFlip(p.flip));
        }
        for (const auto& [rect, c] : reader.rects) {
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(r, &rect);
        }
        SDL_RenderFlush(r);
    }
    state.counters["plain"] = plain;
    state.counters["turned"] = turned;
    for (auto& [k, t] : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);
BENCHMARK(BM_BareSDL)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double game = reporter.median("BM_GameFrame") * 1000, bare = reporter.median("BM_BareSDL") * 1000;  // ms
    if (game <= 0 || bare <= 0) return 0;  // filtered out
    const double ratio = game / bare, share = game / kBudgetMs;
    const bool ratioMet = ratio <= kRatioLimit, budgetMet = share <= kBudgetShare;
    std::printf("a fight frame drawn by the game %.3f ms, by a bare SDL program %.3f ms: ratio %.2f (limit %.1f) %s\n",
                game, bare, ratio, kRatioLimit, ratioMet ? "OK" : "MISSED");
    std::printf("the game's fight frame takes %.1f %% of the %.2f ms budget (limit %.0f %%) %s\n", share * 100,
                kBudgetMs, kBudgetShare * 100, budgetMet ? "OK" : "MISSED");
    return ratioMet && budgetMet ? 0 : 1;
}
