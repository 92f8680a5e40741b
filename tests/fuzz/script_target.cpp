// Input scripts: what parses is in frame order, and what --record would write of it reads
// back as the same events (a recorded run must replay).
#include <cmath>

#include "app/script.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietEngine();
    const app::ScriptParse parsed = app::parseScript(std::string(fuzz::bytes(data, size)));
    // A refused script is a valid outcome, as long as its reason is short.
    if (!parsed.error.empty()) {
        FUZZ_CHECK(parsed.error.size() < 300);
        return 0;
    }
    std::string recorded;
    for (size_t i = 0; i < parsed.events.size(); ++i) {
        const app::ScriptEvent& e = parsed.events[i];
        FUZZ_CHECK(e.frame >= 0);
        FUZZ_CHECK(std::isfinite(e.location.x) && std::isfinite(e.location.y));
        // Equal frames are allowed: several events may fall in one frame.
        if (i > 0) FUZZ_CHECK(parsed.events[i - 1].frame <= e.frame);
        recorded += app::formatScriptEvent(e) + "\n";
    }
    const app::ScriptParse again = app::parseScript(recorded);
    FUZZ_CHECK(again.error.empty());
    // Must hold before the loop below, which uses one index for both lists.
    FUZZ_CHECK(again.events.size() == parsed.events.size());
    for (size_t i = 0; i < again.events.size(); ++i) {
        const app::ScriptEvent &a = parsed.events[i], &b = again.events[i];
        FUZZ_CHECK(a.frame == b.frame && a.kind == b.kind && a.id == b.id);
        // The written text may round a coordinate: the allowance is 0.001 up to a size of 1 and
        // grows with the value beyond that, so 500 may come back up to 0.5 off. Frame, kind and id
        // must match exactly.
        FUZZ_CHECK(std::fabs(a.location.x - b.location.x) <= 1e-3f * std::max(1.0f, std::fabs(a.location.x)));
        FUZZ_CHECK(std::fabs(a.location.y - b.location.y) <= 1e-3f * std::max(1.0f, std::fabs(a.location.y)));
    }
    return 0;
}
