// What the Highway target being compiled can do, for the vector paths'
// pieces that only some targets have: each -inl.h file picks its own by
// these, never by a target's name. They are read afresh for every target
// Highway compiles the paths for (HWY_TARGET is that target's bit).
//
// Each x86 target has every instruction of the targets below it (those of
// higher bits), so a capability holds from the first target that brings it
// on, whatever targets a Highway adds above it.
#pragma once

#define TAVRIX_X86_FROM(target) (HWY_ARCH_X86 && HWY_TARGET <= (target))

// Vectors at all: the plain fallbacks (SCALAR, EMU128) take the plain path.
#define TAVRIX_HAVE_VECTORS (HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128)

// SSSE3's pmaddubsw: byte pairs weighed and added into words.
#define TAVRIX_HAVE_PAIR_WORDS TAVRIX_X86_FROM(HWY_SSSE3)

// AVX2's 32-byte shuffles, which stay within their 16-byte blocks.
#define TAVRIX_HAVE_BLOCK_SHUFFLE_32 TAVRIX_X86_FROM(HWY_AVX2)

// AVX-512 VBMI's byte permutes over two registers (128 bytes): AVX3_DL and
// every target above it.
#define TAVRIX_HAVE_BYTE_PERMUTE_128 TAVRIX_X86_FROM(HWY_AVX3_DL)

// SVE without SVE2, where Highway's rounded average of bytes adds them in
// bytes (a sum above 255 wraps).
#define TAVRIX_AVERAGE_WRAPS (HWY_TARGET == HWY_SVE || HWY_TARGET == HWY_SVE_256)
