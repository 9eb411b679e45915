#pragma once
// An ad kit for tests: records every call in order ("admob.show gameover", "unity.isReady video"), answers
// what the test set (nothing is available until told) and never calls a listener by itself: the test plays
// the networks' part through the listeners the game registered.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/host/ad_kit.h"

namespace game {

class TestAdKit final : public AdKit {
  public:
    class AdMob final : public AdMobKit {
      public:
        explicit AdMob(TestAdKit& kit) : kit_(kit) {}
        void initialise(const AdAudience& audience) override {
            kit_.audience = audience;
            kit_.record("admob.initialise");
        }
        void setListener(AdMobListener* l) override {
            listener = l;
            kit_.record("admob.setListener");
        }
        void preload(const std::string& p) override { kit_.record("admob.preload " + p); }
        bool isAvailable(const std::string& p) override {
            kit_.record("admob.isAvailable " + p);
            return available[p];
        }
        void show(const std::string& p) override { kit_.record("admob.show " + p); }
        void hide(const std::string& p) override { kit_.record("admob.hide " + p); }
        float bannerHeightPx(const std::string& p) override {
            kit_.record("admob.bannerHeightPx " + p);
            return bannerHeight;
        }

        std::map<std::string, bool> available;  // per placement
        float bannerHeight = 0;
        AdMobListener* listener = nullptr;

      private:
        TestAdKit& kit_;
    };

    class Unity final : public UnityAdsKit {
      public:
        explicit Unity(TestAdKit& kit) : kit_(kit) {}
        void initialise(const AdAudience& audience) override {
            kit_.audience = audience;
            kit_.record("unity.initialise");
        }
        void setListener(UnityAdsListener* l) override {
            listener = l;
            kit_.record("unity.setListener");
        }
        bool isReady(const std::string& p) override {
            kit_.record("unity.isReady " + p);
            return ready[p];
        }
        void show(const std::string& p) override { kit_.record("unity.show " + p); }

        std::map<std::string, bool> ready;  // per placement
        UnityAdsListener* listener = nullptr;

      private:
        TestAdKit& kit_;
    };

    AdMobKit& adMob() override { return admob; }
    UnityAdsKit& unityAds() override { return unity; }

    const std::vector<std::string>& calls() const { return calls_; }
    int count(const std::string& call) const { return int(std::count(calls_.begin(), calls_.end(), call)); }
    void clearCalls() {
        calls_.clear();
        audience = {false, false};
    }
    // What the last initialise was told.
    AdAudience audience{false, false};

    AdMob admob{*this};
    Unity unity{*this};

  private:
    void record(std::string call) { calls_.push_back(std::move(call)); }
    std::vector<std::string> calls_;
};

}  // namespace game
