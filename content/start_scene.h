// The start scene (build index 0), authored in code: the ad manager with its full-screen video
// page (kept across scene loads), the loading popup, the cross-promotion menu with its tile
// container, tile template and close button, the reminder notifications and the analytics
// start-up. It moves on to the game scene once the menu is done (at once without a catalogue
// address or a network).
#pragma once

namespace fc {
class World;
}

namespace fc::content {

// Builds the start scene into `world`, with the catalogue and ad settings of
// CurrentServiceSettings (content/services_setup.h).
void BuildStartScene(World& world);

}  // namespace fc::content
