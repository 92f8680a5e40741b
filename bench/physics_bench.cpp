// The physics step of a fight-like world, through the engine and on bare Chipmunk2D, in one
// run: two dynamic fighter polygons, eight non-dynamic hit boxes riding on them, ten
// projectile circles and the arena's edge box. Reports steps per second and the ratio of the
// engine's step to the bare one (at most 1.5 is the target; the program fails above it).
//
//   build-physics/bench/physics_bench [--benchmark_min_time=2]
#include <benchmark/benchmark.h>
#include <chipmunk.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/console_reporter.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/touch.h"

namespace {

using engine::Vec2;

constexpr float kFrame = 1.0f / 60;
constexpr double kTargetRatio = 1.5;
// Steps before timing, so that both worlds are measured settled, as in a round under way.
constexpr int kWarmUpSteps = 300;

// The fight's geometry (a 1136 x 640 screen): arena 2272 x 960 at (568, 624) with walls of
// 20; fighters 100 x 120 scaled 2.56; hit boxes 30 x 30 on the fighters' outer sides;
// projectiles of a quarter of a fighter's width.
constexpr float kScale = 2.56f;
constexpr float kContentW = 100, kContentH = 120;
constexpr float kFighterW = kContentW * kScale, kFighterH = kContentH * kScale;
const Vec2 kArenaAt{568, 624};
const engine::Size kArena{2272, 960};
constexpr float kWall = 20;
const Vec2 kFighterAt[2] = {{284, 160 + kFighterH / 2}, {852, 160 + kFighterH / 2}};
const float kHitBoxX[2] = {110, -10};  // in the fighter's own coordinates
const float kHitBoxY[4] = {24, 48, 90, 108};
constexpr float kHitBox = 30;
constexpr float kProjectileRadius = kFighterW / 4;
constexpr int kProjectiles = 10;

Vec2 projectileAt(int i) { return {-400.0f + 200.0f * i, 400.0f + 150.0f * (i % 3)}; }

std::vector<Vec2> fighterOutline() {
    const float w = kFighterW, h = kFighterH;
    return {{0, h / 2},           {0.35f * w, h / 3}, {0.4f * w, 0},      {0.25f * w, -h / 2},
            {-0.25f * w, -h / 2}, {-0.4f * w, 0},     {-0.35f * w, h / 3}};
}

// ---- through the engine --------------------------------------------------------------------

struct EngineFight {
    engine::PhysicsWorld* world = nullptr;

    EngineFight() {
        using namespace engine;
        Director::reset();
        Scene* scene = Scene::createWithPhysics();
        world = scene->getPhysicsWorld();
        world->setGravity({0, -980});
        Layer* layer = Layer::create();
        scene->addChild(layer);

        Node* stage = Node::create();
        stage->setPosition(kArenaAt);
        auto* edge = PhysicsBody::createEdgeBox(kArena, {100, 0, 100}, kWall);
        edge->setTag(1010);
        stage->setPhysicsBody(edge);
        layer->addChild(stage);

        auto outline = fighterOutline();
        for (int f = 0; f < 2; ++f) {
            Node* fighter = Node::create();
            fighter->setContentSize({kContentW, kContentH});
            fighter->setScale(kScale);
            fighter->setPosition(kFighterAt[f]);
            auto* body = PhysicsBody::createPolygon(outline.data(), int(outline.size()), {100, 0, 1});
            body->setMass(1);
            body->setRotationEnable(false);
            body->setTag(101 + f);
            allBits(body);
            fighter->setPhysicsBody(body);
            layer->addChild(fighter);
            for (int h = 0; h < 4; ++h) {
                Node* marker = Node::create();
                marker->setPosition(kHitBoxX[f], kHitBoxY[h]);
                auto* box = PhysicsBody::createBox({kHitBox, kHitBox});
                box->setDynamic(false);
                box->setMass(50);
                box->setTag(301 + 100 * h + f);
                allBits(box);
                marker->setPhysicsBody(box);
                fighter->addChild(marker);
            }
        }
        for (int i = 0; i < kProjectiles; ++i) {
            Node* projectile = Node::create();
            projectile->setPosition(projectileAt(i));
            auto* body = PhysicsBody::createCircle(kProjectileRadius);
            body->setMass(20);
            body->setTag(201 + i % 2);
            allBits(body);
            projectile->setPhysicsBody(body);
            layer->addChild(projectile);
        }

        // The fight's listener: classify by tag, and let every pair collide.
        auto* listener = EventListenerPhysicsContact::create();
        listener->onContactBegin = [](PhysicsContact& c) {
            return c.getShapeA()->getBody()->getTag() + c.getShapeB()->getBody()->getTag() != 0;
        };
        listener->onContactSeparate = [](PhysicsContact&) {};
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);

        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop();  // the scene enters: bodies join the world
    }
    ~EngineFight() { engine::Director::reset(); }

    static void allBits(engine::PhysicsBody* body) {
        body->setCategoryBitmask(0xFFFFFFFF);
        body->setCollisionBitmask(0xFFFFFFFF);
        body->setContactTestBitmask(0xFFFFFFFF);
    }
    void step() { world->step(kFrame); }
};

// ---- bare Chipmunk2D -----------------------------------------------------------------------

cpBool bareBegin(cpArbiter*, cpSpace*, cpDataPointer) { return cpTrue; }
void bareSeparate(cpArbiter*, cpSpace*, cpDataPointer) {}

