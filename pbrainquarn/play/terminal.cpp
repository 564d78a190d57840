#include "pbrainquarn/play/terminal.h"

#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif
#else
#include <unistd.h>
#endif

namespace quarn {

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

bool TerminalHasColour(std::FILE* out) {
    const char* noColour = std::getenv("NO_COLOR");
    if (noColour && noColour[0] != '\0') return false;
    if (!IsTerminal(out)) return false;
#ifdef _WIN32
    // The console draws escape sequences only in virtual terminal mode
    // (Windows 10 and later); older consoles refuse it and get plain text.
    const HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(out)));
    DWORD mode = 0;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode)) return false;
    return SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
#else
    const char* term = std::getenv("TERM");
    return term && term[0] != '\0' && std::strcmp(term, "dumb") != 0;
#endif
}

}  // namespace quarn
