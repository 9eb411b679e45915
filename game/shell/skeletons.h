#pragma once
// Loaded skeletons for the whole process (the splash preloads them, the experiments build from them).

#include "engine/skeleton/skeleton_node.h"

namespace game {

// Loaded skeletons by name, for the whole process; never emptied. The splash makes its one entry,
// "View_8_Spine.atlas", which experiment 8 builds its character from.
extern vx::SkeletonCache skeleRendererCache;
inline constexpr const char* kView8SkeletonKey = "View_8_Spine.atlas";
// The skeleton of experiment 8 from skeleRendererCache, loaded into it first if no entry is there yet
// (a game started on the experiment itself). Null, after its log line, when the files cannot be read.
vx::SkeletonAssetPtr view8Skeleton();

}  // namespace game
