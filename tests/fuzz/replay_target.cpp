// Replays, from a file or from a link: whatever the bytes, a refusal says why in a line, and
// what reads as a replay writes back (as a file and as a link) to the same replay.
#include "app/options.h"
#include "app/replay.h"
#include "game/fight/match_hooks.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietEngine();
    const std::string text(fuzz::bytes(data, size));
    const std::string version = "twelvefists 0.1";
    for (const app::ReplayParse& parsed : {app::parseReplay(text, version), app::parseReplayLink(text, version)}) {
        if (!parsed.replay) {
            FUZZ_CHECK(!parsed.error.empty() && parsed.error.size() < 300);
            continue;
        }
        const app::Replay& r = *parsed.replay;
        const std::string written = app::formatReplay(r);
        const app::ReplayParse again = app::parseReplay(written, version);
        FUZZ_CHECK(again.replay);
        FUZZ_CHECK(app::formatReplay(*again.replay) == written);
        const app::ReplayParse linked = app::parseReplayLink(app::replayFragment(r), version);
        FUZZ_CHECK(linked.replay && app::formatReplay(*linked.replay) == written);
        // The carried values are checked before they are used, never trusted.
        const std::string before = game::saveCarriedState();
        std::string why;
        if (!game::restoreCarriedState(r.carried, &why)) FUZZ_CHECK(!why.empty());
        game::restoreCarriedState(before, nullptr);
    }
    return 0;
}
