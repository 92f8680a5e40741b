// assetgen: draws, renders and synthesises the game's complete asset tree.
//
//   assetgen DIR                      write the tree into DIR, then check it
//   assetgen --contact-sheet FILE     every frame of every fighter in one labelled PNG
//   assetgen --limb-points            where each attack frame's fist or foot lands
//   assetgen --frame STEM ACTION N FILE   one frame, enlarged four times
//   assetgen --icons DIR NAME         the program's icon: DIR/NxN/apps/NAME.png at 64, 128, 192,
//                                     256 and 512 (the larger two also the web page's)
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/check_assets.h"
#include "assets.h"
#include "fighter.h"
#include "game/assets.h"
#include "output.h"
#include "text.h"

namespace {

int usage() {
    std::cerr << "usage: assetgen DIR\n"
                 "       assetgen --contact-sheet FILE\n"
                 "       assetgen --limb-points\n"
                 "       assetgen --frame STEM ACTION N FILE\n"
                 "       assetgen --icons DIR NAME\n";
    return 2;
}

int actionIndex(const std::string& name) {
    for (size_t i = 0; i < ag::actions().size(); ++i)
        if (name == ag::actions()[i].name) return static_cast<int>(i);
    return -1;
}

const ag::FighterDef* fighter(const std::string& stem) {
    for (const ag::FighterDef& f : ag::roster())
        if (f.stem == stem) return &f;
    return nullptr;
}

int limbPoints() {
    for (const ag::FighterDef& f : ag::roster()) {
        std::printf("%s size %d %d\n", f.stem.c_str(), f.frameW, f.frameH);
        for (size_t a = 0; a < ag::actions().size(); ++a)
            for (int k = 1; k <= ag::actions()[a].frames; ++k) {
                ag::Vec2 want;
                ag::Strike which;
                if (!ag::expectedStrike(f, static_cast<int>(a), k, want, which)) continue;
                ag::Pose p = ag::poseFor(f, static_cast<int>(a), k);
                // In the action's own frame, whose pixels the hit-box points are in.
                const ag::Vec2 got =
                    ag::strikePoint(f, ag::solve(f, p), which) + ag::Vec2{ag::frameShift(f, static_cast<int>(a)), 0};
                std::printf("%s %s %d %s %.2f %.2f\n", f.stem.c_str(), ag::actions()[a].name, k,
                            which == ag::Strike::Fist ? "fist" : "foot", got.x, got.y);
            }
    }
    return 0;
}

int generate(const std::string& root) {
    std::vector<ag::Job> jobs;
    // The heaviest first, so that the threads finish together.
    ag::addSceneryJobs(jobs);
    for (const ag::FighterDef& f : ag::roster())
        jobs.push_back({game::assets::sheetList(f.stem), [&f](const std::string& r) { ag::writeFighterSheet(r, f); }});
    jobs.push_back(
        {game::assets::sheetList(game::assets::kMonsterStem), [](const std::string& r) { ag::writeMonsterSheet(r); }});
    ag::addSoundJobs(jobs);
    ag::addInterfaceJobs(jobs);
    ag::addParticleJobs(jobs);
    ag::addFontJobs(jobs);

    // Every job writes its own files from its own inputs: the bytes do not depend
    // on which thread runs what.
    std::atomic<size_t> next{0};
    unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    if (const char* t = std::getenv("ASSETGEN_THREADS")) n = std::max(1, std::atoi(t));
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < n; ++i)
        pool.emplace_back([&] {
            for (size_t j = next++; j < jobs.size(); j = next++) {
                auto t0 = std::chrono::steady_clock::now();
                jobs[j].second(root);
                if (std::getenv("ASSETGEN_TIMES"))
                    std::fprintf(
                        stderr, "%6.0f ms  %s\n",
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(),
                        jobs[j].first.c_str());
            }
        });
    for (std::thread& t : pool) t.join();

    int status = app::checkAssets(root, std::cerr);
    if (status != 0) std::cerr << "assetgen: the generated tree in " << root << " fails the asset check\n";
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string mode = argv[1];
    if (TTF_Init() != 0) {
        std::cerr << "assetgen: SDL_ttf: " << TTF_GetError() << "\n";
        return 2;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    int status = 0;
    if (mode == "--contact-sheet") {
        if (argc != 3) return usage();
        ag::writeContactSheet(argv[2]);
    } else if (mode == "--limb-points") {
        status = limbPoints();
    } else if (mode == "--frame") {
        if (argc != 6) return usage();
        const ag::FighterDef* f = fighter(argv[2]);
        int a = actionIndex(argv[3]);
        int k = std::atoi(argv[4]);
        if (!f || a < 0 || k < 1 || k > ag::actions()[a].frames) return usage();
        ag::Image img = ag::renderFrame(*f, a, k).img;
        ag::Image big(img.width() * 4, img.height() * 4);
        big.fill(ag::hex(0xe0e4ea));
        big.drawScaled(img, 0, 0, 4);
        ag::savePng(big, argv[5]);
    } else if (mode == "--icons") {
        if (argc != 4) return usage();
        for (int size : {64, 128, 192, 256, 512}) {
            const std::string n = std::to_string(size);
            ag::writeProgramIcon(ag::prepare(argv[2], n + "x" + n + "/apps/" + argv[3] + ".png"), size);
        }
    } else if (!mode.empty() && mode[0] == '-') {
        return usage();
    } else {
        status = generate(mode);
    }
    ag::closeFonts();
    IMG_Quit();
    TTF_Quit();
    return status;
}
