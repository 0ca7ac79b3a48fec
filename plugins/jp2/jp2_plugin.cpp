// The JPEG 2000 picture plug-in, on OpenJPEG. Loads ".jp2" (JP2 file) and
// ".jpc" (bare codestream). LibLoadImage, the one the station calls, decodes
// strictly: a truncated or damaged file is refused. OpenJPEG's lenient decoder
// reads outside its buffers on some crafted files, so it is reached only
// through LibLoadImageLenient, which the damaged-picture renderer calls in a
// process of its own: there a damaged codestream is decoded as far as it
// goes, with fewer quality layers or a lower resolution when the whole cannot
// be had. Saves with the option "rate=" giving the size wanted as a fraction
// of the raw 24-bit picture: the encoder is run again until the file lands
// just under that size.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <openjpeg.h>

#include "imaging/image_plugin_abi.h"

#define TAVOLK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void quiet(const char*, void*) {}

void silence(opj_codec_t* codec) {
    opj_set_info_handler(codec, quiet, nullptr);
    opj_set_warning_handler(codec, quiet, nullptr);
    opj_set_error_handler(codec, quiet, nullptr);
}

// ---------------------------------------------------------------- loading

bool isCodestream(const char* fileName) {
    std::FILE* f = std::fopen(fileName, "rb");
    if (!f) return false;
    unsigned char head[4] = {};
    const std::size_t n = std::fread(head, 1, 4, f);
    std::fclose(f);
    return n == 4 && head[0] == 0xFF && head[1] == 0x4F && head[2] == 0xFF && head[3] == 0x51;
}

struct Decoded {
    opj_image_t* image = nullptr;
    ~Decoded() {
        if (image) opj_image_destroy(image);
    }
};

// The largest picture the station handles: sides, pixels and planes (the
// same bounds as the station's own readers).
constexpr unsigned kMaxSide = 32768;
constexpr std::uint64_t kMaxPixels = 50'000'000;

enum class Decoding { Strict, Lenient };

// One decoding attempt with at most `layers` quality layers (0: all) at
// resolution reduction `reduce`. `numLayers` learns the layer count.
opj_image_t* decodeOnce(const char* fileName, bool codestream, Decoding mode, unsigned layers, unsigned reduce,
                        unsigned* numLayers) {
    opj_stream_t* stream = opj_stream_create_default_file_stream(fileName, OPJ_TRUE);
    if (!stream) return nullptr;
    opj_codec_t* codec = opj_create_decompress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    silence(codec);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    params.cp_layer = layers;
    params.cp_reduce = reduce;
    opj_image_t* image = nullptr;
    bool ok = opj_setup_decoder(codec, &params) &&
              opj_decoder_set_strict_mode(codec, mode == Decoding::Strict ? OPJ_TRUE : OPJ_FALSE) &&
              opj_read_header(stream, codec, &image);
    // The header alone says how much memory the decode will take: a picture
    // larger than the station handles is refused before any of it is spent.
    ok = ok && image->x1 > image->x0 && image->y1 > image->y0 && image->x1 - image->x0 <= kMaxSide &&
         image->y1 - image->y0 <= kMaxSide &&
         std::uint64_t(image->x1 - image->x0) * (image->y1 - image->y0) <= kMaxPixels && image->numcomps >= 1 &&
         image->numcomps <= 4;
    if (ok && numLayers) {
        if (opj_codestream_info_v2_t* info = opj_get_cstr_info(codec)) {
            *numLayers = info->m_default_tile_info.numlayers;
            opj_destroy_cstr_info(&info);
        }
    }
    ok = ok && opj_decode(codec, stream, image);
    if (ok) opj_end_decompress(codec, stream);
    opj_destroy_codec(codec);
    opj_stream_destroy(stream);
    if (!ok && image) {
        opj_image_destroy(image);
        image = nullptr;
    }
    return image;
}

opj_image_t* decodeWhole(const char* fileName) {
    return decodeOnce(fileName, isCodestream(fileName), Decoding::Strict, 0, 0, nullptr);
}

