#pragma once
// PNG files of rendered frames (stb_image_write).

#include <cstdint>
#include <string>
#include <vector>

namespace vt::media {

// `rgba` holds rows top first. False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace vt::media
