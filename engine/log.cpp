// The log, standard output, the asset-error hook and the quoting of input in messages, of
// engine/system.h.
#include "engine/system.h"

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "engine/trace.h"

namespace engine {

namespace {

std::string excerptOf(std::string_view input, size_t most, bool& cut) {
    std::string out;
    size_t i = 0;
    while (i < input.size()) {
        const unsigned char c = static_cast<unsigned char>(input[i]);
        std::string piece;
        size_t length = 1;
        switch (c) {
            case '\n': piece = "\\n"; break;
            case '\t': piece = "\\t"; break;
            case '\r': piece = "\\r"; break;
            case '"': piece = "\\\""; break;
            case '\\': piece = "\\\\"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02x", c);
                    piece = hex;
                } else {
                    // A character whole, never half of one: a lead byte with what follows it.
                    while (c >= 0xC0 && i + length < input.size() &&
                           (static_cast<unsigned char>(input[i + length]) & 0xC0) == 0x80 && length < 4)
                        ++length;
                    piece = std::string(input.substr(i, length));
                }
        }
        // At most `most` characters shown, escapes counted as they are written.
        if (out.size() + piece.size() > most) break;
        out += piece;
        i += length;
    }
    cut = i < input.size();
    if (cut) out += "...";
    return out;
}

}  // namespace

std::string excerpt(std::string_view input, size_t most) {
    bool cut = false;
    return excerptOf(input, most, cut);
}

std::string quoted(std::string_view input, size_t most) {
    bool cut = false;
    std::string out(1, '"');
    out += excerptOf(input, most, cut);
    out += '"';
    if (cut) out += " (" + std::to_string(input.size()) + " bytes)";
    return out;
}

namespace {
bool g_stdoutTraceOnly = false;
bool g_logToStderr = true;
std::string g_stdoutPartial;

std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return {};
    std::string s(size_t(n) + 1, '\0');
    std::vsnprintf(s.data(), s.size(), format, args);
    s.resize(size_t(n));
    return s;
}

void logLine(std::string text, bool toStderr) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (toStderr || g_logToStderr) std::fprintf(stderr, "%s\n", text.c_str());
    trace::emit("log", trace::Fields().add("text", text));
}
}  // namespace

void setLogToStderr(bool on) { g_logToStderr = on; }

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    logLine(std::move(text), false);
}

void warn(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    logLine(std::move(text), true);
}

void printOut(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    if (!g_stdoutTraceOnly) {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    }
    // One stdout event per line; a line without its newline yet waits for the rest.
    g_stdoutPartial += text;
    size_t pos;
    while ((pos = g_stdoutPartial.find('\n')) != std::string::npos) {
        trace::emit("stdout", trace::Fields().add("text", g_stdoutPartial.substr(0, pos)));
        g_stdoutPartial.erase(0, pos + 1);
    }
}

void setStdoutToTraceOnly(bool only) { g_stdoutTraceOnly = only; }

namespace {
std::function<void(const std::string&, const std::string&)>& assetErrorHandler() {
    static std::function<void(const std::string&, const std::string&)> handler;
    return handler;
}
}  // namespace

void setAssetErrorHandler(std::function<void(const std::string& file, const std::string& reason)> handler) {
    assetErrorHandler() = std::move(handler);
}

void reportAssetError(const std::string& file, const std::string& reason) {
    if (auto& handler = assetErrorHandler()) {
        handler(file, reason);
        return;
    }
    // A broken file is said once on standard error, however often it is loaded again (a sheet
    // each round, say); the trace keeps every attempt.
    static std::set<std::string> said;  // reports come on the main thread only
    const std::string line = "asset \"" + file + "\": " + reason;
    logLine(line, said.insert(line).second);
    trace::emit("asset-error", trace::Fields().add("file", file).add("reason", reason));
}

}  // namespace engine
