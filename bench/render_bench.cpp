// Drawing a fight-like frame at 1136 x 640 with the software renderer, against a minimal
// loop that hands the very same textured quads to SDL directly. The engine's renderer may
// cost at most 1.3 times the minimal loop.
//
// The frame: a 2272 x 960 backdrop on a scrolled fight layer, two 300-pixel fighters, 30 HUD
// nodes (buttons, avatars, gauges) and two particle systems of 500 particles each.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "bench/console_reporter.h"
#include "engine/director.h"
#include "engine/particles.h"
#include "engine/progress.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"

using namespace engine;

namespace {

constexpr double kLimit = 1.3;

Texture2D* makeTexture(const std::string& key, int w, int h, uint32_t seed) {
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v = uint32_t(x * 7 + y * 13) ^ seed;
            uint32_t alpha = (x + y) % 17 == 0 ? 0x80u : 0xffu;
            image.pixels[size_t(y) * w + x] = alpha << 24 | (v & 0xffffff);
        }
    return TextureCache::getInstance()->addImage(std::move(image), key);
}

// The frame, built once.
struct FightFrame {
    RefPtr<Scene> scene;

    FightFrame() {
        Director::getInstance()->getVisibleSize();
        scene.reset(Scene::create());
        Layer* backdrop = Layer::create();
        Layer* fight = Layer::create();
        Layer* hud = Layer::create();
        scene->addChild(backdrop, 0);
        scene->addChild(fight, 1);
        scene->addChild(hud, 2);
        fight->setPosition(-420, -160);  // scrolled along with the fighters

        Sprite* stage = Sprite::createWithTexture(makeTexture("bench:stage", 2272, 960, 0x203040));
        stage->setPosition(1136, 480);
        fight->addChild(stage, 0);

        Texture2D* sheet = makeTexture("bench:fighters", 512, 256, 0x604020);
        for (int i = 0; i < 2; ++i) {
            Sprite* f = Sprite::createWithTexture(sheet);
            f->setTextureRect({float(i * 150), 0, 150, 150});
            f->setScale(2);  // 300 pixels
            f->setPosition(704 + 568 * float(i), 480);
            f->setFlippedX(i == 1);
            fight->addChild(f, 3 + i);
            Sprite* shadow = Sprite::createWithTexture(sheet);
            shadow->setTextureRect({300, 0, 150, 24});
            shadow->setScale(2, 1);
            shadow->setPosition(f->getPositionX(), 340);
            fight->addChild(shadow, 2);
        }

        int particles = 0;
        ParticleSettings aura;
        aura.maxParticles = 500;
        aura.life = 4;
        aura.angle = 90, aura.angleVar = 360;
        aura.speed = 60, aura.speedVar = 20;
        aura.startSize = 24, aura.startSizeVar = 8, aura.endSize = 8;
        aura.startSpin = 0, aura.endSpin = 180;
        aura.startColor = {1, 0.3f, 0.2f, 1}, aura.endColor = {1, 0.8f, 0.2f, 0.2f};
        aura.blend = BlendMode::Additive;
        for (int i = 0; i < 2; ++i) {
            ParticleSystem* p = ParticleSystem::createWithSettings(aura, ParticleSystem::defaultTexture());
            p->setPosition(704 + 568 * float(i), 520);
            p->setEmissionRate(1200);
            fight->addChild(p, 5);
            for (int k = 0; k < 120 && p->getParticleCount() < 500; ++k) p->update(1.0f / 60);
            p->stopSystem();  // hold the count at 500 for every frame measured
            particles += p->getParticleCount();
        }

        Texture2D* buttons = makeTexture("bench:buttons", 256, 256, 0x40a060);
        Texture2D* bars = makeTexture("bench:bars", 256, 32, 0xa04040);
        int nodes = 0;
        for (int i = 0; i < 22; ++i, ++nodes) {  // buttons, arrows, avatars, markers
            Sprite* b = Sprite::createWithTexture(buttons);
            b->setTextureRect({float((i % 4) * 64), float((i / 4 % 4) * 64), 64, 64});
            b->setScale(1.5f);
            b->setPosition(60 + float(i % 11) * 100, 100 + float(i / 11) * 420);
            hud->addChild(b, 1 + i);
        }
        for (int i = 0; i < 4; ++i, nodes += 2) {  // gauge backs and gauges
            Sprite* back = Sprite::createWithTexture(bars);
            back->setScale(1.55f, 0.8f);
            back->setPosition(i % 2 ? 823 : 312, 563 - float(i / 2) * 26);
            back->setFlippedX(i % 2 == 1);
            hud->addChild(back, 1);
            ProgressTimer* g = ProgressTimer::create(Sprite::createWithTexture(bars));
            g->setMidpoint({float(1 - i % 2), 0});
            g->setBarChangeRate({1, 0});
            g->setPercentage(70);
            g->setScale(1.55f, 0.8f);
            g->setPosition(back->getPosition());
            hud->addChild(g, 10);
        }
        if (nodes != 30 || particles != 1000)
            std::fprintf(stderr, "render_bench: %d HUD nodes and %d particles, expected 30 and 1000\n", nodes,
                         particles);
        AutoreleasePool::drain();
    }
};

