// What the fuzz targets share: a check that stops the run loudly, so the fuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FC_FUZZ_CHECK(cond)                                                               \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)
