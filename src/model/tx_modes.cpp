/*
 * Looks modes up in kTxModes by code or by number; an unknown number, and the caption of an
 * unknown code, fall back to the mode numbered kDefaultTxModeNumber.
 */
#include "model/tx_modes.h"

namespace tavolk {

std::optional<TxMode> txModeOfCode(const std::string& code) {
    for (const auto& m : kTxModes)
        if (code == m.code) return m;
    return std::nullopt;
}

TxMode txModeOfNumber(int number) {
    for (const auto& m : kTxModes)
        if (m.number == number) return m;
    // Recurses at most once, because the default number is one of the table's numbers.
    return txModeOfNumber(kDefaultTxModeNumber);
}

std::string txModeCaption(const std::string& code) {
    return "Z" + std::to_string(txModeOfCode(code).value_or(txModeOfNumber(kDefaultTxModeNumber)).number);
}

}  // namespace tavolk