FightFrame& frame() {
    static FightFrame f;
    return f;
}

// Captures the quads the engine draws, to replay them through SDL alone.
struct Recorder : RenderContext {
    struct Batch {
        Texture2D* texture;
        BlendMode blend;
        std::vector<QuadVertex> vertices;
    };
    std::vector<Batch> batches;
    void fillRect(const AffineTransform&, const Rect&, Color4B) override {}
    void drawQuads(Texture2D* t, const QuadVertex* v, size_t n, BlendMode blend) override {
        if (batches.empty() || batches.back().texture != t || batches.back().blend != blend)
            batches.push_back({t, blend, {}});
        batches.back().vertices.insert(batches.back().vertices.end(), v, v + n * 4);
    }
};

void BM_EngineRenderer(benchmark::State& state) {
    auto renderer = Renderer::createOffscreen(1136, 640);
    Scene* scene = frame().scene.get();
    renderer->render(scene);  // uploads
    for (auto _ : state) renderer->render(scene);
    state.counters["quads"] = renderer->getLastQuadCount();
    state.counters["batches"] = renderer->getLastBatchCount();
}

void BM_DirectSDL(benchmark::State& state) {
    Scene* scene = frame().scene.get();
    Recorder rec;
    scene->visit(rec, AffineTransform::identity(), 1.0f, Color3B::WHITE);

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1136, 640, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    std::map<Texture2D*, SDL_Texture*> textures;
    struct Call {
        SDL_Texture* texture;
        SDL_BlendMode blend;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Call> calls;
    size_t quads = 0;
    for (auto& b : rec.batches) {
        SDL_Texture*& t = textures[b.texture];
        if (!t) {
            const Image& img = b.texture->getImage();
            t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
            SDL_UpdateTexture(t, nullptr, img.pixels.data(), img.width * 4);
        }
        Call c{t, b.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND, {}, {}};
        for (auto& v : b.vertices)
            c.vertices.push_back({{v.x, 640 - v.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}});
        for (int q = 0; q < int(b.vertices.size() / 4); ++q)
            for (int k : {0, 1, 2, 2, 1, 3}) c.indices.push_back(q * 4 + k);
        quads += b.vertices.size() / 4;
        calls.push_back(std::move(c));
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (auto& c : calls) {
            SDL_SetTextureBlendMode(c.texture, c.blend);
            SDL_RenderGeometry(r, c.texture, c.vertices.data(), int(c.vertices.size()), c.indices.data(),
                               int(c.indices.size()));
        }
        SDL_RenderFlush(r);
    }
    state.counters["quads"] = double(quads);
    state.counters["batches"] = double(calls.size());
    for (auto& [k, t] : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

BENCHMARK(BM_EngineRenderer)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DirectSDL)->Unit(benchmark::kMillisecond)->MinTime(2);

// Prints the runs as usual and remembers the time per frame of each.
class RatioReporter : public TerminalAwareReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ours = 0, direct = 0;
    for (auto& [name, t] : reporter.times) {
        if (name.rfind("BM_EngineRenderer", 0) == 0) ours = t;
        if (name.rfind("BM_DirectSDL", 0) == 0) direct = t;
    }
    if (ours > 0 && direct > 0) {
        double ratio = ours / direct;
        std::printf("engine renderer %.3f ms, direct SDL %.3f ms per frame: ratio %.3f (limit %.1f) %s\n", ours,
                    direct, ratio, kLimit, ratio <= kLimit ? "OK" : "TOO SLOW");
        return ratio <= kLimit ? 0 : 1;
    }
    benchmark::Shutdown();
    return 0;
}
