/*
 * Checks that the director singleton can be had without setup.
 */
#include <gtest/gtest.h>
#include "engine/director.h"
TEST(Smoke, DirectorExists) { EXPECT_NE(engine::Director::getInstance(), nullptr); }
