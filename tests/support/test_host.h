#pragma once
// A host activity for tests: records every call in order and answers what the test set. A reaction lets a
// test play the host's part, e.g. report a banner height through the host callbacks when a banner is loaded.

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host/host_activity.h"

namespace game {

class TestHost final : public HostActivity {
  public:
    // What the boolean method answers from now on (every method answers false until told).
    void setAnswer(const std::string& method, bool answer) { answers_[method] = answer; }
    // Runs after each call of method, before it returns.
    void setReaction(const std::string& method, std::function<void()> reaction) {
        reactions_[method] = std::move(reaction);
    }

    // Every call so far, by method name, oldest first.
    const std::vector<std::string>& calls() const { return calls_; }
    int count(const std::string& method) const {
        return int(std::count(calls_.begin(), calls_.end(), method));
    }
    void clearCalls() { calls_.clear(); }

    void showExitPop() override { record("showExitPop"); }
    bool isConnected() override { return answer("isConnected"); }
    bool showApplovinFullAd() override { return answer("showApplovinFullAd"); }
    bool showStartAppFullAd() override { return answer("showStartAppFullAd"); }
    bool showApplovinRewardAd() override { return answer("showApplovinRewardAd"); }
    bool showStartAppRewardAd() override { return answer("showStartAppRewardAd"); }
    void appLovinBannerLoad() override { record("appLovinBannerLoad"); }
    void appLovinBannerUnLoad() override { record("appLovinBannerUnLoad"); }
    void startAppBannerLoad() override { record("startAppBannerLoad"); }
    void startAppBannerUnLoad() override { record("startAppBannerUnLoad"); }

  private:
    void record(const std::string& method) {
        calls_.push_back(method);
        if (auto it = reactions_.find(method); it != reactions_.end() && it->second) it->second();
    }
    bool answer(const std::string& method) {
        record(method);
        auto it = answers_.find(method);
        return it != answers_.end() && it->second;
    }

    std::vector<std::string> calls_;
    std::map<std::string, bool> answers_;
    std::map<std::string, std::function<void()>> reactions_;
};

}  // namespace game
