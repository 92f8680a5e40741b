// The web page's address: its query split into arguments as the page's script splits it
// (app/web/shell.js, argumentsFromQuery: each "&"-separated part one argument, a part with "="
// after its first character two; "+" a space, "%XX" a byte; a "%" without two hex digits, or
// bytes that are no UTF-8 text, and the page says the address is not right and starts
// nothing), then read by the option parser as the browser build starts. Bad usage is said in
// one short line without a raw control byte.
#include <optional>

#include "app/options.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// decodeURIComponent after "+" became a space: nothing when it would throw.
std::optional<std::string> decode(std::string_view part) {
    std::string out;
    for (size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '+') {
            out += ' ';
        } else if (part[i] == '%') {
            if (i + 2 >= part.size() || hexDigit(part[i + 1]) < 0 || hexDigit(part[i + 2]) < 0) return std::nullopt;
            out += char(hexDigit(part[i + 1]) * 16 + hexDigit(part[i + 2]));
            i += 2;
        } else {
            out += part[i];
        }
    }
    if (!validUtf8(out)) return std::nullopt;
    return out;
}

std::optional<std::vector<std::string>> argumentsFromQuery(std::string_view query) {
    if (!query.empty() && query[0] == '?') query.remove_prefix(1);
    std::vector<std::string> args;
    while (true) {
        const size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        if (!part.empty()) {
            const size_t eq = part.find('=');
            for (std::string_view piece : eq != std::string_view::npos && eq > 0
                                              ? std::vector<std::string_view>{part.substr(0, eq), part.substr(eq + 1)}
                                              : std::vector<std::string_view>{part}) {
                auto decoded = decode(piece);
                if (!decoded) return std::nullopt;
                args.push_back(std::move(*decoded));
            }
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietEngine();
    const auto args = argumentsFromQuery(fuzz::bytes(data, size));
    if (!args) return 0;  // the page says the address is not right
    const app::ParseResult parsed = app::parseOptions(*args);
    if (!parsed.error.empty()) {
        FUZZ_CHECK(parsed.error.size() < 300);
        for (unsigned char c : parsed.error) FUZZ_CHECK(c >= 0x20 && c != 0x7f);
    }
    return 0;
}
