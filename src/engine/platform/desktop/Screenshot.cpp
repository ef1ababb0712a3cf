/*
 * Flips an image vertically in a temporary buffer and writes it as a PNG with stb_image_write.
 */
#include "engine/platform/desktop/Screenshot.h"

#include <stb_image_write.h>

#include <cstring>
#include <vector>

namespace td::engine {

bool SavePng(const std::string& path, const TextureData& image, std::string& error) {
    if (image.Empty()) {
        error = "RENDER: Nothing to save to " + path + " (empty image)";
        return false;
    }
    // Pixels are four bytes each with no padding between rows.
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    std::vector<unsigned char> topDown(image.pixels.size());
    // With a height of 3, output row 0 copies source row 2, row 1 copies row 1 and row 2 copies
    // row 0.
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(topDown.data() + static_cast<std::size_t>(y) * rowBytes,
                    image.pixels.data() + static_cast<std::size_t>(image.height - 1 - y) * rowBytes,
                    rowBytes);
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, topDown.data(),
                        static_cast<int>(rowBytes))) {
        error = "RENDER: Cannot write screenshot " + path;
        return false;
    }
    return true;
}

}  // namespace td::engine
