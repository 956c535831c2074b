// A vibration motor for tests: records each requested duration in milliseconds, in order.
#pragma once

#include <vector>

#include "platform/services/vibration.h"

namespace fc {

class FakeVibration : public Vibration {
public:
    void Vibrate(std::chrono::milliseconds duration) override {
        requests_.push_back(duration.count());
    }

    const std::vector<std::chrono::milliseconds::rep>& Milliseconds() const { return requests_; }

private:
    std::vector<std::chrono::milliseconds::rep> requests_;
};

}  // namespace fc
