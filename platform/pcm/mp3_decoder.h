#pragma once
// MP3 decoding through libmpg123, from bytes in memory: as a stream (the music, decoded as it plays) or a
// whole file at once (the short effects). Output is stereo float frames, a mono file on both sides, at the
// file's own sample rate. One decoder is used by one thread at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct mpg123_handle_struct mpg123_handle;

namespace vx {

using Mp3Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

class Mp3Decoder {
  public:
    // A decoder at the start of `bytes`; null, with the reason in `error`, when they hold no MP3 audio.
    static std::unique_ptr<Mp3Decoder> open(Mp3Bytes bytes, std::string& error);
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    int rate() const { return rate_; }
    // Appends up to `frames` frames (left, right) to `out` and returns how many; 0 once the file has ended.
    std::size_t read(std::vector<float>& out, std::size_t frames);
    // Back to the first frame (a looping track); false when the data cannot be decoded again.
    bool rewind();

  private:
    Mp3Decoder(mpg123_handle* handle, Mp3Bytes bytes) : handle_(handle), bytes_(std::move(bytes)) {}
    bool start(std::string& error);

    mpg123_handle* handle_;
    Mp3Bytes bytes_;
    int rate_ = 0;
    int channels_ = 0;
    std::vector<float> samples_;  // one read's decoded samples, before they are spread to stereo
};

// A whole sound as stereo float frames.
struct PcmClip {
    int rate = 0;
    std::vector<float> frames;  // left, right, left, right, ...
    std::size_t frameCount() const { return frames.size() / 2; }
};

// Decodes all of `bytes`; nothing, with the reason in `error`, for data that is not MP3 audio or a file
// longer than maxSeconds.
std::optional<PcmClip> decodeMp3(Mp3Bytes bytes, std::string& error, double maxSeconds = 60);

}  // namespace vx
