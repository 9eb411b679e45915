#include "pack_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "writers.h"

namespace fs = std::filesystem;

namespace assetgen {

std::set<std::string> packFiles(const std::vector<AssetRow>& rows) {
    std::set<std::string> files;
    for (const auto& row : rows) {
        if (row.kind == "frame" || row.painter == "data.narration") continue;
        files.insert(row.name);
        if (row.kind == "sheet" || row.kind == "atlas") files.insert(pageName(row.name));
    }
    return files;
}

bool prunePack(const std::string& packDir, const std::string& listPath, std::set<std::string> files) {
    std::ifstream previous(listPath);
    std::string name;
    while (std::getline(previous, name)) {
        // Only plain names: a list edited by hand cannot reach outside the pack.
        if (name.empty() || files.count(name) || fs::path(name).filename() != name) continue;
        std::error_code ec;
        fs::remove(fs::path(packDir) / name, ec);
        if (ec) {
            std::fprintf(stderr, "cannot remove the stale %s from the pack: %s\n", name.c_str(),
                         ec.message().c_str());
            files.insert(name);  // tried again next time
        }
    }
    previous.close();
    std::ofstream list(listPath, std::ios::trunc);
    for (const auto& f : files) list << f << '\n';
    list.close();
    if (!list) {
        std::fprintf(stderr, "cannot write the pack's file list %s\n", listPath.c_str());
        return false;
    }
    return true;
}

}  // namespace assetgen
