#pragma once
// Text from elsewhere in the station's own encoding (UTF-8). A file that is
// valid UTF-8 is taken as it is; any other was written by a station that uses
// Windows-1252 (as the older stations do) and is converted from it, so its
// accents show either way.
#include <string>

namespace tavolk {

bool isValidUtf8(const std::string& bytes);
// `bytes` as UTF-8: unchanged when valid UTF-8, else read as Windows-1252.
std::string textAsUtf8(const std::string& bytes);

}  // namespace tavolk
