# Cross build for arm64 with Debian's aarch64 toolchain (g++-aarch64-linux-gnu)
# and the arm64 libraries that multiarch installs beside the machine's own,
# under /usr/lib/aarch64-linux-gnu: the whole player (qt6-base-dev:arm64,
# libavformat-dev:arm64, ...) or the converter alone (libgtest-dev:arm64,
# libhwy-dev:arm64). The programs run under qemu-user (qemu-user-static),
# for CTest as for anything else that runs a built program; no binfmt
# registration is needed.
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# CMake's packages (Qt6, GTest, hwy) and libraries are looked for under
# lib/aarch64-linux-gnu of each prefix, which holds arm64 files only; the
# machine's own under lib/x86_64-linux-gnu are not seen. Qt's arm64 packages
# name its code generators (moc, rcc) at /usr/lib/qt6/libexec, which the
# machine's own qt6-base-dev-tools fills (it is Multi-Arch: foreign): they
# run natively.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The machine's pkg-config reads the arm64 .pc files and the shared ones only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# The emulated program loads multiarch's arm64 loader and libraries (libc6:arm64
# and the rest), the same files at run time as at link time. The cross C
# library of the toolchain is another build of glibc: its loader with
# multiarch's libc hangs a Qt program.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
# How many times longer the emulated player takes than the machine's own,
# by which the end-to-end scenarios stretch their waits for it. Measured
# here on a loaded machine: a start 5 to 10 times, a file's first picture 10
# to 20 times (Mesa's llvmpipe compiles its shaders under the emulator too),
# and the longest the window went unanswered while a 4K picture was decoded
# 16 times (6.7 s against 0.42 s).
set(TAVRIX_EMULATED_SLOWDOWN 16)

# The CPUs the converter's tests run on, each a CTest run of its own: a name,
# qemu's CPU model with its properties, what the CPU is shown without ("-":
# nothing; "crypto": the crypto extension, AES, PMULL, SHA1 and SHA2, taken
# out of the kernel's hardware capabilities, as a Raspberry Pi 3 or 4 lacks
# it), and the path the converter must take on that CPU (the run fails
# otherwise). Between them every arm64 target of Highway is offered: NEON
# alone, with and without the crypto extension; SVE without SVE2 (512 bits);
# SVE2 (and SVE) at 128 bits (SVE2_128), 256 bits (SVE_256), 512 bits
# (qemu's own length for user programs) and 2048 bits, the longest there is.
set(TAVRIX_EMULATED_CPUS
  cortex-a72 cortex-a72 - neon
  cortex-a72-no-crypto cortex-a72 crypto neon
  a64fx a64fx - sve
  max-sve128 max,sve128=on - sve2_128
  max-sve256 max,sve256=on - sve_256
  max-sve512 max - sve2
  max-sve2048 max,sve-default-vector-length=256 - sve2
)
# Seconds for one CPU's run of the whole program under the emulator.
set(TAVRIX_EMULATED_TIMEOUT 600)
