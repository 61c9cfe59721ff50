// The fuzz targets' assertion: a broken property prints what broke and aborts, which libFuzzer
// reports as a crash, keeping the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace quillet::fuzz {

inline void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace quillet::fuzz
