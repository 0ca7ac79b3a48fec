/*
 * Gives the text for a numeric sound error code.
 */
#include "platform/sound_input.h"

namespace tavolk {

const char* soundErrorText(int code) {
    static const char* const texts[] = {
        "unspecified error",
        "device ID out of range",
        "driver failed enable",
        "device already allocated",
        "device handle is invalid",
        "no device driver present",
        "memory allocation error, could be incorrect samplerate",
        "function isn't supported",
        "error value out of range",
        "invalid flag passed",
        "invalid parameter passed",
        "handle being used simultaneously on another thread (eg callback)",
        "specified alias not found",
        "bad registry database",
        "registry key not found",
        "registry read error",
        "registry write error",
        "registry delete error",
        "registry value not found",
        "driver does not call DriverCallback",
    };
    // Codes 1 to 20 index the table from 0. For example, code 7 gives texts[6], the memory
    // allocation message. A code of 0, a negative code or a code above 20 gives "unknown error".
    if (code >= 1 && code <= 20) return texts[code - 1];
    return "unknown error";
}

}  // namespace tavolk
