// A running scene and a frame stepper for the engine's core tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/ref.h"
#include "engine/scene.h"

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        engine::Director::getInstance()->runWithScene(scene);
        step();  // the first scene takes effect on the first frame
    }
    void TearDown() override { engine::Director::reset(); }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop();
    }
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
};
