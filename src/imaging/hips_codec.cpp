// HIPS-2 sequences: a text header of one value a line, extended parameters
// with a binary area, then the frames. The first frame is read, as bytes
// (grey, or indexed with a "cmap" parameter of 768 bytes) or as interleaved
// RGB or BGR triples; writes bytes with their colour map or RGB triples.
#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "imaging/picture_codecs.h"

namespace tavolk::codec {

namespace {

constexpr const char* kBad = "Invalid HIPS file";
// Pixel-format codes as they appear in the header's format line.
constexpr int kPfByte = 0, kPfRgb = 35, kPfBgr = 41;

// A cursor over the file. line() returns the text up to the next newline, number() parses a line
// as an integer, and skip() returns a raw block of the given length.
class HeaderReader {
public:
    explicit HeaderReader(ByteView d) : m_d(d) {}
    std::string_view line() {
        const std::size_t start = m_pos;
        while (m_pos < m_d.size() && m_d[m_pos] != '\n') {
            // A line longer than 4096 bytes is taken as an invalid file.
            if (m_pos - start > 4096) throw PictureError(kBad);
            ++m_pos;
        }
        // The last line must end with a newline.
        if (m_pos >= m_d.size()) throw PictureError("Truncated HIPS file");
        std::string_view s(reinterpret_cast<const char*>(m_d.data()) + start, m_pos - start);
        ++m_pos;
        if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
        return s;
    }
    std::int64_t number() { return toNumber(line()); }
    // Trims spaces, then the whole text must be one integer: " 12 " gives 12, and "12x" throws.
    static std::int64_t toNumber(std::string_view s) {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        std::int64_t v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || p != s.data() + s.size()) throw PictureError(kBad);
        return v;
    }
    ByteView skip(std::int64_t n) {
        // A negative length or one running past the end throws "Truncated HIPS file".
        if (n < 0 || std::uint64_t(n) > m_d.size() - m_pos) throw PictureError("Truncated HIPS file");
        ByteView v = m_d.subspan(m_pos, std::size_t(n));
        m_pos += std::size_t(n);
        return v;
    }
    std::size_t pos() const { return m_pos; }

private:
    ByteView m_d;
    std::size_t m_pos = 0;
};

void addLine(Bytes& out, const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back('\n');
}

}  // namespace

Bitmap readHips(ByteView file) {
    HeaderReader h(file);
    if (h.line() != "HIPS") throw PictureError(kBad);
    h.line();  // original name
    h.line();  // sequence name
    const std::int64_t frames = h.number();
    h.line();  // date
    h.number();
    h.number();  // original rows and columns
    const std::int64_t rows = h.number(), cols = h.number();
    h.number();
    h.number();  // region of interest origin
    const std::int64_t format = h.number();
    h.number();          // colours
    // The history and the description are each preceded by their byte count.
    h.skip(h.number());  // history
    h.skip(h.number());  // description
    const std::int64_t params = h.number();
    if (params < 0 || params > 10000) throw PictureError(kBad);
    std::int64_t cmapOffset = -1;
    for (std::int64_t i = 0; i < params; ++i) {
        const std::string_view p = h.line();
        // name format count value-or-offset
        std::string_view fields[4];
        // Splits the parameter line at spaces into up to four fields; missing fields stay empty.
        std::size_t at = 0;
        for (auto& f : fields) {
            while (at < p.size() && p[at] == ' ') ++at;
            const std::size_t end = std::min(p.find(' ', at), p.size());
            f = p.substr(at, end - at);
            at = end;
        }
        // Only a cmap parameter of format b with 768 values is kept; its fourth field is the
        // offset into the binary area. Other parameters are ignored.
        if (fields[0] == "cmap" && fields[1] == "b" && HeaderReader::toNumber(fields[2]) == 768)
            cmapOffset = HeaderReader::toNumber(fields[3]);
    }
    // The binary area is its length followed by its bytes, and the frames start right after it.
    ByteView binary = h.skip(h.number());
    if (frames < 1) throw PictureError(kBad);
    checkPictureSize(cols, rows);
    Bitmap b;
    if (format == kPfByte) {
        b = Bitmap::indexed(int(cols), int(rows));
        if (cmapOffset >= 0) {
            // The offset plus 768 palette bytes must lie inside the binary area.
            if (std::uint64_t(cmapOffset) + 768 > binary.size()) throw PictureError(kBad);
            std::copy_n(binary.begin() + cmapOffset, 768, b.palette.begin());
        }
        // Only the first frame is read; any later frames are ignored.
        ByteView px = h.skip(std::int64_t(b.pixels.size()));
        std::copy(px.begin(), px.end(), b.pixels.begin());
    } else if (format == kPfRgb || format == kPfBgr) {
        b = Bitmap::rgb(int(cols), int(rows));
        ByteView px = h.skip(std::int64_t(b.pixels.size()));
        std::copy(px.begin(), px.end(), b.pixels.begin());
        if (format == kPfBgr)
            for (std::size_t i = 0; i < b.pixels.size(); i += 3) std::swap(b.pixels[i], b.pixels[i + 2]);
    } else {
        throw PictureError("Unsupported HIPS pixel format");
    }
    return b;
}

Bytes writeHips(const Bitmap& b) {
    const bool indexed = b.bitsPerPixel == 8;
    Bytes out;
    // Writes the header lines in the order readHips reads them: the magic word, names, 1 frame, an
    // empty date, rows and columns twice, a zero origin, the format, 1 colour and empty history
    // and description.
    for (const std::string& s :
         {std::string("HIPS"), std::string("tavolk"), std::string(), std::string("1"), std::string(),
          std::to_string(b.height), std::to_string(b.width), std::to_string(b.height), std::to_string(b.width),
          std::string("0"), std::string("0"), std::to_string(indexed ? kPfByte : kPfRgb), std::string("1"),
          std::string("0"), std::string("0")})
        addLine(out, s);
    if (indexed) {
        // One parameter, cmap: 768 bytes at offset 0 of a 768-byte binary area, which holds the
        // palette.
        addLine(out, "1");
        addLine(out, "cmap b 768 0");
        addLine(out, "768");
        out.insert(out.end(), b.palette.begin(), b.palette.end());
    } else {
        // No parameters and an empty binary area, so the frame follows directly.
        addLine(out, "0");
        addLine(out, "0");
    }
    out.insert(out.end(), b.pixels.begin(), b.pixels.end());
    return out;
}

}  // namespace tavolk::codec
