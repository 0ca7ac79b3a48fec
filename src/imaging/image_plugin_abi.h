/* The picture codec plug-in interface: what a shared library beside the
 * station's executable exports to load and save picture formats the station
 * does not know itself. Plain C, so a plug-in can be built by any compiler;
 * the station and every plug-in include this one header.
 *
 * A plug-in exports LibLoadImage or LibSaveImage (or both), and LibFreeImage;
 * LibGetLoadFilter and LibGetSaveFilter give its dialog filters, descriptions
 * and patterns separated by "|" ("JPEG 2000 (*.jp2)|*.jp2"). All return 0 on
 * success; see the TAVOLK_PLUGIN_* codes for failures.
 *
 * A plug-in may also export LibLoadImageLenient, with LibLoadImage's
 * signature, to decode a damaged file as far as it goes. The station itself
 * never calls it: only the damaged-picture renderer does, in a process of its
 * own under memory and time limits, so that a decoder fault on a crafted file
 * cannot reach the station. LibLoadImage should refuse a damaged file. */
#ifndef TAVOLK_IMAGE_PLUGIN_ABI_H
#define TAVOLK_IMAGE_PLUGIN_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One picture crossing the interface. Rows are packed: BytesPerLine is
 * Width times the bytes of one pixel (of one plane for planar data).
 *
 * Format on save: 1 (8 bits indexed, Palette holds 256 RGB triples) or 3
 * (24 bits, R G B). On load the low 4 bits count the planes: 1 one plane
 * (indexed; with Palette null a grey ramp), 3 interleaved 24-bit, 4
 * interleaved 32-bit (the fourth byte is dropped); TAVOLK_FORMAT_PLANAR added
 * marks planes stored whole one after the other; TAVOLK_FORMAT_16BIT marks
 * 16-bit little-endian samples (33: one plane of 16-bit samples).
 *
 * Data and Palette of a load belong to the plug-in until LibFreeImage, which
 * the station calls after every load, successful or not. Options is the
 * station's option text (for example "rate=0.00640"), NUL-terminated, set on
 * load and save alike. */
typedef struct TImageContainer {
    int32_t Width;
    int32_t Height;
    int32_t BytesPerLine;
    int32_t Format;
    void* Data;
    uint8_t* Palette;
    char* Options;
} TImageContainer;

#define TAVOLK_FORMAT_INDEXED 1
#define TAVOLK_FORMAT_RGB24 3
#define TAVOLK_FORMAT_RGB32 4
#define TAVOLK_FORMAT_PLANAR 0x10
#define TAVOLK_FORMAT_16BIT 0x20

#define TAVOLK_PLUGIN_OK 0
#define TAVOLK_PLUGIN_OPEN_FAILED 2  /* "Unable to open file" */
#define TAVOLK_PLUGIN_BAD_DATA 3     /* "Error in bitmap data" */
#define TAVOLK_PLUGIN_BAD_PIXELS 4   /* "Unsupported pixel format" */
#define TAVOLK_PLUGIN_CLOSE_FAILED 5 /* "Unable to close file" */

/* fileType: the extension without its dot, upper case, at most 260 characters. */
typedef int (*TavolkLibLoadImage)(const char* fileName, const char* fileType, TImageContainer* image);
typedef int (*TavolkLibSaveImage)(const char* fileName, const char* fileType, TImageContainer* image);
typedef int (*TavolkLibFreeImage)(TImageContainer* image);
typedef const char* (*TavolkLibGetFilter)(void);

#ifdef __cplusplus
}
static_assert(offsetof(TImageContainer, Width) == 0 && offsetof(TImageContainer, Height) == 4 &&
                  offsetof(TImageContainer, BytesPerLine) == 8 && offsetof(TImageContainer, Format) == 12 &&
                  offsetof(TImageContainer, Data) == 16 && offsetof(TImageContainer, Palette) == 16 + sizeof(void*) &&
                  offsetof(TImageContainer, Options) == 16 + 2 * sizeof(void*) &&
                  sizeof(TImageContainer) == 16 + 3 * sizeof(void*),
              "TImageContainer: four int32 fields, then three pointers, no padding");
#endif

#endif
