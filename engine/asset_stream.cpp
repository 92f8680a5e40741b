/*
 * Passes questions and requests about late asset files to the page's script in a browser build,
 * and answers them with constants elsewhere. Lists of paths cross over as one newline-separated
 * string, and results come back through pointers into the program's memory. No state is kept here:
 * each call asks the page afresh.
 */
#include "engine/asset_stream.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's side is Module.tfStream (app/web/shell.js); a page without it brings nothing.
// clang-format off
EM_JS(int, tf_stream_coming, (const char* path), {
    var s = Module.tfStream;
    return s && s.coming(UTF8ToString(path)) ? 1 : 0;
});
// The two ints are written only when the page knows the picture. Shifting a byte address right by
// 2 gives its index in the view of 4-byte integers.
EM_JS(int, tf_stream_size, (const char* path, int* width, int* height), {
    var s = Module.tfStream, size = s && s.pictureSize(UTF8ToString(path));
    if (!size) return 0;
    HEAP32[width >> 2] = size[0];
    HEAP32[height >> 2] = size[1];
    return 1;
});
EM_JS(void, tf_stream_first, (const char* paths, int holdTheRest), {
    if (Module.tfStream) Module.tfStream.bringFirst(UTF8ToString(paths).split("\n").filter(Boolean), !!holdTheRest);
});
EM_JS(void, tf_stream_rest, (), {
    if (Module.tfStream) Module.tfStream.bringTheRest();
});
// Fills three doubles in a row (bytes in, total, and 1 when all are in); the shift by 3 is for
// 8-byte elements. The message is cut to failedSize, with its terminator.
EM_JS(void, tf_stream_progress, (const char* paths, double* numbers, char* failed, int failedSize), {
    var s = Module.tfStream;
    var p = s ? s.progressOf(UTF8ToString(paths).split("\n").filter(Boolean)) : null;
    HEAPF64[numbers >> 3] = p ? p.bytesIn : 0;
    HEAPF64[(numbers >> 3) + 1] = p ? p.bytesTotal : 0;
    HEAPF64[(numbers >> 3) + 2] = !p || p.allIn ? 1 : 0;
    stringToUTF8(p && p.failed ? p.failed : "", failed, failedSize);
});
// clang-format on
#endif

namespace engine::stream {

#ifdef __EMSCRIPTEN__

namespace {
std::string joined(const std::vector<std::string>& paths) {
    std::string all;
    // The last newline leaves an empty piece after the split, which filter(Boolean) drops; a path
    // must not contain a newline itself.
    for (const std::string& p : paths) all += p + "\n";
    return all;
}
}  // namespace

bool isComing(const std::string& path) { return tf_stream_coming(path.c_str()) != 0; }

bool pictureSize(const std::string& path, int& width, int& height) {
    return tf_stream_size(path.c_str(), &width, &height) != 0;
}

void bringFirst(const std::vector<std::string>& paths, bool holdTheRest) {
    tf_stream_first(joined(paths).c_str(), holdTheRest ? 1 : 0);
}

void bringTheRest() { tf_stream_rest(); }

Progress progressOf(const std::vector<std::string>& paths) {
    double numbers[3] = {0, 0, 1};
    char failed[512] = {};
    tf_stream_progress(joined(paths).c_str(), numbers, failed, int(sizeof failed));
    Progress p;
    p.bytesIn = numbers[0];
    p.bytesTotal = numbers[1];
    p.allIn = numbers[2] != 0;
    p.failed = failed;
    return p;
}

#else

bool isComing(const std::string&) { return false; }
// The caller's width and height stay untouched.
bool pictureSize(const std::string&, int&, int&) { return false; }
void bringFirst(const std::vector<std::string>&, bool) {}
void bringTheRest() {}
Progress progressOf(const std::vector<std::string>&) { return {}; }

#endif

}  // namespace engine::stream
