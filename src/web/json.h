#pragma once
// JSON text for the listening page's API. Names and texts come from the air:
// every string is quoted and escaped, bytes that are not UTF-8 become
// U+FFFD, and "<", ">" and "&" are written as escapes, so the JSON stays
// valid and inert wherever a script or a page puts it.
#include <string>
#include <string_view>

namespace tavolk::web {

// `text` as a JSON string, with its quotes.
std::string jsonString(std::string_view text);

}  // namespace tavolk::web
