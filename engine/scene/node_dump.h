#pragma once
// The node tree as JSON, for scripts and tests: each node's class, name, tag, z-order, geometry,
// appearance, image (sprites), running actions and its children in drawing order.

#include <filesystem>
#include <nlohmann/json.hpp>

namespace vx {

class Node;

nlohmann::ordered_json dumpNodeTree(const Node& root);
// Writes the running scene's tree (JSON null when no scene runs) to `file`; false with a log line on failure.
bool writeSceneDump(const std::filesystem::path& file);

}  // namespace vx
