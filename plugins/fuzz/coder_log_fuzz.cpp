// libFuzzer target for the coder log "xkqv.txt", read as the TX preparation
// reads it after a coding run: the status of its second-to-last line.
#include <cstdint>

#include "fuzz_input.h"
#include "tx/transmit_chain.h"

using namespace tavolk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string status = coderStatus(fuzz::inputFile(data, size));
    fuzz::require(status.size() <= 7, "status of at most 7 characters");
    fuzz::require(status.find_first_of("\n") == std::string::npos, "status within one line");
    return 0;
}
