#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "app/desktop.h"
#include "app/media.h"
#include "app/runner.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/image_codec.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/system.h"
#include "engine/view.h"
#include "files.h"
#include "game/ui/player_settings.h"
#include "screen_driver.h"

using testfiles::readAll;

namespace {

// A directory of the test's own under the test temp folder, emptied.
std::string emptyDir(const std::string& name) {
    const std::string dir = testing::TempDir() + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// SDL's dummy video driver: real windows with software renderers, without a display (and
// without the GL drivers the offscreen one loads, which leak as far as the sanitizer sees).
struct DummyVideo {
    // SDL reads these variables when its subsystems start, so an instance has to exist before
    // SDL_Init or DesktopGame::open.
    DummyVideo() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    ~DummyVideo() {
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
    }
};

// Everything not set here stays zero, so the event counts as a first press and not as a key
// repeat.
SDL_Event keyDown(SDL_Keycode sym, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

}  // namespace

// Letterbox: the design area keeps its shape in the middle of the window; a point of the
// window maps to the same design point the picture shows there.
TEST(Letterbox, TheViewKeepsItsShapeWithBars) {
    struct Case {
        float w, h;
        engine::Rect viewport;
    } cases[] = {
        {1136, 640, {0, 0, 1136, 640}},
        {1136, 1136, {0, 248, 1136, 640}},  // bars above and below
        {2272, 640, {568, 0, 1136, 640}},   // bars left and right
        {568, 320, {0, 0, 568, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)));
        engine::RefPtr<engine::View> view(engine::View::create("t"));
        view->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::EXACT_FIT);
        view->setFrameSize(c.w, c.h);
        EXPECT_EQ(view->getViewport().size.width, c.w) << "stretched: all the window";
        view->setLetterbox(true);
        const engine::Rect v = view->getViewport();
        EXPECT_FLOAT_EQ(v.origin.x, c.viewport.origin.x);
        EXPECT_FLOAT_EQ(v.origin.y, c.viewport.origin.y);
        EXPECT_FLOAT_EQ(v.size.width, c.viewport.size.width);
        EXPECT_FLOAT_EQ(v.size.height, c.viewport.size.height);
        for (engine::Vec2 design : {engine::Vec2(0, 0), engine::Vec2(568, 320), engine::Vec2(1136, 640)}) {
            engine::Vec2 back = view->convertToDesign(view->convertToWindow(design).x, view->convertToWindow(design).y);
            EXPECT_NEAR(back.x, design.x, 0.01f);
            EXPECT_NEAR(back.y, design.y, 0.01f);
        }
        engine::Vec2 topLeft = view->convertToWindow({0, 640});
        EXPECT_FLOAT_EQ(topLeft.x, c.viewport.origin.x);
        EXPECT_FLOAT_EQ(topLeft.y, c.viewport.origin.y);
    }
    engine::AutoreleasePool::drain();
}

// The window's picture: black bars, the scene between them.
TEST(Letterbox, TheWindowShowsBarsAroundTheScene) {
    DummyVideo video;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 1136, 1136, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        engine::Director::reset();
        auto* director = engine::Director::getInstance();
        engine::RefPtr<engine::View> view(engine::View::create("t"));
        view->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::EXACT_FIT);
        director->setView(view.get());
        view->setFrameSize(1136, 1136);
        view->setLetterbox(true);
        engine::SceneRenderer* renderer = app::createWindowRenderer(window);
        ASSERT_NE(renderer, nullptr);
        engine::RefPtr<engine::Scene> scene(engine::Scene::create());
        scene->addChild(engine::LayerColor::create({200, 40, 40, 255}));
        renderer->render(scene.get());
        engine::Image frame;
        ASSERT_TRUE(static_cast<engine::Renderer*>(renderer)->readPixels(frame));
        ASSERT_EQ(frame.width, 1136);
        ASSERT_EQ(frame.height, 1136);
        // Rows are stored top first, and the mask drops the top byte to leave red, green and blue:
        // (200, 40, 40) reads as 0xc82828. With a 248-row bar, row 250 is just inside the scene.
        auto pixel = [&](int x, int y) { return frame.pixels[size_t(y) * 1136 + size_t(x)] & 0xffffffu; };
        EXPECT_EQ(pixel(568, 100), 0u) << "the bar above";
        EXPECT_EQ(pixel(568, 1036), 0u) << "the bar below";
        EXPECT_EQ(pixel(568, 568), 0xc82828u) << "the scene";
        EXPECT_EQ(pixel(2, 250), 0xc82828u) << "the scene's top-left";
        // The renderer draws into the window, so it goes first; the block also ends the view and
        // scene references before SDL shuts down.
        app::destroyWindowRenderer(renderer);
        engine::Director::reset();
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
}

