// The rate offer's values: the level number whose completion offers the rate popup, the popup's
// text, the popup page and the app's store identifier.
//
// These belong to the ad manager, which the catalogue of the start scene may update, and the
// rate offer (RateOfferLevel in screens/rate_pop_handler.h) reads them there. The game
// scene carries this component as the fallback for a game scene launched without the start
// scene (no ad manager), and for the popup page, which lives in the game scene.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

class RateSettings final : public Component {
    FC_COMPONENT(RateSettings)
public:
    int Ratelvlnum = 0;       // level number (1 for the first) that offers the popup; 0 never
    std::string Ratetext;     // the popup's text
    ObjRef Ratepopup;         // the popup page
    std::string PackageName;  // the app's identifier in the app store

    // The scene's one instance, set when it is created.
    static inline Ref<RateSettings> instance;

    void OnCreated() override { instance = this; }
};

}  // namespace fc