opj_image_t* decodeAsFarAsPossible(const char* fileName) {
    const bool codestream = isCodestream(fileName);
    unsigned layers = 0;
    if (opj_image_t* image = decodeOnce(fileName, codestream, Decoding::Lenient, 0, 0, &layers)) return image;
    // Later layers and finer resolutions come later in the stream: without them
    // the damage may be left behind.
    for (unsigned l = layers > 1 ? layers - 1 : 0; l >= 1; --l)
        if (opj_image_t* image = decodeOnce(fileName, codestream, Decoding::Lenient, l, 0, nullptr)) return image;
    for (unsigned reduce = 1; reduce <= 4; ++reduce)
        if (opj_image_t* image = decodeOnce(fileName, codestream, Decoding::Lenient, 1, reduce, nullptr)) return image;
    return nullptr;
}

// A component's sample at picture position (x, y), as 8 bits.
unsigned char sampleAt(const opj_image_t* im, unsigned c, unsigned x, unsigned y) {
    const opj_image_comp_t& comp = im->comps[c];
    const unsigned w = im->x1 - im->x0, h = im->y1 - im->y0;
    unsigned cx = comp.w ? std::min(comp.w - 1, unsigned(std::uint64_t(x) * comp.w / std::max(1u, w))) : 0;
    unsigned cy = comp.h ? std::min(comp.h - 1, unsigned(std::uint64_t(y) * comp.h / std::max(1u, h))) : 0;
    // OpenJPEG keeps samples in an int: at most 31 bits of precision matter.
    const unsigned prec = std::clamp(comp.prec, 1u, 31u);
    std::int64_t v = comp.data[std::size_t(cy) * comp.w + cx];
    if (comp.sgnd) v += std::int64_t(1) << (prec - 1);
    if (prec > 8)
        v >>= (prec - 8);
    else if (prec < 8)
        v *= std::int64_t(1) << (8 - prec);
    return static_cast<unsigned char>(std::clamp<std::int64_t>(v, 0, 255));
}

// ---------------------------------------------------------------- saving

struct MemoryStream {
    std::vector<unsigned char> bytes;
    std::size_t pos = 0;
};

OPJ_SIZE_T memWrite(void* buffer, OPJ_SIZE_T n, void* user) {
    auto* m = static_cast<MemoryStream*>(user);
    if (m->bytes.size() < m->pos + n) m->bytes.resize(m->pos + n);
    std::memcpy(m->bytes.data() + m->pos, buffer, n);
    m->pos += n;
    return n;
}
OPJ_OFF_T memSkip(OPJ_OFF_T n, void* user) {
    auto* m = static_cast<MemoryStream*>(user);
    if (n < 0 && std::size_t(-n) > m->pos) return -1;
    m->pos = std::size_t(OPJ_OFF_T(m->pos) + n);
    if (m->bytes.size() < m->pos) m->bytes.resize(m->pos);
    return n;
}
OPJ_BOOL memSeek(OPJ_OFF_T to, void* user) {
    auto* m = static_cast<MemoryStream*>(user);
    if (to < 0) return OPJ_FALSE;
    m->pos = std::size_t(to);
    if (m->bytes.size() < m->pos) m->bytes.resize(m->pos);
    return OPJ_TRUE;
}

// The samples to encode, one vector per component.
struct Planes {
    unsigned w = 0, h = 0;
    std::vector<std::vector<int>> comps;
};

