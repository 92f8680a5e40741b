// The physics step of a fight in motion, through the engine and on bare Chipmunk2D doing the
// same, in one run: two dynamic fighter polygons pushed against each other every frame, eight
// non-dynamic hit boxes riding on them of which one per fighter is switched on each frame (and
// the one before off), so that contacts begin and end every frame, ten projectile circles and
// the arena's edge box; every contact is heard by a listener that classifies it by its tags,
// as the fight's does. Reports steps per second, the contacts begun per step, and the ratio of
// the engine's step to the bare one (at most 1.3; the program fails above it), the median of
// five repetitions.
//
//   build/bench/physics_bench [--benchmark_min_time=2]
#include <benchmark/benchmark.h>
#include <chipmunk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
constexpr double kTargetRatio = 1.3;
constexpr float kPush = 240;  // the fighters walk into each other at this speed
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
    engine::PhysicsBody* fighters[2] = {};
    engine::PhysicsBody* boxes[2][4] = {};
    long frame = 0;
    long begun = 0;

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
            fighter->setAnchorPoint({0.5f, 0.5f});  // as the fighters' sprites are
            fighter->setScale(kScale);
            fighter->setPosition(kFighterAt[f]);
            auto* body = PhysicsBody::createPolygon(outline.data(), int(outline.size()), {100, 0, 1});
            body->setMass(1);
            body->setRotationEnable(false);
            body->setTag(101 + f);
            allBits(body);
            fighter->setPhysicsBody(body);
            layer->addChild(fighter);
            fighters[f] = body;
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
                boxes[f][h] = box;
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
        listener->onContactBegin = [this](PhysicsContact& c) {
            ++begun;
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
    void step() {
        ++frame;
        for (int f = 0; f < 2; ++f) {
            fighters[f]->setVelocity({f == 0 ? kPush : -kPush, fighters[f]->getVelocity().y});
            for (int h = 0; h < 4; ++h) boxes[f][h]->setEnabled(h == frame % 4);
        }
        world->step(kFrame);
    }
};

// ---- bare Chipmunk2D -----------------------------------------------------------------------

// The same bodies and shapes made directly, with a begin and separate handler that classify
// by tag as the engine's listener does; a hit box is switched by adding its body and shape to
// the space or taking them out, and it follows its fighter by being moved there each step.
struct BareFight {
    cpSpace* space = cpSpaceNew();
    std::vector<cpBody*> bodies;
    std::vector<cpShape*> shapes;
    cpBody* fighters[2] = {};
    struct HitBox {
        cpBody* body;
        cpShape* shape;
        cpVect offset;  // from the fighter's centre
        bool in = true;
    };
    HitBox boxes[2][4] = {};
    long frame = 0;
    long begun = 0;

    static cpBool begin(cpArbiter* arb, cpSpace*, cpDataPointer data) {
        ++static_cast<BareFight*>(data)->begun;
        CP_ARBITER_GET_SHAPES(arb, a, b);
        const intptr_t tags = intptr_t(cpShapeGetUserData(a)) + intptr_t(cpShapeGetUserData(b));
        return tags != 0;
    }
    static void separate(cpArbiter*, cpSpace*, cpDataPointer) {}

    BareFight() {
        cpSpaceSetGravity(space, cpv(0, -980));
        cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(space);
        handler->beginFunc = begin;
        handler->separateFunc = separate;
        handler->userData = this;

        // Bodies that never move by themselves share a group: Chipmunk2D would otherwise
        // report hit boxes touching each other or the walls, which the engine does not.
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
            cpShapeSetUserData(s, cpDataPointer(intptr_t(1010)));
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
            cpShapeSetUserData(s, cpDataPointer(intptr_t(101 + f)));
            fighters[f] = fighter;
            for (int h = 0; h < 4; ++h) {
                HitBox& box = boxes[f][h];
                box.offset = cpv((kHitBoxX[f] - kContentW / 2) * kScale, (kHitBoxY[h] - kContentH / 2) * kScale);
                box.body = add(cpBodyNewKinematic());
                cpBodySetPosition(box.body, cpvadd(cpBodyGetPosition(fighter), box.offset));
                box.shape = add(cpBoxShapeNew(box.body, kHitBox * kScale, kHitBox * kScale, 0));
                cpShapeSetElasticity(box.shape, 0.5);
                cpShapeSetFriction(box.shape, 0.5);
                cpShapeSetUserData(box.shape, cpDataPointer(intptr_t(301 + 100 * h + f)));
                cpShapeSetFilter(box.shape, fixed);
            }
        }
        for (int i = 0; i < kProjectiles; ++i) {
            cpBody* p = add(cpBodyNew(20, cpMomentForCircle(20, 0, kProjectileRadius, cpvzero)));
            cpBodySetPosition(p, cpv(projectileAt(i).x, projectileAt(i).y));
            cpShape* s = add(cpCircleShapeNew(p, kProjectileRadius, cpvzero));
            cpShapeSetElasticity(s, 0.5);
            cpShapeSetFriction(s, 0.5);
            cpShapeSetUserData(s, cpDataPointer(intptr_t(201 + i % 2)));
        }
    }
    ~BareFight() {
        for (auto& fighter : boxes)
            for (HitBox& box : fighter) setIn(box, true);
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
    void setIn(HitBox& box, bool in) {
        if (box.in == in) return;
        box.in = in;
        if (in) {
            cpSpaceAddBody(space, box.body);
            cpSpaceAddShape(space, box.shape);
        } else {
            cpSpaceRemoveShape(space, box.shape);
            cpSpaceRemoveBody(space, box.body);
        }
    }
    void step() {
        ++frame;
        for (int f = 0; f < 2; ++f) {
            cpBodySetVelocity(fighters[f], cpv(f == 0 ? kPush : -kPush, cpBodyGetVelocity(fighters[f]).y));
            for (int h = 0; h < 4; ++h) {
                HitBox& box = boxes[f][h];
                setIn(box, h == frame % 4);
                if (box.in) cpBodySetPosition(box.body, cpvadd(cpBodyGetPosition(fighters[f]), box.offset));
            }
        }
        const double dt = double(kFrame) / engine::PhysicsWorld::kSubsteps;
        for (int i = 0; i < engine::PhysicsWorld::kSubsteps; ++i) cpSpaceStep(space, dt);
    }
};

template <class World>
void run(benchmark::State& state) {
    World world;
    for (int i = 0; i < kWarmUpSteps; ++i) world.step();
    const long begunBefore = world.begun;
    for (auto _ : state) world.step();
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["begun/step"] = double(world.begun - begunBefore) / double(std::max<int64_t>(1, state.iterations()));
}

void BM_EngineStep(benchmark::State& state) { run<EngineFight>(state); }
void BM_BareChipmunkStep(benchmark::State& state) { run<BareFight>(state); }

BENCHMARK(BM_EngineStep)->MinTime(0.5)->Repetitions(5);
BENCHMARK(BM_BareChipmunkStep)->MinTime(0.5)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = reporter.median("BM_EngineStep"), bare = reporter.median("BM_BareChipmunkStep");
    if (ours <= 0 || bare <= 0) return 0;  // filtered out
    const double ratio = ours / bare;
    std::printf("a fight's physics step: engine %.2f us, bare Chipmunk2D %.2f us: ratio %.2f (limit %.1f) %s\n",
                ours * 1e6, bare * 1e6, ratio, kTargetRatio, ratio <= kTargetRatio ? "OK" : "MISSED");
    return ratio <= kTargetRatio ? 0 : 1;
}
