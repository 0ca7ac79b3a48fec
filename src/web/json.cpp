/*
 * Turns arbitrary bytes into a quoted JSON string literal. jsonString walks the text one UTF-8
 * sequence at a time through utf8Length. Valid multi-byte sequences are copied raw, each byte that
 * starts no valid sequence becomes an escaped U+FFFD, and single-byte characters are escaped where
 * JSON or an embedding page needs it.
 */
#include "web/json.h"

#include <cstdint>
#include <cstdio>

namespace tavolk::web {

namespace {

// The length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t utf8Length(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    std::size_t n = 0;
    std::uint32_t min = 0, cp = 0;
    // Any ASCII byte is a complete one-byte sequence.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0)
        n = 2, min = 0x80, cp = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0)
        n = 3, min = 0x800, cp = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0)
        n = 4, min = 0x10000, cp = lead & 0x07;
    else
        return 0;
    // A sequence cut short by the end of the text counts as invalid, so the loop below never reads
    // past s.size().
    if (at + n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are not UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const std::size_t n = utf8Length(text, at);
        if (n == 0) {
            out += "\\ufffd";
            ++at;
            continue;
        }
        if (n > 1) {
            out.append(text.substr(at, n));
            at += n;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '<' || c == '>' || c == '&') {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
                out += escape;
            } else {
                out += c;
            }
        }
        ++at;
    }
    return out + '"';
}

}  // namespace tavolk::web
