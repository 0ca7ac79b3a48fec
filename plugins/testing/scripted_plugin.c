/* A plug-in for testing the station's loader, deliberately misbehaving on
 * demand. A ".tst" file is one line of text: result code, format code, width,
 * height, bytes per line. The plug-in answers a load with exactly that, and
 * fills sample s of pixel (x, y) with 10 s + x + 3 y (16-bit samples carry
 * that value in their high byte). A save writes what it was handed as text.
 * Never shipped: it is built beside the tests only. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "imaging/image_plugin_abi.h"

#define EXPORT __attribute__((visibility("default")))

EXPORT const char* LibGetLoadFilter(void) { return "Scripted test pictures (*.tst)|*.tst"; }
EXPORT const char* LibGetSaveFilter(void) { return "Scripted test pictures (*.tst)|*.tst"; }

EXPORT int LibLoadImage(const char* fileName, const char* fileType, TImageContainer* c) {
    (void)fileType;
    FILE* f = fopen(fileName, "r");
    if (!f) return TAVOLK_PLUGIN_OPEN_FAILED;
    int rc = 0, format = 0, w = 0, h = 0, bpl = 0;
    const int n = fscanf(f, "%d %d %d %d %d", &rc, &format, &w, &h, &bpl);
    fclose(f);
    if (n != 5) return TAVOLK_PLUGIN_BAD_DATA;
    c->Width = w;
    c->Height = h;
    c->Format = format;
    c->BytesPerLine = bpl;
    if (w > 0 && h > 0 && bpl > 0) {
        const int planes = format & 0x0F, planar = format & 0x10, sample = (format & 0x20) ? 2 : 1;
        const size_t total = (size_t)bpl * (size_t)h * (size_t)(planar ? planes : 1);
        unsigned char* d = calloc(total, 1);
        for (int s = 0; s < planes; ++s)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const size_t off = planar ? (size_t)s * h * bpl + (size_t)y * bpl + (size_t)x * sample
                                              : (size_t)y * bpl + ((size_t)x * planes + s) * sample;
                    if (off + sample > total) continue;
                    const unsigned char v = (unsigned char)(10 * s + x + 3 * y);
                    if (sample == 2) {
                        d[off] = 0x55;
                        d[off + 1] = v;
                    } else {
                        d[off] = v;
                    }
                }
        c->Data = d;
    }
    return rc;
}

EXPORT int LibSaveImage(const char* fileName, const char* fileType, TImageContainer* c) {
    FILE* f = fopen(fileName, "w");
    if (!f) return TAVOLK_PLUGIN_OPEN_FAILED;
    const unsigned char* d = (const unsigned char*)c->Data;
    fprintf(f, "%s %d %d %d %d %s %d %d\n", fileType, c->Width, c->Height, c->BytesPerLine, c->Format,
            c->Options ? c->Options : "(null)", d ? d[0] : -1, c->Palette ? c->Palette[3] : -1);
    return fclose(f) == 0 ? 0 : TAVOLK_PLUGIN_CLOSE_FAILED;
}

static int g_frees = 0;

EXPORT int LibFreeImage(TImageContainer* c) {
    free(c->Data);
    c->Data = NULL;
    ++g_frees;
    return 0;
}

/* How many times LibFreeImage ran, so a test can see one follows every load. */
EXPORT int ScriptedFreeCount(void) { return g_frees; }
