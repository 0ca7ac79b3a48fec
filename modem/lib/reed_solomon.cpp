/*
 * Implements GF(256) arithmetic from shared log and antilog tables, and a Reed-Solomon codec built
 * on it. The tables are made once, on first use, and every field operation reads them. The
 * constructor multiplies out the generator polynomial. Encode runs a shift-register long division
 * into the caller's parity span. Decode goes from syndromes through the erasure locator,
 * Berlekamp-Massey, a Chien search and Forney, then checks the syndromes again before writing
 * anything back. Index 0 of a codeword is its highest power, so a shortened codeword just lacks
 * leading terms.
 */
#include "reed_solomon.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace tavolk::modem {

namespace {

// The field is generated by alpha = 2 modulo 0x11d; exp[i] is alpha^i and log inverts it for
// nonzero values.
struct Tables {
    std::array<uint8_t, 512> exp{};
    std::array<int, 256> log{};
    Tables() {
        int x = 1;
        for (int i = 0; i < 255; ++i) {
            exp[i] = static_cast<uint8_t>(x);
            log[x] = i;
            x <<= 1;
            if (x & 0x100) x ^= 0x11d;  // x^8 + x^4 + x^3 + x^2 + 1
        }
        // log[a] + log[b] is at most 254 + 254 = 508, so the repeated half lets mul index exp
        // directly without reducing modulo 255.
        for (int i = 255; i < 512; ++i) exp[i] = exp[i - 255];
        // log[0] has no meaning; mul and div test for zero before they read it.
        log[0] = 0;
    }
};

const Tables& tables() {
    // A function-local static is built on the first call, and since C++11 that initialisation is
    // thread-safe.
    static const Tables t;
    return t;
}

// Polynomials below are stored in ascending powers unless noted.
uint8_t evalAscending(const std::vector<uint8_t>& p, uint8_t x) {
    uint8_t y = 0;
    // Horner's rule from the highest index down, since p[0] is the constant term.
    for (size_t i = p.size(); i-- > 0;) y = gf::mul(y, x) ^ p[i];
    return y;
}

}  // namespace

namespace gf {
uint8_t mul(uint8_t a, uint8_t b) {
    if (a == 0 || b == 0) return 0;
    const auto& t = tables();
    return t.exp[t.log[a] + t.log[b]];
}
uint8_t div(uint8_t a, uint8_t b) {
    if (b == 0) throw std::domain_error("GF(256) division by zero");
    if (a == 0) return 0;
    const auto& t = tables();
    // Adding 255 keeps the exponent nonnegative before the modulo: log a = 3 and log b = 10 give
    // (3 + 255 - 10) % 255 = 248.
    return t.exp[(t.log[a] + 255 - t.log[b]) % 255];
}
uint8_t pow(int exponent) {
    // In C++ the remainder takes the sign of the dividend, so -1 gives -1 here and 254 after the
    // correction, which is alpha^-1.
    int e = exponent % 255;
    if (e < 0) e += 255;
    return tables().exp[e];
}
// An argument of zero reaches div and throws domain_error.
uint8_t inverse(uint8_t a) { return div(1, a); }
}  // namespace gf

ReedSolomon::ReedSolomon(int parity) : m_parity(parity) {
    if (parity < 1 || parity > 254) throw std::invalid_argument("parity count out of range");
    // g(x) = prod (x - alpha^j), j = 0 .. parity-1, kept in descending powers.
    m_generator = {1};
    for (int j = 0; j < parity; ++j) {
        // Multiplying by (x - root) in descending powers: next[i] takes the x term and next[i+1]
        // the constant term; subtraction is xor in this field.
        std::vector<uint8_t> next(m_generator.size() + 1, 0);
        const uint8_t root = gf::pow(j);
        for (size_t i = 0; i < m_generator.size(); ++i) {
            next[i] ^= m_generator[i];
            next[i + 1] ^= gf::mul(m_generator[i], root);
        }
        m_generator = std::move(next);
    }
}

void ReedSolomon::encode(std::span<const uint8_t> data, std::span<uint8_t> parity) const {
    if (static_cast<int>(parity.size()) != m_parity || data.size() + parity.size() > 255)
        throw std::invalid_argument("bad codeword shape");
    std::fill(parity.begin(), parity.end(), 0);
    // Long division of data(x) * x^parity by g(x); parity holds the running remainder.
    for (uint8_t d : data) {
        // The feedback is the data symbol plus the top of the remainder. The remainder shifts up
        // one place and then gains feedback times each generator coefficient after the leading 1.
        // Data followed by this parity is therefore divisible by g(x).
        const uint8_t feedback = d ^ parity[0];
        std::copy(parity.begin() + 1, parity.end(), parity.begin());
        parity[m_parity - 1] = 0;
        if (feedback != 0)
            for (int i = 0; i < m_parity; ++i) parity[i] ^= gf::mul(m_generator[i + 1], feedback);
    }
}

