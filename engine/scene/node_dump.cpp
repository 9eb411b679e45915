/*
 * Turns a node and everything below it into nested JSON, and writes that of the director's running
 * scene to a file. The nodes are only read, and the recursion follows the child lists, so the
 * output nests as the tree does.
 */
#include "engine/scene/node_dump.h"

#include <cmath>
#include <fstream>

#include "engine/base/log.h"
#include "engine/director.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace vx {
namespace {

// Floats are written to 4 decimals, so 0.1f reads 0.1 and not 0.10000000149011612.
double tidy(float value) { return std::round(double(value) * 1e4) / 1e4; }

}  // namespace

// The ordered type keeps keys as inserted, so dumps can be compared line by line.
nlohmann::ordered_json dumpNodeTree(const Node& node) {
    nlohmann::ordered_json j;
    j["class"] = node.className();
    j["name"] = node.name();
    j["tag"] = node.tag();
    j["zOrder"] = node.localZOrder();
    j["position"] = {tidy(node.position().x), tidy(node.position().y)};
    j["anchorPoint"] = {tidy(node.anchorPoint().x), tidy(node.anchorPoint().y)};
    j["contentSize"] = {tidy(node.contentSize().width), tidy(node.contentSize().height)};
    j["scaleX"] = tidy(node.scaleX());
    j["scaleY"] = tidy(node.scaleY());
    j["rotation"] = tidy(node.rotation());
    j["opacity"] = node.opacity();
    j["visible"] = node.isVisible();
    // Other nodes have no "image" key at all.
    if (auto* sprite = dynamic_cast<const Sprite*>(&node)) j["image"] = sprite->imageName();
    j["runningActions"] = node.numberOfRunningActions();
    // Set explicitly, so a leaf gets [] and not null. The reference holds because no key is added
    // to j after it.
    auto& children = j["children"] = nlohmann::ordered_json::array();
    for (const auto& child : node.children()) children.push_back(dumpNodeTree(*child));
    return j;
}

bool writeSceneDump(const std::filesystem::path& file) {
    const Scene* scene = director().runningScene();
    const auto json = scene ? dumpNodeTree(*scene) : nlohmann::ordered_json();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << json.dump(2) << '\n';
    // Closing flushes the buffer, so the check below sees late write errors as well as a failed
    // open.
    out.close();
    if (!out) {
        logError("script", "cannot write the node dump " + quotedInput(file.string(), 200));
        return false;
    }
    return true;
}

}  // namespace vx
