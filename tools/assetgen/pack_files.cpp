/*
 * Works out which file names a run's rows put in the pack, and deletes what earlier runs left.
 * packFiles builds the set of names; prunePack takes such a set, compares it with the saved list
 * and then replaces that list. pruneSet uses no list: it compares a set's folder with the paths
 * the set recorded as written, so it has to run after the painting.
 */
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
        // A file that is already gone sets no error, so its name just drops out of the new list.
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
    // Checked after close(), because buffered names may only fail to reach the disk then.
    if (!list) {
        std::fprintf(stderr, "cannot write the pack's file list %s\n", listPath.c_str());
        return false;
    }
    return true;
}

bool pruneSet(const std::string& packDir, const PictureSet& set) {
    // With an empty folder name the walk below would cover the whole pack.
    if (set.folder().empty()) return true;
    const fs::path folder = fs::path(packDir) / set.folder();
    std::set<fs::path> written;
    // Both sides are normalised as text only, so the written paths must start with the same
    // packDir spelling as the walk.
    for (const std::string& path : set.written()) written.insert(fs::path(path).lexically_normal());
    bool ok = true;
    std::error_code ec;
    std::vector<fs::path> stale, folders;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory())
            folders.push_back(it->path());
        else if (!written.count(it->path().lexically_normal()))
            stale.push_back(it->path());
    }
    // Deleting waits until the walk is over, so the iterator never steps through a folder that is
    // changing.
    for (const fs::path& file : stale) {
        if (!fs::remove(file, ec) && ec) {
            std::fprintf(stderr, "cannot remove the stale %s from the pack: %s\n", file.c_str(),
                         ec.message().c_str());
            ok = false;
        }
    }
    folders.push_back(folder);
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        if (fs::is_empty(*it, ec)) fs::remove(*it, ec);
    return ok;
}

}  // namespace assetgen