// The shell keys change the settings file, and the next start opens as they were left:
// full screen and muted.
TEST(DesktopSettings, ShellKeysAreKeptForTheNextStart) {
    DummyVideo video;
    const std::string dir = emptyDir("tf_desktop_settings");
    { std::ofstream(dir + "/settings.ini") << "# mine\n[sound]\nmusic = 40\n"; }
    app::Options o;
    o.seed = 1;
    o.writableDir = dir;
    o.frames = 100000;
    {
        int status = 0;
        auto game = app::DesktopGame::open(o, &status);
        ASSERT_NE(game, nullptr) << status;
        EXPECT_STREQ(SDL_GetWindowTitle(game->window()), "My Game") << "the window is titled as the game's view asks";
        for (SDL_Event e : {keyDown(SDLK_F11), keyDown(SDLK_m)}) SDL_PushEvent(&e);
        for (int i = 0; i < 5; ++i) game->step(1);
        EXPECT_TRUE(engine::Audio::getInstance()->isMuted());
        EXPECT_EQ(game->finish(), 0);
    }
    const std::string text = readAll(dir + "/settings.ini");
    EXPECT_NE(text.find("# mine\n[sound]\nmusic = 40\nmuted = yes\n"), std::string::npos) << text;
    EXPECT_NE(text.find("fullscreen = yes"), std::string::npos) << text;
    engine::Audio::getInstance()->setMuted(false);
    {
        int status = 0;
        auto game = app::DesktopGame::open(o, &status);
        ASSERT_NE(game, nullptr) << status;
        EXPECT_TRUE(SDL_GetWindowFlags(game->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
        EXPECT_TRUE(engine::Audio::getInstance()->isMuted());
        // Alt+Enter goes back to a window; Ctrl+Q ends the run.
        SDL_Event alt = keyDown(SDLK_RETURN, KMOD_LALT), quit = keyDown(SDLK_q, KMOD_LCTRL);
        SDL_PushEvent(&alt);
        game->step(1);
        EXPECT_FALSE(SDL_GetWindowFlags(game->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_PushEvent(&quit);
        EXPECT_EQ(game->step(1), app::DesktopGame::Step::Over);
        game->finish();
    }
    EXPECT_NE(readAll(dir + "/settings.ini").find("fullscreen = no"), std::string::npos);
    engine::Audio::getInstance()->setMuted(false);
}

// F11 into full screen and back: the window and the picture drawn into it are the size the
// window had, whatever size full screen gave them (with no window manager, X resizes
// nothing while SDL takes the screen's size for the window, and kept it on leaving).
TEST(DesktopSettings, LeavingFullScreenGivesTheWindowItsSizeBack) {
    DummyVideo video;
    const std::string dir = emptyDir("tf_desktop_fullscreen");
    app::Options o;
    o.seed = 1;
    o.writableDir = dir;
    int status = 0;
    auto game = app::DesktopGame::open(o, &status);
    ASSERT_NE(game, nullptr) << status;
    auto sizes = [&] {
        int w = 0, h = 0, rw = 0, rh = 0;
        SDL_GetWindowSize(game->window(), &w, &h);
        SDL_GetRendererOutputSize(SDL_GetRenderer(game->window()), &rw, &rh);
        return std::array<int, 4>{w, h, rw, rh};
    };
    game->step(1);
    const auto before = sizes();
    EXPECT_EQ(before, (std::array<int, 4>{1136, 640, 1136, 640}));
    for (int press = 0; press < 2; ++press) {
        SDL_Event f11 = keyDown(SDLK_F11);
        SDL_PushEvent(&f11);
        for (int i = 0; i < 3; ++i) game->step(1);
    }
    EXPECT_FALSE(SDL_GetWindowFlags(game->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(sizes(), before) << "window, then the renderer's picture";
    EXPECT_FLOAT_EQ(engine::Director::getInstance()->getView()->getFrameSize().width, 1136);
    game->finish();
}

// A gamecontrollerdb.txt the game can take nothing from is said on standard error, naming
// the file; one with a mapping is taken without a word.
TEST(DesktopSettings, AControllerMappingFileWithNothingUsableIsSaid) {
    DummyVideo video;
    const std::string dir = testing::TempDir() + "tf_desktop_mappings";
    struct Case {
        const char* text;
        bool said;
    } cases[] = {
        {"this is not a mapping\n", true},
        {"# comments only\n\n", true},
        {"03000000ffff0000ffff000001000000,Test Pad,a:b0,b:b1,x:b2,y:b3,platform:Linux,\n", false},
        // One SDL knows already (it adds nothing new): still a good file.
        {"03000000de2800000112000001000000,Steam Controller,a:b0,b:b1,x:b2,y:b3,platform:Linux,\n"
         "03000000de2800000112000001000000,Steam Controller,a:b0,b:b1,x:b2,y:b3,platform:Linux,\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        { std::ofstream(dir + "/gamecontrollerdb.txt") << c.text; }
        app::Options o;
        o.writableDir = dir;
        int status = 0;
        engine::setLogToStderr(false);
        testing::internal::CaptureStderr();
        auto game = app::DesktopGame::open(o, &status);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_NE(game, nullptr) << status;
        game->finish();
        const bool said = err.find(dir + "/gamecontrollerdb.txt: no controller mapping") != std::string::npos;
        EXPECT_EQ(said, c.said) << err;
    }
    engine::setLogToStderr(true);
}

// A settings.ini the player made read-only: M still mutes for this run, the file stays as it
// is, and that it is not saved is said once however often M is pressed.
TEST(DesktopSettings, AReadOnlySettingsFileIsSaidOnceAndKept) {
    DummyVideo video;
    const std::string dir = emptyDir("tf_desktop_read_only");
    const std::string path = dir + "/settings.ini", text = "[sound]\nmusic = 40\n";
    { std::ofstream(path) << text; }
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    app::Options o;
    o.seed = 1;
    o.writableDir = dir;
    int status = 0;
    auto game = app::DesktopGame::open(o, &status);
    ASSERT_NE(game, nullptr) << status;
    testing::internal::CaptureStderr();
    for (int press = 0; press < 3; ++press) {
        SDL_Event m = keyDown(SDLK_m);
        SDL_PushEvent(&m);
        game->step(1);
        EXPECT_EQ(engine::Audio::getInstance()->isMuted(), press % 2 == 0);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    game->finish();
    engine::Audio::getInstance()->setMuted(false);
    EXPECT_EQ(readAll(path), text);
    EXPECT_EQ(
        std::filesystem::status(path).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    size_t said = 0;
    for (size_t at = err.find("not saved"); at != std::string::npos; at = err.find("not saved", at + 1)) ++said;
    EXPECT_EQ(said, 1u) << err;
    EXPECT_NE(err.find(path + ": it is read-only; the change lasts for this run"), std::string::npos) << err;
}

// A gamecontrollerdb.txt over 16 MB is no mapping file: refused with a message saying so,
// without SDL reading it line by line.
TEST(DesktopSettings, AHugeControllerMappingFileIsRefused) {
    const std::string dir = emptyDir("tf_desktop_huge_mappings");
    const std::string file = dir + "/gamecontrollerdb.txt";
    { std::ofstream(file) << "03000000ffff0000ffff000001000000,Test Pad,a:b0,platform:Linux,\n"; }
    std::filesystem::resize_file(file, app::kMostMappingBytes + 1);  // sparse: costs no disk
    engine::setLogToStderr(false);
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::loadControllerMappings(file), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    engine::setLogToStderr(true);
    EXPECT_NE(err.find(file + ": larger than 16 MB, so not a controller mapping file; it is not read"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("no controller mapping for this system"), std::string::npos) << err;
}

// M shows a short sign of what it did; the settings screen's full screen and scaling reach
// the window, and its choices are saved as the shell keys' are.
TEST(DesktopSettings, TheSoundSignAndTheSettingsScreenReachTheWindow) {
    DummyVideo video;
    const std::string dir = emptyDir("tf_desktop_settings_screen");
    app::Options o;
    o.seed = 1;
    o.writableDir = dir;
    o.frames = 100000;
    int status = 0;
    auto game = app::DesktopGame::open(o, &status);
    ASSERT_NE(game, nullptr) << status;
    auto frames = [&](long n) {  // n frames, however fast the loop turns
        const long until = game->runner().frameNumber() + n;
        while (game->runner().frameNumber() < until) game->step(1e6);
    };
    frames(60);
    SDL_Event m = keyDown(SDLK_m);
    SDL_PushEvent(&m);
    frames(1);
    EXPECT_TRUE(testgame::hasText(engine::Director::getInstance()->getRunningScene(), "Sound off"));
    frames(90);
    EXPECT_FALSE(testgame::hasText(engine::Director::getInstance()->getRunningScene(), "Sound off")) << "gone again";

    const game::SettingsHost& host = game::settingsHost();
    ASSERT_TRUE(host.rows && host.choose);
    auto rowNamed = [&](const std::string& name) {
        const auto rows = host.rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name == name) return i;
        ADD_FAILURE() << "no row " << name;
        return size_t(0);
    };
    EXPECT_EQ(host.rows()[rowNamed("Sound")].current, 1) << "the screen shows what M did";
    host.choose(rowNamed("Full screen"), 1);
    EXPECT_TRUE(SDL_GetWindowFlags(game->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    host.choose(rowNamed("Scaling"), 1);
    EXPECT_TRUE(engine::Director::getInstance()->getView()->isLetterbox());
    host.choose(rowNamed("Full screen"), 0);
    EXPECT_FALSE(SDL_GetWindowFlags(game->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(game->finish(), 0);
    const std::string text = readAll(dir + "/settings.ini");
    EXPECT_NE(text.find("scaling = letterbox"), std::string::npos) << text;
    EXPECT_NE(text.find("muted = yes"), std::string::npos) << text;
    engine::Audio::getInstance()->setMuted(false);
}
