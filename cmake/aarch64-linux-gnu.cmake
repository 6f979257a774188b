# Cross build for arm64 with Debian's aarch64 toolchain (g++-aarch64-linux-gnu)
# and the arm64 libraries that multiarch installs beside the machine's own,
# under /usr/lib/aarch64-linux-gnu (libgtest-dev:arm64, libhwy-dev:arm64).
# The programs run under qemu-user (qemu-user-static), for CTest as for
# anything else that runs a built program; no binfmt registration is needed.
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DTAVRIX_CONVERTER_ONLY=ON
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# CMake's packages (GTest, hwy) and libraries are looked for under
# lib/aarch64-linux-gnu of each prefix, which holds arm64 files only; the
# machine's own under lib/x86_64-linux-gnu are not seen.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# pkg-config reads the arm64 .pc files (libhwy) and the shared ones only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# The cross C library is the emulated program's root for its loader and
# libraries; what it lacks (libhwy.so) is found in the multiarch folders.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L /usr/aarch64-linux-gnu)

# The CPUs the converter's tests run on, each a CTest run of its own: a name,
# qemu's CPU model with its properties, and the path Highway's dispatch must
# take on that CPU (the run fails otherwise). Between them every arm64
# target of Highway is offered: NEON alone; SVE without SVE2 (512 bits);
# SVE2 (and SVE) at 128 bits (SVE2_128), 256 bits (SVE_256), 512 bits
# (qemu's own length for user programs) and 2048 bits, the longest there is.
set(TAVRIX_EMULATED_CPUS
  cortex-a72 cortex-a72 neon
  a64fx a64fx sve
  max-sve128 max,sve128=on sve2_128
  max-sve256 max,sve256=on sve_256
  max-sve512 max sve2
  max-sve2048 max,sve-default-vector-length=256 sve2
)
# Seconds for one CPU's run of the whole program under the emulator.
set(TAVRIX_EMULATED_TIMEOUT 600)
