// twelvefists: the program. Parses the command line and runs the game in a window, headless,
// or as an asset check.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/browser.h"
#include "app/check_assets.h"
#include "app/desktop.h"
#include "app/media.h"
#include "app/options.h"
#include "app/replay.h"
#include "app/runner.h"
#include "engine/system.h"

namespace {

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "twelvefists: %s\n%s", parsed.error.c_str(), app::usage().c_str());
        return 2;
    }
    const app::Options& options = parsed.options;
    if (options.help) {
        std::fputs(app::usage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", app::versionText().c_str());
        return 0;
    }
    if (!options.share.empty()) {
        // The link a browser opens: the page's address (where ./play --web serves it, unless
        // TF_PAGE_URL names another) and the replay in its fragment.
        auto text = engine::FileUtils::getInstance()->readFile(options.share, app::kReplayMaxBytes);
        app::ReplayParse parsed;
        if (text) parsed = app::parseReplay(*text, app::versionText());
        if (!text || !parsed.replay) {
            std::fprintf(stderr, "twelvefists: the replay \"%s\" cannot be shared: %s\n", options.share.c_str(),
                         text ? parsed.error.c_str() : "it cannot be read");
            return 1;
        }
        const char* page = std::getenv("TF_PAGE_URL");
        std::printf("%s%s\n", page && *page ? page : "http://127.0.0.1:8000/",
                    app::replayFragment(*parsed.replay).c_str());
        return 0;
    }
    if (options.checkAssets) {
        std::string dir = options.checkAssetsDir.empty()
                              ? (options.assets.empty() ? app::defaultAssetDir() : options.assets)
                              : options.checkAssetsDir;
        return app::checkAssets(dir, [](const std::string& line) { std::fwrite(line.data(), 1, line.size(), stdout); });
    }
#ifdef __EMSCRIPTEN__
    // A headless run would hold the page until it ends; a screenshot would be written into the
    // page's memory, where nobody could open it (and the page carries no PNG writer).
    if (options.headless) {
        std::fprintf(stderr, "twelvefists: --headless is not for the browser\n");
        return 2;
    }
    if (!options.screenshots.empty()) {
        std::fprintf(stderr,
                     "twelvefists: --screenshot is not for the browser (take the desktop's: --headless "
                     "--screenshot FILE --at S)\n");
        return 2;
    }
    // The page draws with WebGL only (the browser build has no software renderer).
    if (!app::canDrawWindow()) {
        std::fprintf(stderr,
                     "twelvefists: this browser cannot draw the game: WebGL is turned off or missing "
                     "(turn it on in the browser's settings, or try another browser)\n");
        return 1;
    }
    return app::runInBrowser(options);
#else
    if (!options.headless) return app::runDesktop(options);
#endif

    app::Runner runner(options);
    if (!runner.ok()) {
        std::fprintf(stderr, "twelvefists: %s\n", runner.error().c_str());
        if (runner.usageError()) std::fputs(app::usage().c_str(), stderr);
        return runner.usageError() ? 2 : 1;
    }
    return runner.run();
}

}  // namespace

int main(int argc, char** argv) {
    const int status = run(argc, argv);
#ifdef __EMSCRIPTEN__
    // Only an early end gets here: the game's own run never returns to main in the page.
    app::endedBeforeGame(status);
#endif
    return status;
}
