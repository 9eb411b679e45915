#pragma once
// An asset pack read in place from a zip file, as an app package holds its assets: every asset is an entry
// under one folder of the archive ("assets/" in an Android package), read by name without unpacking.
// Thread-safe.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/resources/asset_source.h"

typedef struct zip zip_t;

namespace vx {

class ZipAssets final : public AssetArchive {
  public:
    // The archive at `file` with its assets under `folder` (ends with '/', or empty for the top); null, with
    // the reason in `error`, for a file that is not a readable zip or holds no file under `folder`.
    static std::unique_ptr<ZipAssets> open(const std::filesystem::path& file, std::string folder,
                                           std::string& error);
    ~ZipAssets() override;
    ZipAssets(const ZipAssets&) = delete;
    ZipAssets& operator=(const ZipAssets&) = delete;

    bool contains(const std::string& name) const override;
    bool holdsFolder(const std::string& folder) const override;
    // Entries larger than AssetSource::kMaxAssetBytes are refused unread.
    std::optional<AssetBytes> read(const std::string& name, std::string* error) const override;

    // True when `file` starts like a zip archive (a folder is not one).
    static bool looksLikeZip(const std::filesystem::path& file);

  private:
    ZipAssets(zip_t* archive, std::string folder) : archive_(archive), folder_(std::move(folder)) {}
    std::optional<std::uint64_t> entry(const std::string& name) const;

    zip_t* archive_;
    std::string folder_;
    mutable std::mutex mutex_;  // libzip's archive is not safe to use from two threads at once
};

}  // namespace vx
