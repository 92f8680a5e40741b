// The result files: a count is read as "%d" reads it (white space, a sign, digits), within an
// int, and counting a match writes exactly one more, in "%d", whatever the file held.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/fight/hello_world.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string folder;

// The count as strtol reads it, clamped to an int; 0 when the text does not start with one.
long long expectedCount(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') number += text[i++];
    errno = 0;
    long long v = std::strtoll(number.c_str(), nullptr, 10);
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN) return v < 0 || number[0] == '-' ? INT_MIN : INT_MAX;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A folder in memory where there is one: every count is synced to disk.
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    folder = std::string(base) + "/tf_fuzz_results_" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(folder);
    engine::FileUtils::getInstance()->setWritablePath(folder);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietEngine();
    const std::string text(fuzz::bytes(data, size));
    const std::string name = "\\lastWon.txt", path = folder + name;
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; }
    // Past 256 bytes after the white space nothing more is read: a count is 11 characters.
    size_t lead = 0;
    while (lead < text.size() && (text[lead] == ' ' || (text[lead] >= '\t' && text[lead] <= '\r'))) ++lead;
    const long long expected = expectedCount(text.substr(0, lead + 256));
    const int read = game::HelloWorld::readFile(path);
    FUZZ_CHECK(read == expected);
    game::HelloWorld::countResult(name.c_str());
    std::ifstream in(path, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FUZZ_CHECK(after == std::to_string(read == INT_MAX ? INT_MAX : read + 1));
    return 0;
}
