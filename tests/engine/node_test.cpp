// The class names the trace gives nodes, worked out from the compiler's type names without the
// C++ library's demangler (the browser's program leaves it out).
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "demangled_name.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/transition.h"

namespace {

struct Hidden : engine::Node {};
template <class T>
struct Templated : engine::Node {};

}  // namespace

namespace outer::inner {
struct Holder {
    struct Nested : engine::Node {};
};
}  // namespace outer::inner

namespace {

std::string localClassName() {
    struct Local : engine::Node {};
    return typeid(Local).name();
}

TEST(ClassName, PlainAndNestedClassesGetTheDemanglersLastName) {
    for (const std::type_info* type :
         {&typeid(engine::Node), &typeid(engine::Sprite), &typeid(engine::Label), &typeid(engine::LayerColor),
          &typeid(engine::TransitionRotoZoom), &typeid(Hidden), &typeid(outer::inner::Holder::Nested)})
        EXPECT_EQ(engine::classNameOfType(type->name()), testcommon::demangledLastName(type->name())) << type->name();
}

TEST(ClassName, OtherFormsAndDamagedNamesComeBackAsTheyAre) {
    const std::string local = localClassName(), templated = typeid(Templated<int>).name();
    const struct {
        std::string mangled, expected;
    } cases[] = {
        {"6Sprite", "Sprite"},
        {"N4game9LoadSceneE", "LoadScene"},
        {"N12_GLOBAL__N_16HiddenE", "Hidden"},
        {"10Logovideo2", "Logovideo2"},  // a digit ending the name is the name's
        {local, local},
        {templated, templated},
        {"N6engine4NodeB5cxx11E", "N6engine4NodeB5cxx11E"},  // an ABI tag
        {"St9exception", "St9exception"},
        {"", ""},
        {"N", "N"},
        {"NE", "NE"},
        {"N6engine", "N6engine"},
        {"N6engine4Node", "N6engine4Node"},
        {"N6engine4NodeEx", "N6engine4NodeEx"},
        {"7Node", "7Node"},
        {"4Nodes", "4Nodes"},
        {"04Node", "04Node"},
        {"99999999999999999999999Node", "99999999999999999999999Node"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::classNameOfType(c.mangled.c_str()), c.expected) << c.mangled;
}

}  // namespace
