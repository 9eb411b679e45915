#include "platform/web/browser_pictures.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, vx_pictures_available, (), { return Module.vexloraPictures ? 1 : 0; });
// The worker gets its own copy of the file.
EM_JS(void, vx_pictures_start, (double key, const std::uint8_t* bytes, int size), {
    Module.vexloraPictures.start(key, HEAPU8.slice(bytes, bytes + size));
});
EM_JS(int, vx_pictures_finished, (double key), { return Module.vexloraPictures.finished(key) ? 1 : 0; });
// The pixels go straight into the image the texture will hold, when the worker made them at that size.
EM_JS(int, vx_pictures_take, (double key, std::uint8_t* into, int width, int height), {
    var made = Module.vexloraPictures.take(key);
    if (!made || made.width !== width || made.height !== height) return 0;
    HEAPU8.set(made.pixels, into);
    return 1;
});
EM_JS(void, vx_pictures_forget, (double key), { Module.vexloraPictures.forget(key); });
// clang-format on

namespace vx {

bool BrowserPictures::available() { return vx_pictures_available() != 0; }

void BrowserPictures::start(std::uint64_t key, std::span<const std::uint8_t> bytes) {
    vx_pictures_start(double(key), bytes.data(), int(bytes.size()));
}

bool BrowserPictures::finished(std::uint64_t key) { return vx_pictures_finished(double(key)) != 0; }

bool BrowserPictures::take(std::uint64_t key, Image& image) {
    return vx_pictures_take(double(key), image.rgba.data(), image.width, image.height) != 0;
}

void BrowserPictures::forget(std::uint64_t key) { vx_pictures_forget(double(key)); }

}  // namespace vx
