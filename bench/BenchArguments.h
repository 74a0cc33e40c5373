#pragma once

#include <cstdio>
#include <cstdlib>

namespace pxl::bench {

// The size a benchmark takes as its index-th argument: a whole number of at least 1, the fallback when the
// argument is not given; anything else prints the usage and ends the program with status 2.
inline int sizeArgument(int argc, char** argv, int index, int fallback, const char* usage)
{
    if (index >= argc)
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(argv[index], &end, 10);
    if (end == argv[index] || *end != '\0' || value < 1 || value > 100000000) {
        std::fprintf(stderr, "usage: %s %s\n", argv[0], usage);
        std::exit(2);
    }
    return static_cast<int>(value);
}

} // namespace pxl::bench