// OpenJPEG takes the sample buffers of the image it compresses, so every
// run gets an image of its own.
opj_image_t* makeImage(const Planes& planes) {
    opj_image_cmptparm_t parms[3]{};
    const unsigned n = unsigned(planes.comps.size());
    for (unsigned i = 0; i < n; ++i) {
        parms[i].dx = parms[i].dy = 1;
        parms[i].w = planes.w;
        parms[i].h = planes.h;
        parms[i].prec = 8;
        parms[i].sgnd = 0;
    }
    opj_image_t* image = opj_image_create(n, parms, n == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    if (!image) return nullptr;
    image->x0 = image->y0 = 0;
    image->x1 = planes.w;
    image->y1 = planes.h;
    for (unsigned i = 0; i < n; ++i)
        std::memcpy(image->comps[i].data, planes.comps[i].data(), planes.comps[i].size() * sizeof(int));
    return image;
}

// Encodes the planes; `ratio` 0 means lossless. Empty on failure.
std::vector<unsigned char> encode(const Planes& planes, OPJ_CODEC_FORMAT format, double ratio) {
    opj_image_t* image = makeImage(planes);
    if (!image) return {};
    opj_cparameters_t p;
    opj_set_default_encoder_parameters(&p);
    const unsigned w = planes.w, h = planes.h;
    int resolutions = 1;
    while (resolutions < 6 && (std::min(w, h) >> resolutions) >= 8) ++resolutions;
    p.numresolution = resolutions;
    p.tcp_mct = image->numcomps >= 3 ? 1 : 0;
    if (ratio > 0) {
        // Three quality layers, so that a damaged tail costs detail, not the picture.
        p.tcp_numlayers = 3;
        p.tcp_rates[0] = float(ratio * 4);
        p.tcp_rates[1] = float(ratio * 2);
        p.tcp_rates[2] = float(ratio);
        p.irreversible = 1;
    } else {
        p.tcp_numlayers = 1;
        p.tcp_rates[0] = 0;
    }
    p.cp_disto_alloc = 1;
    opj_codec_t* codec = opj_create_compress(format);
    silence(codec);
    MemoryStream out;
    opj_stream_t* stream = opj_stream_create(1 << 16, OPJ_FALSE);
    opj_stream_set_user_data(stream, &out, nullptr);
    opj_stream_set_write_function(stream, memWrite);
    opj_stream_set_skip_function(stream, memSkip);
    opj_stream_set_seek_function(stream, memSeek);
    const bool ok = opj_setup_encoder(codec, &p, image) && opj_start_compress(codec, image, stream) &&
                    opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    if (!ok) out.bytes.clear();
    return out.bytes;
}

double rateOption(const char* options) {
    if (!options) return 0;
    const char* at = std::strstr(options, "rate=");
    if (!at) return 0;
    return std::atof(at + 5);
}

// The decoded picture into the container, 8 bits a sample.
int toContainer(opj_image_t* im, TImageContainer* c) {
    if (!im || im->numcomps == 0) return TAVOLK_PLUGIN_BAD_DATA;
    // The picture as decoded; a reduced resolution comes back smaller and is shown so.
    const unsigned w = im->comps[0].w, h = im->comps[0].h;
    for (unsigned i = 0; i < im->numcomps; ++i)
        if (!im->comps[i].data || im->comps[i].w == 0 || im->comps[i].h == 0) return TAVOLK_PLUGIN_BAD_DATA;
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return TAVOLK_PLUGIN_BAD_DATA;
    im->x0 = 0, im->y0 = 0, im->x1 = w, im->y1 = h;
    const unsigned planes = im->numcomps >= 3 ? std::min(im->numcomps, 4u) : 1;
    auto* data = static_cast<unsigned char*>(std::malloc(std::size_t(w) * h * planes));
    if (!data) return TAVOLK_PLUGIN_BAD_DATA;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            for (unsigned s = 0; s < planes; ++s) data[(std::size_t(y) * w + x) * planes + s] = sampleAt(im, s, x, y);
    c->Width = int32_t(w);
    c->Height = int32_t(h);
    c->BytesPerLine = int32_t(w * planes);
    c->Format = int32_t(planes);
    c->Data = data;
    c->Palette = nullptr;
    return TAVOLK_PLUGIN_OK;
}

int load(const char* fileName, TImageContainer* c, Decoding mode) {
    if (!fileName || !c) return TAVOLK_PLUGIN_BAD_DATA;
    if (std::FILE* f = std::fopen(fileName, "rb"))
        std::fclose(f);
    else
        return TAVOLK_PLUGIN_OPEN_FAILED;
    Decoded d;
    d.image = mode == Decoding::Strict ? decodeWhole(fileName) : decodeAsFarAsPossible(fileName);
    return toContainer(d.image, c);
}

}  // namespace

TAVOLK_EXPORT const char* LibGetLoadFilter() { return "JPEG 2000 (*.jp2;*.jpc)|*.jp2;*.jpc"; }
TAVOLK_EXPORT const char* LibGetSaveFilter() { return "JPEG 2000 (*.jp2;*.jpc)|*.jp2;*.jpc"; }

TAVOLK_EXPORT int LibLoadImage(const char* fileName, const char*, TImageContainer* c) {
    return load(fileName, c, Decoding::Strict);
}

