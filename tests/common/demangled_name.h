// What the C++ library's demangler makes of a type's name, after its last "::": the class
// names the trace gave nodes before the game worked them out itself.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <string>

namespace testcommon {

inline std::string demangledLastName(const char* mangled) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

}  // namespace testcommon
