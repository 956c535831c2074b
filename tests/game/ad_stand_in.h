// A live ad manager in a test world, on a video service whose videos are always loaded: records
// the reward code written for each video the game shows. Nothing is paid until the test pays.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/services/rewarded_ads.h"
#include "platform/services/services.h"
#include "services/ad_manager.h"

namespace fc::test {

class AdStandIn {
public:
    explicit AdStandIn(World& world) : world_(world) {
        world.GetServices().ads = &service_;
        manager = &world.Create("AdManager").Add<AdManager>();
    }
    ~AdStandIn() {
        if (world_.GetServices().ads == &service_) world_.GetServices().ads = nullptr;
    }
    AdStandIn(const AdStandIn&) = delete;
    AdStandIn& operator=(const AdStandIn&) = delete;

    // The reward code of each video shown, in order.
    const std::vector<int>& codes() const { return *codes_; }
    AdManager* manager = nullptr;

private:
    class Video : public RewardedAd {
    public:
        explicit Video(std::shared_ptr<std::vector<int>> codes) : codes_(std::move(codes)) {}
        void SubscribeEarnedReward(std::function<void(const AdReward&)>) override {}
        void SubscribeLoaded(std::function<void()>) override {}
        void SubscribeFailedToLoad(std::function<void(const std::string&)>) override {}
        void SubscribeClosed(std::function<void()>) override {}
        void Load(const AdRequest&) override {}
        bool IsLoaded() const override { return true; }
        void Show() override { codes_->push_back(AdManager::rewardType); }

    private:
        std::shared_ptr<std::vector<int>> codes_;
    };
    class Service : public RewardedAds {
    public:
        explicit Service(std::shared_ptr<std::vector<int>> codes) : codes_(std::move(codes)) {}
        void Initialize(std::function<void()> done) override { done(); }
        std::shared_ptr<RewardedAd> CreateRewardedAd(std::string_view) override {
            return std::make_shared<Video>(codes_);
        }

    private:
        std::shared_ptr<std::vector<int>> codes_;
    };

    World& world_;
    std::shared_ptr<std::vector<int>> codes_ = std::make_shared<std::vector<int>>();
    Service service_{codes_};
};

}  // namespace fc::test
