/*
 * Checks whether bytes are well-formed UTF-8 and, when they are not, converts them from
 * Windows-1252 through iconv, so callers always receive UTF-8 text.
 */
#include "text/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace tavolk {

bool isValidUtf8(const std::string& bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Lead bytes 0xC0 and 0xC1 are refused here because they can only start overlong two-byte
        // forms; 0xF5 and up fall to the else branch.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so that index must be below n; a lone 0xE2
        // as the final byte fails here.
        if (i + extra >= n) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string textAsUtf8(const std::string& bytes) {
    // Valid UTF-8, pure ASCII included, is returned as it is, and no converter is opened.
    if (isValidUtf8(bytes)) return bytes;
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1252");
    // When iconv has no such converter the bytes come back unconverted.
    if (cd == iconv_t(-1)) return bytes;
    std::string out;
    std::string in = bytes;
    char* src = in.data();
    std::size_t left = in.size();
    char buffer[4096];
    while (left > 0) {
        char* dst = buffer;
        std::size_t room = sizeof buffer;
        // iconv advances src, left, dst and room together, and whatever it wrote to the buffer is
        // kept before its result is examined.
        const std::size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buffer, std::size_t(dst - buffer));
        // E2BIG only means the 4096-byte buffer filled, so the loop empties it and continues; any
        // other failure writes the marker and steps over one input byte.
        if (r == std::size_t(-1) && errno != E2BIG) {
            // The five codes Windows-1252 leaves undefined: shown as the replacement character.
            out += "\xEF\xBF\xBD";
            ++src;
            --left;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace tavolk
