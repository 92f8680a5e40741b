// The lab's trace reader: each line of a game's trace read as a JSON object, and the lines fed
// to a match's observer as they come from a game. A line that is not an object holds nothing;
// frames, tags and flags read as whole numbers whatever the line says (a 5.3e96 frame
// overflowed the observer's cast); the observer takes any lines without fault and says what
// it saw.
#include <cmath>

#include "match.h"
#include "tests/fuzz/fuzz_support.h"
#include "trace_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietEngine();
    const std::string_view text = fuzz::bytes(data, size);
    lab::MatchObserver observer({"yoran", "lumek", 1, "fighter", "normal"});
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        const std::string line(text.substr(start, nl - start));
        lab::TraceLine j;
        if (!j.parse(line)) FUZZ_CHECK(!j.has("event") && !j.has("frame"));
        for (const char* key : {"frame", "tag", "a", "b", "currentRound"}) {
            const long whole = j.whole(key);
            FUZZ_CHECK(whole > -1000000000000000L && whole < 1000000000000000L);
        }
        if (observer.line(line)) break;
        start = nl + 1;
    }
    const lab::MatchResult r = observer.finish(false, 0, 0, 60, 600);
    FUZZ_CHECK(r.status == lab::MatchResult::Status::Decided || !r.problem.empty());
    FUZZ_CHECK(std::isfinite(r.seconds));
    return 0;
}
