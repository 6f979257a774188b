// A region of code compiled for one instruction set: every function declared
// between TAVRIX_TARGET_BEGIN("isa,...") and TAVRIX_TARGET_END takes that
// target. GCC does it with its target pragmas; clang (the fuzz build) ignores
// those, and takes its attribute pragma instead.
#pragma once

#define TAVRIX_PRAGMA(text) _Pragma(#text)

#if defined(__clang__)
#define TAVRIX_TARGET_BEGIN(isa) TAVRIX_PRAGMA(clang attribute push(__attribute__((target(isa))), apply_to = function))
#define TAVRIX_TARGET_END TAVRIX_PRAGMA(clang attribute pop)
#else
#define TAVRIX_TARGET_BEGIN(isa) TAVRIX_PRAGMA(GCC push_options) TAVRIX_PRAGMA(GCC target(isa))
#define TAVRIX_TARGET_END TAVRIX_PRAGMA(GCC pop_options)
#endif
