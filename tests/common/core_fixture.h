// A running scene with a layer, and a frame stepper, for the engine's tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/ref.h"
#include "engine/scene.h"

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        scene = makeScene();
        layer = engine::Layer::create();
        scene->addChild(layer);
        engine::Director::getInstance()->runWithScene(scene);
        step();  // the first scene takes effect on the first frame
    }
    void TearDown() override { engine::Director::reset(); }
    virtual engine::Scene* makeScene() { return engine::Scene::create(); }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop();
    }
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
};
