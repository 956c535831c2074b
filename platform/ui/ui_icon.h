// The game's own icons, drawn in code by the renderer at whatever size they are shown (see
// platform/render/ui_icons.h). An image with an icon draws that shape in its rect, fitted to
// the rect's shorter side and centred, in the image's colour (several icons add lighter and
// darker shades of it, and white or dark details of their own).
#pragma once

#include <cstdint>

namespace fc {

enum class Icon : std::uint8_t {
    None,
    Pause,
    Restart,
    Skip,
    Settings,
    Sound,
    Music,
    Vibration,
    Coin,
    Key,
    Star,
    ChestClosed,
    ChestOpen,
    Lock,
    Video,
    Fish,
    Close,
    Play,
    Check,
    kCount
};

// Its name, for logs and tests ("pause", "chest open", …).
const char* IconName(Icon icon);

}  // namespace fc
