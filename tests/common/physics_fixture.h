// A running scene with a physics world, a layer to put bodies on, and a contact recorder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "core_fixture.h"
#include "engine/director.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/touch.h"

class PhysicsTest : public CoreTest {
protected:
    engine::Scene* makeScene() override {
        auto* s = engine::Scene::createWithPhysics();
        world = s->getPhysicsWorld();
        return s;
    }

    // A node at `position` in `parent` (the layer by default) carrying `body` with `tag`.
    engine::Node* place(engine::PhysicsBody* body, engine::Vec2 position, int tag = 0, engine::Node* parent = nullptr) {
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
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                      on ? on : layer);
        return listener;
    }

    engine::PhysicsWorld* world = nullptr;
};
