// Reed-Solomon code over GF(256) with any number of parity symbols, shortened
// to any codeword length up to 255. Corrects errors and erasures together
// (2 x errors + erasures <= parity). Owns only its generator polynomial.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tavolk::modem {

class ReedSolomon {
public:
    explicit ReedSolomon(int parity);

    int parity() const { return m_parity; }

    // Appends nothing: writes parity() symbols for the data into parity.
    void encode(std::span<const uint8_t> data, std::span<uint8_t> parity) const;

    // codeword = data followed by parity, length <= 255. erasures are indexes
    // into codeword of symbols known to be unreliable. Returns the number of
    // symbols corrected, or -1 when the codeword cannot be decoded; on failure
    // the codeword is left untouched.
    int decode(std::span<uint8_t> codeword, std::span<const int> erasures) const;

private:
    int m_parity;
    std::vector<uint8_t> m_generator;  // descending powers, leading 1
};

// Field arithmetic, exposed for the tests.
namespace gf {
uint8_t mul(uint8_t a, uint8_t b);
uint8_t div(uint8_t a, uint8_t b);
uint8_t pow(int exponent);  // alpha^exponent, any integer
uint8_t inverse(uint8_t a);
}  // namespace gf

}  // namespace tavolk::modem
