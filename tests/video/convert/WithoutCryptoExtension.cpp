// Preloaded into an emulated arm64 program, makes the CPU look like one
// without the crypto extension, as the Raspberry Pi 3 and 4 are: the
// kernel's hardware capabilities (AT_HWCAP), as getauxval gives them to the
// program and its libraries, lack AES, PMULL, SHA1 and SHA2. The emulated CPU
// still runs those instructions, so the converter's code is read for them
// separately.
#include <dlfcn.h>
#include <sys/auxv.h>

extern "C" unsigned long getauxval(unsigned long type)
{
    using Getauxval = unsigned long (*)(unsigned long);
    static const Getauxval real = reinterpret_cast<Getauxval>(dlsym(RTLD_NEXT, "getauxval"));
    const unsigned long value = real(type);
    return type == AT_HWCAP ? value & ~(HWCAP_AES | HWCAP_PMULL | HWCAP_SHA1 | HWCAP_SHA2) : value;
}
