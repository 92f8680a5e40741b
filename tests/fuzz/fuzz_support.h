// What every fuzz target shares: quiet engine set-up and a check that aborts loudly, so that
// a broken promise is a crash the fuzzer keeps as a reproducer.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/system.h"
#include "engine/trace.h"

#define FUZZ_CHECK(condition)                                                                       \
    do {                                                                                            \
        if (!(condition)) {                                                                         \
            std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                           \
        }                                                                                           \
    } while (0)

namespace fuzz {

inline std::string_view bytes(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// Asset paths resolve in a folder that does not exist: a target reads only its input. The
// log is quiet, and every asset error must still say in a few words what is wrong.
inline void quietEngine() {
    engine::trace::setSink(nullptr);
    engine::setLogToStderr(false);
    engine::setAssetErrorHandler(
        [](const std::string&, const std::string& reason) { FUZZ_CHECK(!reason.empty() && reason.size() < 300); });
    engine::FileUtils::getInstance()->setAssetRoot("/nonexistent-fuzz-assets");
}

}  // namespace fuzz
