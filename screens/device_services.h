// The device services the screens use: the link opener (store pages) and the vibration motor.
// The app installs them at start-up; until then (and in tests that install none) each is
// nullptr, and a screen that needs one writes an error line and goes on without it.
#pragma once

#include "platform/services/link_opener.h"
#include "platform/services/vibration.h"

namespace fc {

namespace detail {
inline LinkOpener* g_linkOpener = nullptr;
inline Vibration* g_vibration = nullptr;
}  // namespace detail

// The caller keeps ownership and keeps the service alive until it is replaced; nullptr removes
// it. Both return the service they replace.
inline LinkOpener* SetDeviceLinkOpener(LinkOpener* opener) {
    LinkOpener* old = detail::g_linkOpener;
    detail::g_linkOpener = opener;
    return old;
}
inline Vibration* SetDeviceVibration(Vibration* vibration) {
    Vibration* old = detail::g_vibration;
    detail::g_vibration = vibration;
    return old;
}
inline LinkOpener* DeviceLinkOpener() {
    return detail::g_linkOpener;
}
inline Vibration* DeviceVibration() {
    return detail::g_vibration;
}

}  // namespace fc
