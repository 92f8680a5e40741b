#include "app/media.h"

#include <cstdio>

#include "engine/director.h"

namespace app {

void prepareDeterministicLoading(bool) {}

bool saveScreenshot(const std::string& file) {
    std::fprintf(stderr, "twelvefists: cannot save the screenshot \"%s\": no renderer in this build\n", file.c_str());
    return false;
}

}  // namespace app

namespace app {

engine::SceneRenderer* createWindowRenderer(void*) { return nullptr; }
void destroyWindowRenderer(engine::SceneRenderer*) {}

}  // namespace app
