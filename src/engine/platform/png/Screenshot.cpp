/*
 * Turns an RGBA image into a PNG file. The rows are first copied in reverse order into a second
 * buffer, which stb then encodes, handing its bytes to a callback that writes them to a stdio
 * file. The first error from writing, flushing or closing is carried to the end, where it decides
 * the result and the message.
 */
#include "engine/platform/png/Screenshot.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace td::engine {

bool SavePng(const std::string& path, const TextureData& image, std::string& error) {
    if (image.Empty()) {
        error = "RENDER: Nothing to save to " + path + " (empty image)";
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    std::vector<unsigned char> topDown(image.pixels.size());
    for (int y = 0; y < image.height; ++y) {
        // With height 3, output row 0 takes source row 2, row 1 stays in place and row 2 takes
        // source row 0.
        std::memcpy(topDown.data() + static_cast<std::size_t>(y) * rowBytes,
                    image.pixels.data() + static_cast<std::size_t>(image.height - 1 - y) * rowBytes,
                    rowBytes);
    }
    // Written through our own file so that a failing write or close (a full disk, /dev/full)
    // is noticed: stb's own writer does not check them.
    std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "RENDER: Cannot write screenshot '" + path + "': " + std::strerror(errno);
        return false;
    }
    struct Sink {
        std::FILE* file;
        int failure = 0;  // errno of the first failed write
    } sink{file};
    auto write = [](void* context, void* data, int size) {
        auto* s = static_cast<Sink*>(context);
        // Once a write has failed, later chunks are dropped and the first errno is kept. EIO
        // replaces an errno of 0, which would read as success.
        if (s->failure == 0 &&
            std::fwrite(data, 1, static_cast<std::size_t>(size), s->file) != static_cast<std::size_t>(size))
            s->failure = errno != 0 ? errno : EIO;
    };
    const bool encoded = stbi_write_png_to_func(write, &sink, image.width, image.height, 4, topDown.data(),
                                                static_cast<int>(rowBytes)) != 0;
    int failure = sink.failure;
    // Buffered bytes may reach the disk only here, so a full disk can first show at the flush or
    // close.
    if (std::fflush(file) != 0 && failure == 0) failure = errno;
    if (std::fclose(file) != 0 && failure == 0) failure = errno;
    if (!encoded || failure != 0) {
        error = "RENDER: Cannot write screenshot '" + path +
                "': " + (encoded ? std::strerror(failure) : "encoding failed");
        return false;
    }
    return true;
}

}  // namespace td::engine