TAVOLK_EXPORT int LibLoadImageLenient(const char* fileName, const char*, TImageContainer* c) {
    return load(fileName, c, Decoding::Lenient);
}

TAVOLK_EXPORT int LibFreeImage(TImageContainer* c) {
    if (!c) return 0;
    std::free(c->Data);
    std::free(c->Palette);
    c->Data = nullptr;
    c->Palette = nullptr;
    return 0;
}

TAVOLK_EXPORT int LibSaveImage(const char* fileName, const char* fileType, TImageContainer* c) {
    if (!fileName || !c || !c->Data || c->Width <= 0 || c->Height <= 0) return TAVOLK_PLUGIN_BAD_DATA;
    if (c->Format != TAVOLK_FORMAT_INDEXED && c->Format != TAVOLK_FORMAT_RGB24) return TAVOLK_PLUGIN_BAD_PIXELS;
    const unsigned w = unsigned(c->Width), h = unsigned(c->Height);
    const auto* src = static_cast<const unsigned char*>(c->Data);
    const std::size_t line = std::size_t(c->BytesPerLine);
    bool grey = c->Format == TAVOLK_FORMAT_INDEXED;
    if (grey && c->Palette)
        for (int i = 0; i < 256 && grey; ++i)
            grey = c->Palette[3 * i] == i && c->Palette[3 * i + 1] == i && c->Palette[3 * i + 2] == i;
    const unsigned comps = grey ? 1 : 3;
    Planes image;
    image.w = w;
    image.h = h;
    image.comps.assign(comps, std::vector<int>(std::size_t(w) * h));
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            if (c->Format == TAVOLK_FORMAT_RGB24) {
                for (unsigned k = 0; k < 3; ++k) image.comps[k][i] = src[y * line + 3 * x + k];
            } else {
                const unsigned index = src[y * line + x];
                if (grey)
                    image.comps[0][i] = int(index);
                else
                    for (unsigned k = 0; k < 3; ++k)
                        image.comps[k][i] = c->Palette ? c->Palette[3 * index + k] : int(index);
            }
        }
    std::string type = fileType ? fileType : "";
    for (char& ch : type) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    const OPJ_CODEC_FORMAT format = type == "JP2" ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K;

    const double rate = rateOption(c->Options);
    // Bytes of file wanted, the JP2 boxes around the codestream included: the
    // operator asks for the size of the file that goes on the air.
    const double target = rate * double(w) * double(h) * 3.0;
    const double raw = double(w) * double(h) * double(comps);
    std::vector<unsigned char> best;
    if (rate > 0 && target < raw) {
        // The encoder's rate control undershoots or overshoots by a few per cent
        // and by its headers: measure the codestream and aim again.
        double ratio = raw / target;
        std::vector<unsigned char> smallest;
        // Compression ratios known to give a file at most the target (`fits`)
        // and one over it (`over`); once both are known the next try goes
        // between them, since at small sizes the encoder's answer moves in steps.
        double fits = 0, over = 0;
        for (int attempt = 0; attempt < 14; ++attempt) {
            const std::vector<unsigned char> file = encode(image, format, ratio);
            if (file.empty()) break;
            const double size = double(file.size());
            if (size <= target && (best.empty() || file.size() > best.size())) best = file;
            if (smallest.empty() || file.size() < smallest.size()) smallest = file;
            if (size <= target && size >= 0.96 * target) break;
            if (size <= target)
                fits = fits > 0 ? std::min(fits, ratio) : ratio;
            else
                over = std::max(over, ratio);
            const double next = ratio * size / (0.98 * target);
            ratio = (fits > 0 && over > 0 && (next <= over || next >= fits)) ? std::sqrt(fits * over) : next;
        }
        if (best.empty()) best = smallest;  // the target is below what the headers need
    } else {
        best = encode(image, format, 0);
    }
    if (best.empty()) return TAVOLK_PLUGIN_BAD_DATA;
    std::FILE* f = std::fopen(fileName, "wb");
    if (!f) return TAVOLK_PLUGIN_OPEN_FAILED;
    const bool written = std::fwrite(best.data(), 1, best.size(), f) == best.size();
    if (std::fclose(f) != 0 || !written) return TAVOLK_PLUGIN_CLOSE_FAILED;
    return TAVOLK_PLUGIN_OK;
}
