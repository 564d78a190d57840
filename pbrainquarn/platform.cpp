/*
 * Under Windows, sets standard input and output to binary mode; on Windows x86 builds, also raises
 * the x87 precision to 64 bits. Elsewhere both calls do nothing.
 */
#include "pbrainquarn/platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#endif

namespace quarn {

void PreparePlatform() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    UseExtendedPrecision();
}

void UseExtendedPrecision() {
#if defined(_WIN32) && (defined(__x86_64__) || defined(__i386__))
    // Precision control, bits 8-9 of the control word: 11 is 64 bits.
    unsigned short control = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    // OR-ing 0x0300 sets both precision bits and leaves the rounding and exception-mask bits as
    // they were.
    control = static_cast<unsigned short>(control | 0x0300);
    __asm__ __volatile__("fldcw %0" : : "m"(control));
#endif
}

}  // namespace quarn
