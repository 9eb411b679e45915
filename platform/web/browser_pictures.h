#pragma once
// The browser decodes the game's pictures off the main thread: each picture a scene asks for goes to the
// page's worker (page/pictures.js: createImageBitmap, its pixels read back unpremultiplied), and the
// texture takes the worker's pixels when they are there by the time it is first drawn, else decodes the
// file itself as before. Main thread only.

#include "engine/resources/picture_decoder.h"

namespace vx {

class BrowserPictures final : public OutsideDecoder {
  public:
    // False when the page has no worker to decode with (the program then decodes every picture itself).
    static bool available();

    void start(std::uint64_t key, std::span<const std::uint8_t> bytes) override;
    bool finished(std::uint64_t key) override;
    bool take(std::uint64_t key, Image& image) override;
    void forget(std::uint64_t key) override;
};

}  // namespace vx