// The same bodies and shapes made directly; `callbacks` adds a begin and separate handler
// like the one a game needs for its contacts.
struct BareFight {
    cpSpace* space = cpSpaceNew();
    std::vector<cpBody*> bodies;
    std::vector<cpShape*> shapes;

    explicit BareFight(bool callbacks) {
        cpSpaceSetGravity(space, cpv(0, -980));
        if (callbacks) {
            cpCollisionHandler* h = cpSpaceAddDefaultCollisionHandler(space);
            h->beginFunc = bareBegin;
            h->separateFunc = bareSeparate;
        }
        const cpShapeFilter fixed = cpShapeFilterNew(cpGroup(1), CP_ALL_CATEGORIES, CP_ALL_CATEGORIES);

        cpBody* arena = add(cpBodyNewKinematic());
        cpBodySetPosition(arena, cpv(kArenaAt.x, kArenaAt.y));
        const double l = -kArena.width / 2, r = kArena.width / 2, b = -kArena.height / 2, t = kArena.height / 2;
        const double d = kWall;
        for (cpBB wall : {cpBBNew(l - d, b - d, r + d, b), cpBBNew(l - d, t, r + d, t + d), cpBBNew(l - d, b, l, t),
                          cpBBNew(r, b, r + d, t)}) {
            cpShape* s = add(cpBoxShapeNew2(arena, wall, 0));
            cpShapeSetElasticity(s, 0);
            cpShapeSetFriction(s, 100);
            cpShapeSetFilter(s, fixed);
        }

        std::vector<cpVect> outline;
        for (Vec2 p : fighterOutline()) outline.push_back(cpv(p.x, p.y));
        for (int f = 0; f < 2; ++f) {
            cpBody* fighter = add(cpBodyNew(1, INFINITY));
            cpBodySetPosition(fighter, cpv(kFighterAt[f].x, kFighterAt[f].y));
            cpShape* s = add(cpPolyShapeNew(fighter, int(outline.size()), outline.data(), cpTransformIdentity, 0));
            cpShapeSetElasticity(s, 0);
            cpShapeSetFriction(s, 1);
            for (int h = 0; h < 4; ++h) {
                cpBody* box = add(cpBodyNewKinematic());
                cpBodySetPosition(box, cpv(kFighterAt[f].x + (kHitBoxX[f] - kContentW / 2) * kScale,
                                           kFighterAt[f].y + (kHitBoxY[h] - kContentH / 2) * kScale));
                cpShape* bs = add(cpBoxShapeNew(box, kHitBox * kScale, kHitBox * kScale, 0));
                cpShapeSetElasticity(bs, 0.5);
                cpShapeSetFriction(bs, 0.5);
                cpShapeSetFilter(bs, fixed);
            }
        }
        for (int i = 0; i < kProjectiles; ++i) {
            cpBody* p = add(cpBodyNew(20, cpMomentForCircle(20, 0, kProjectileRadius, cpvzero)));
            cpBodySetPosition(p, cpv(projectileAt(i).x, projectileAt(i).y));
            cpShape* s = add(cpCircleShapeNew(p, kProjectileRadius, cpvzero));
            cpShapeSetElasticity(s, 0.5);
            cpShapeSetFriction(s, 0.5);
        }
    }
    ~BareFight() {
        for (cpShape* s : shapes) {
            cpSpaceRemoveShape(space, s);
            cpShapeFree(s);
        }
        for (cpBody* b : bodies) {
            cpSpaceRemoveBody(space, b);
            cpBodyFree(b);
        }
        cpSpaceFree(space);
    }
    cpBody* add(cpBody* b) {
        bodies.push_back(cpSpaceAddBody(space, b));
        return b;
    }
    cpShape* add(cpShape* s) {
        shapes.push_back(cpSpaceAddShape(space, s));
        return s;
    }
    void step() { cpSpaceStep(space, kFrame); }
};

template <class World, class... Args>
void run(benchmark::State& state, Args... args) {
    World world(args...);
    for (int i = 0; i < kWarmUpSteps; ++i) world.step();
    for (auto _ : state) world.step();
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EngineStep(benchmark::State& state) { run<EngineFight>(state); }
void BM_BareChipmunkStep(benchmark::State& state) { run<BareFight>(state, false); }
void BM_BareChipmunkStepWithContactHandler(benchmark::State& state) { run<BareFight>(state, true); }

BENCHMARK(BM_EngineStep)->MinTime(1.0);
BENCHMARK(BM_BareChipmunkStep)->MinTime(1.0);
BENCHMARK(BM_BareChipmunkStepWithContactHandler)->MinTime(1.0);

// Keeps each benchmark's time per step for the ratio printed at the end.
class RatioReporter : public TerminalAwareReporter {
public:
    std::map<std::string, double> perStep;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                perStep[r.benchmark_name().substr(0, r.benchmark_name().find('/'))] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto& t = reporter.perStep;
    if (!t.count("BM_EngineStep") || !t.count("BM_BareChipmunkStep")) return 0;  // filtered out
    const double ratio = t["BM_EngineStep"] / t["BM_BareChipmunkStep"];
    std::printf("engine step / bare Chipmunk2D step: %.2f (target at most %.2f)\n", ratio, kTargetRatio);
    if (t.count("BM_BareChipmunkStepWithContactHandler"))
        std::printf("engine step / bare step with a contact handler: %.2f\n",
                    t["BM_EngineStep"] / t["BM_BareChipmunkStepWithContactHandler"]);
    return ratio <= kTargetRatio ? 0 : 1;
}
