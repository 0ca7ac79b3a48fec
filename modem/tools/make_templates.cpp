// Build-time generator of the three detection templates of the station folder.
// Usage: make_templates <station folder>
#include "lib/marker_templates.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_templates <folder>\n");
        return 2;
    }
    if (!tavolk::modem::writeTemplates(argv[1])) {
        std::fprintf(stderr, "make_templates: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
