#pragma once
// Where a precoded waterfall picture keeps its JPEG preview: beside its
// sound, named after it ("photo.wfp.wfi" for "photo.wfp"), one per sound, so
// the Tessaro and the ChirpPix sound of a name never share one. Files made
// before kept a single "photo.wfi" for both; it still serves a sound that has
// no preview of its own.
#include <filesystem>
#include <optional>

namespace tavolk::waterfall {

inline constexpr const char* kPreviewExtension = ".wfi";

std::filesystem::path ownPreviewOf(const std::filesystem::path& sound);
std::filesystem::path sharedPreviewOf(const std::filesystem::path& sound);
// The preview shown for `sound`: its own, else the shared one, else none.
std::optional<std::filesystem::path> previewOf(const std::filesystem::path& sound);

}  // namespace tavolk::waterfall
