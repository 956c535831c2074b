// The device's vibration motor.
#pragma once

#include <chrono>

namespace fc {

class Vibration {
public:
    virtual ~Vibration() = default;

    // Vibrates for `duration` and returns at once; a new call replaces a running vibration.
    // A duration of zero or less does nothing.
    virtual void Vibrate(std::chrono::milliseconds duration) = 0;
};

}  // namespace fc
