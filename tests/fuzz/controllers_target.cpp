// gamecontrollerdb.txt as the game reads it at the start: bounded, handed to SDL's mapping
// parser, and a file with nothing usable in it said in one short line naming the file.
#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/desktop.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
std::string g_file;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);  // once: the controller part comes and goes per input
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    g_file = std::string(base) + "/tf_fuzz_controllers_" + std::to_string(::getpid()) + ".txt";
    std::atexit([] { std::remove(g_file.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietEngine();
    // What it says is one short line (SDL's own error quoted short too).
    engine::trace::setSink([](const std::string& line) { FUZZ_CHECK(line.size() < 800); });
    { std::ofstream(g_file, std::ios::binary | std::ios::trunc) << fuzz::bytes(data, size); }
    // SDL keeps every mapping it is given until its controller part quits: each input starts
    // from SDL's own list, as a game does.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    const int added = app::loadControllerMappings(g_file);
    FUZZ_CHECK(added >= -1);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    engine::trace::setSink(nullptr);
    return 0;
}
