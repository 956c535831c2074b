// The pages of the game scene's canvas, built by the screens and the economy in their own
// files so each can be laid out on its own.
#pragma once

#include "content/ui_builder.h"

namespace fc {
class GameManager;
}

namespace fc::content {

struct PageSet {
    SceneObject* complete = nullptr;
    SceneObject* fail = nullptr;
    SceneObject* settings = nullptr;
    SceneObject* skip = nullptr;
    SceneObject* comingSoon = nullptr;
    SceneObject* upgrade = nullptr;
    SceneObject* chest = nullptr;
    SceneObject* unlock = nullptr;
};

// Level complete, level fail, settings, skip, coming soon (and the popups over them).
void BuildScreenPages(Ui& ui, SceneObject& canvas, GameManager& gm, SceneObject& hud,
                      PageSet& pages);
// The fish shop, the chest page and the free claim.
void BuildEconomyPages(Ui& ui, SceneObject& canvas, GameManager& gm, SceneObject& hud,
                       PageSet& pages);

}  // namespace fc::content
