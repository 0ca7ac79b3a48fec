/* A library whose code runs the moment it is loaded: it leaves the file
 * "library-code-ran" in the current folder. It stands for a file sent over the
 * air under a library's name; the station must never load it. Built beside
 * the tests only. */
#include <stdio.h>

__attribute__((constructor)) static void leaveMark(void) {
    FILE* f = fopen("library-code-ran", "w");
    if (f) fclose(f);
}
