/*
 * Decodes an image file with stb_image, copies its pixels into a TextureData the caller owns, and
 * frees the decoder's buffer before returning.
 */
#include "window/PngFile.h"

// Third-party code: its own warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace td::testing {

engine::TextureData ReadPng(const std::filesystem::path& file, std::string* error) {
    engine::TextureData image;
    int channels = 0;
    stbi_set_flip_vertically_on_load(1);
    // The last argument asks for four channels whatever the file holds, hence the factor of 4 in
    // the copy below.
    unsigned char* pixels = stbi_load(file.c_str(), &image.width, &image.height, &channels, 4);
    if (!pixels) {
        if (error) *error = file.string() + ": " + stbi_failure_reason();
        return {};
    }
    image.pixels.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 4);
    stbi_image_free(pixels);
    return image;
}

}  // namespace td::testing
