/*
 * Decodes MP3 bytes held in memory into float frames through libmpg123's feed interface. open()
 * makes the handle, limits it to float output and lets start() feed the data and learn the format;
 * read() then pulls frames until nothing comes back. rewind() runs start() again on the same
 * bytes, and decodeMp3() drives the whole sequence to build a complete clip.
 */
#include "platform/pcm/mp3_decoder.h"

#include <mpg123.h>

#include <mutex>

namespace vx {
namespace {

// Needed once per process by library versions before 1.27; harmless after.
void initialiseLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

std::string describe(mpg123_handle* handle, int code) {
    return handle && code == MPG123_ERR ? mpg123_strerror(handle) : mpg123_plain_strerror(code);
}

}  // namespace

std::unique_ptr<Mp3Decoder> Mp3Decoder::open(Mp3Bytes bytes, std::string& error) {
    initialiseLibrary();
    if (!bytes || bytes->empty()) {
        error = "the file is empty";
        return nullptr;
    }
    int code = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &code);
    if (!handle) {
        error = describe(nullptr, code);
        return nullptr;
    }
    // The decoder owns the handle from here, so a failure in start() frees it through the
    // destructor.
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder(handle, std::move(bytes)));
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Float output at whatever rate the file has; the mixer resamples.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (!decoder->start(error)) return nullptr;
    return decoder;
}

Mp3Decoder::~Mp3Decoder() { mpg123_delete(handle_); }

bool Mp3Decoder::start(std::string& error) {
    int code = mpg123_open_feed(handle_);
    // The whole file is in memory, so it is fed at once; running out of input is the end of the track.
    if (code == MPG123_OK) code = mpg123_feed(handle_, bytes_->data(), bytes_->size());
    long rate = 0;
    int channels = 0, encoding = 0;
    if (code == MPG123_OK) code = mpg123_getformat(handle_, &rate, &channels, &encoding);
    if (code != MPG123_OK) {
        // NEED_MORE here means the whole input went by without a frame to take a format from,
        // since nothing further will be fed.
        error = code == MPG123_NEED_MORE ? "no MP3 audio in the file" : describe(handle_, code);
        return false;
    }
    // rate_ is still 0 on the first start. After a rewind the format must match, since MusicStream
    // keeps the rate it read at the beginning.
    if (rate_ != 0 && (rate != rate_ || channels != channels_)) {
        error = "the format changed on rewinding";
        return false;
    }
    rate_ = int(rate);
    channels_ = channels;
    return true;
}

bool Mp3Decoder::rewind() {
    mpg123_close(handle_);
    std::string error;
    return start(error);
}

std::size_t Mp3Decoder::read(std::vector<float>& out, std::size_t frames) {
    samples_.resize(frames * std::size_t(channels_));
    std::size_t bytes = 0;
    int code = mpg123_read(handle_, reinterpret_cast<unsigned char*>(samples_.data()),
                           samples_.size() * sizeof(float), &bytes);
    // A file whose format changes midway is cut there.
    if (code != MPG123_OK && code != MPG123_DONE && code != MPG123_NEED_MORE) return 0;
    // The last samples can arrive together with MPG123_DONE or MPG123_NEED_MORE, so the byte count
    // decides, not the code. A stereo read of 32768 bytes is 8192 floats, or 4096 frames.
    const std::size_t got = bytes / sizeof(float) / std::size_t(channels_);
    for (std::size_t f = 0; f < got; ++f) {
        const float left = samples_[f * std::size_t(channels_)];
        out.push_back(left);
        out.push_back(channels_ > 1 ? samples_[f * std::size_t(channels_) + 1] : left);
    }
    return got;
}

std::optional<PcmClip> decodeMp3(Mp3Bytes bytes, std::string& error, double maxSeconds) {
    auto decoder = Mp3Decoder::open(std::move(bytes), error);
    if (!decoder) return std::nullopt;
    PcmClip clip;
    clip.rate = decoder->rate();
    // At 44100 Hz and 60 s this is 2646000 frames. A clip of just that length passes, and checking
    // after each read lets the buffer overshoot by at most 4096 frames.
    const auto maxFrames = std::size_t(maxSeconds * clip.rate);
    while (decoder->read(clip.frames, 4096) > 0) {
        if (clip.frameCount() > maxFrames) {
            error = "longer than " + std::to_string(int(maxSeconds)) + " s";
            return std::nullopt;
        }
    }
    if (clip.frames.empty()) {
        error = "no MP3 audio in the file";
        return std::nullopt;
    }
    return clip;
}

}  // namespace vx
