// A running scene with a physics world, a layer to put bodies on, and a contact recorder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/director.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/touch.h"

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        scene = engine::Scene::createWithPhysics();
        world = scene->getPhysicsWorld();
        layer = engine::Layer::create();
        scene->addChild(layer);
        engine::Director::getInstance()->runWithScene(scene);
        step();  // the first scene takes effect on the first frame
    }
    void TearDown() override { engine::Director::reset(); }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop();
    }

    // A node at `position` in `parent` (the layer by default) carrying `body` with `tag`.
    engine::Node* place(engine::PhysicsBody* body, engine::Vec2 position, int tag = 0,
                        engine::Node* parent = nullptr) {
        auto* node = engine::Node::create();
        node->setPosition(position);
        body->setTag(tag);
        node->setPhysicsBody(body);
        (parent ? parent : layer)->addChild(node);
        return node;
    }

    // What the listener heard: the body tags of each begin and separate, in order.
    struct ContactLog {
        std::vector<std::pair<int, int>> begins, separates;
    };
    static std::pair<int, int> tags(engine::PhysicsContact& c) {
        return {c.getShapeA()->getBody()->getTag(), c.getShapeB()->getBody()->getTag()};
    }
    // A listener on `on` (the layer by default) that logs, then answers with `begin` (true
    // when none is given).
    engine::EventListenerPhysicsContact* listen(ContactLog& log,
                                                std::function<bool(engine::PhysicsContact&)> begin = nullptr,
                                                engine::Node* on = nullptr) {
        auto* listener = engine::EventListenerPhysicsContact::create();
        listener->onContactBegin = [&log, begin](engine::PhysicsContact& c) {
            log.begins.push_back(tags(c));
            return begin ? begin(c) : true;
        };
        listener->onContactSeparate = [&log](engine::PhysicsContact& c) { log.separates.push_back(tags(c)); };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, on ? on : layer);
        return listener;
    }

    engine::Scene* scene = nullptr;
    engine::PhysicsWorld* world = nullptr;
    engine::Layer* layer = nullptr;
};