int ReedSolomon::decode(std::span<uint8_t> codeword, std::span<const int> erasures) const {
    const int n = static_cast<int>(codeword.size());
    // At least one data symbol is required.
    if (n > 255 || n <= m_parity) return -1;

    // Syndromes S_j = c(alpha^j); codeword[0] is the coefficient of x^(n-1).
    std::vector<uint8_t> synd(m_parity, 0);
    bool clean = true;
    for (int j = 0; j < m_parity; ++j) {
        const uint8_t a = gf::pow(j);
        uint8_t s = 0;
        for (int i = 0; i < n; ++i) s = gf::mul(s, a) ^ codeword[i];
        synd[j] = s;
        clean = clean && s == 0;
    }
    // All syndromes zero: the codeword is accepted as it is, with 0 symbols corrected.
    if (clean) return 0;

    std::vector<int> eras;
    for (int e : erasures)
        if (e >= 0 && e < n && std::find(eras.begin(), eras.end(), e) == eras.end()) eras.push_back(e);
    if (static_cast<int>(eras.size()) > m_parity) return -1;

    // Erasure locator Gamma(x) = prod (1 - X_i x), X_i = alpha^(n-1-pos).
    std::vector<uint8_t> lambda{1};
    for (int pos : eras) {
        // The last symbol, pos = n - 1, gets locator alpha^0 = 1, because codeword[0] is the
        // coefficient of x^(n-1).
        const uint8_t x = gf::pow(n - 1 - pos);
        std::vector<uint8_t> next(lambda.size() + 1, 0);
        for (size_t i = 0; i < lambda.size(); ++i) {
            next[i] ^= lambda[i];
            next[i + 1] ^= gf::mul(lambda[i], x);
        }
        lambda = std::move(next);
    }

    // Berlekamp-Massey started from the erasure locator.
    const int numEras = static_cast<int>(eras.size());
    std::vector<uint8_t> prev = lambda;
    int degree = numEras;
    int shift = 1;
    uint8_t lastDiscrepancy = 1;
    // The erasure locator already accounts for numEras syndromes, so the iteration starts there
    // with degree set to numEras.
    for (int k = numEras; k < m_parity; ++k) {
        uint8_t delta = 0;
        for (size_t i = 0; i < lambda.size() && static_cast<int>(i) <= k; ++i) delta ^= gf::mul(lambda[i], synd[k - i]);
        if (delta == 0) {
            ++shift;
            continue;
        }
        std::vector<uint8_t> candidate = lambda;
        const uint8_t scale = gf::div(delta, lastDiscrepancy);
        if (candidate.size() < prev.size() + shift) candidate.resize(prev.size() + shift, 0);
        for (size_t i = 0; i < prev.size(); ++i) candidate[i + shift] ^= gf::mul(scale, prev[i]);
        if (2 * degree <= k + numEras) {
            prev = lambda;
            degree = k + 1 + numEras - degree;
            lastDiscrepancy = delta;
            shift = 1;
        } else {
            ++shift;
        }
        lambda = std::move(candidate);
    }
    while (lambda.size() > 1 && lambda.back() == 0) lambda.pop_back();
    const int lambdaDegree = static_cast<int>(lambda.size()) - 1;
    // Lambda's degree beyond the erasures counts errors; each costs two parity symbols, so 2 x
    // errors + erasures must fit in parity.
    if (lambdaDegree > m_parity || 2 * (lambdaDegree - numEras) + numEras > m_parity) return -1;

    // Chien search over the positions that exist in this shortened codeword.
    std::vector<int> positions;
    for (int pos = 0; pos < n; ++pos) {
        // The locator's roots are the inverses X^-1 of the error locations.
        const uint8_t xInv = gf::pow(-(n - 1 - pos));
        if (evalAscending(lambda, xInv) == 0) positions.push_back(pos);
    }
    // Fewer roots than the degree means some roots lie outside the shortened codeword, so the word
    // cannot be decoded.
    if (static_cast<int>(positions.size()) != lambdaDegree) return -1;

    // Forney: Omega(x) = S(x) Lambda(x) mod x^parity; e = X * Omega(X^-1) / Lambda'(X^-1).
    std::vector<uint8_t> omega(m_parity, 0);
    for (int i = 0; i < m_parity; ++i)
        for (size_t j = 0; j < lambda.size() && static_cast<int>(j) <= i; ++j)
            omega[i] ^= gf::mul(synd[i - j], lambda[j]);
    std::vector<uint8_t> derivative;
    // In characteristic 2 the even-power terms of the formal derivative vanish; derivative[i-1]
    // holds the coefficient of x^(i-1).
    for (size_t i = 1; i < lambda.size(); ++i) derivative.push_back((i & 1) ? lambda[i] : 0);

    // The corrections are made on a copy, so a failure leaves the caller's codeword unchanged.
    std::vector<uint8_t> fixed(codeword.begin(), codeword.end());
    for (int pos : positions) {
        const uint8_t x = gf::pow(n - 1 - pos);
        const uint8_t xInv = gf::inverse(x);
        const uint8_t denom = evalAscending(derivative, xInv);
        if (denom == 0) return -1;
        fixed[pos] ^= gf::mul(x, gf::div(evalAscending(omega, xInv), denom));
    }
    // Accept only a result that really is a codeword.
    for (int j = 0; j < m_parity; ++j) {
        const uint8_t a = gf::pow(j);
        uint8_t s = 0;
        for (int i = 0; i < n; ++i) s = gf::mul(s, a) ^ fixed[i];
        if (s != 0) return -1;
    }
    int corrected = 0;
    // Only symbols that actually changed are counted; an erased symbol that was already right adds
    // nothing.
    for (int i = 0; i < n; ++i) corrected += fixed[i] != codeword[i];
    std::copy(fixed.begin(), fixed.end(), codeword.begin());
    return corrected;
}

}  // namespace tavolk::modem
