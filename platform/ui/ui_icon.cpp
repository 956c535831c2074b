/*
 * Turns an icon value into a fixed string literal, so the returned pointer stays valid for the
 * whole run and must not be freed.
 */
#include "platform/ui/ui_icon.h"

namespace fc {

const char* IconName(Icon icon) {
    // With no default label, compilers that check enum switches can report an icon added without a
    // name.
    switch (icon) {
        case Icon::None:
            return "none";
        case Icon::Pause:
            return "pause";
        case Icon::Restart:
            return "restart";
        case Icon::Skip:
            return "skip";
        case Icon::Settings:
            return "settings";
        case Icon::Sound:
            return "sound";
        case Icon::Music:
            return "music";
        case Icon::Vibration:
            return "vibration";
        case Icon::Coin:
            return "coin";
        case Icon::Key:
            return "key";
        case Icon::Star:
            return "star";
        case Icon::ChestClosed:
            return "chest closed";
        case Icon::ChestOpen:
            return "chest open";
        case Icon::Lock:
            return "lock";
        case Icon::Video:
            return "video";
        case Icon::Fish:
            return "fish";
        case Icon::Close:
            return "close";
        case Icon::Play:
            return "play";
        case Icon::Check:
            return "check";
        case Icon::kCount:
            break;
    }
    // Reached for kCount and for a number cast to Icon that matches no enumerator, so the result
    // is never null.
    return "?";
}

}  // namespace fc
