// Property lists as sprite sheets and particle definitions are written: any bytes parse or
// are refused with a reason; what parses holds only finite numbers and its geometry strings
// read without fault.
#include <cmath>
#include <functional>

#include "engine/plist.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void walk(const engine::PlistValue& v, int depth) {
    FUZZ_CHECK(depth <= engine::kMaxPlistDepth);
    if (v.isNumber()) FUZZ_CHECK(std::isfinite(v.number));
    if (v.type == engine::PlistValue::Type::String) {
        engine::Rect r;
        engine::Vec2 p;
        if (engine::parseRect(v.text, r))
            FUZZ_CHECK(std::isfinite(r.origin.x) && std::isfinite(r.size.width) && std::isfinite(r.size.height));
        if (engine::parseVec2(v.text, p)) FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y));
    }
    for (auto& [key, value] : v.dict) {
        (void)v.numberOr(key, 0);
        (void)v.boolOr(key, false);
        walk(value, depth + 1);
    }
    for (auto& item : v.array) walk(item, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietEngine();
    engine::PlistValue root;
    std::string error;
    if (engine::parsePlist(fuzz::bytes(data, size), root, error)) walk(root, 1);
    else FUZZ_CHECK(!error.empty() && error.size() < 300);
    return 0;
}
