/*
 * Keeps the answers in a flat list with one entry per prefix and scans all of it for each link, so
 * the order in which prefixes were set does not matter.
 */
#include "platform/headless/scripted_url_opener.h"

namespace vx {

void ScriptedUrlOpener::setAnswer(std::string prefix, bool opens) {
    for (auto& [p, answer] : answers_)
        if (p == prefix) {
            answer = opens;
            return;
        }
    answers_.emplace_back(std::move(prefix), opens);
}

bool ScriptedUrlOpener::launch(std::string_view link) {
    bool opens = defaultAnswer_;
    const std::string* best = nullptr;
    for (const auto& [prefix, answer] : answers_)
        if (link.starts_with(prefix) && (!best || prefix.size() > best->size())) {
            best = &prefix;
            opens = answer;
        }
    calls_.push_back({std::string(link), opens});
    return opens;
}

}  // namespace vx
