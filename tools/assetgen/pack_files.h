#pragma once
// The files a full run leaves in the pack, so that the next run can take away what the manifest no longer
// names. The pack folder also holds files of other makers (the program's settings file), so a run removes
// only files that an earlier run listed as its own.

#include <set>
#include <string>
#include <vector>

#include "manifest.h"
#include "writers.h"

namespace assetgen {

// Every file the rows make in the pack, by name. The guide's voices are not among them: the narration
// step removes its own stale voices.
std::set<std::string> packFiles(const std::vector<AssetRow>& rows);

// Removes from `packDir` each file the list at `listPath` names that `files` does not, then writes `files`
// as the new list. False (with one line on stderr) when the list cannot be written; a file that cannot be
// removed is reported and stays listed.
bool prunePack(const std::string& packDir, const std::string& listPath, std::set<std::string> files);

// Removes from the set's folder in the pack (not the standard set's) every file this run did not write
// there, and the folders left empty: a full run draws a set whole, or not at all. False (with one line on
// stderr for each) when a file cannot be removed.
bool pruneSet(const std::string& packDir, const PictureSet& set);

}  // namespace assetgen
