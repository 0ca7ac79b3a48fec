/* A library that offers to load pictures but cannot release them: the
 * station must refuse it. Built beside the tests only. */
#include "imaging/image_plugin_abi.h"

#define EXPORT __attribute__((visibility("default")))

EXPORT const char* LibGetLoadFilter(void) { return "Never (*.nev)|*.nev"; }
EXPORT int LibLoadImage(const char* fileName, const char* fileType, TImageContainer* c) {
    (void)fileName;
    (void)fileType;
    (void)c;
    return 0;
}
