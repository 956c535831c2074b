// What every front end's services have (content/services_setup.cpp), for the Fill functions of
// each front end: the settings, the store, notifications kept in it (shown through `spawn`),
// the stand-in analytics and, where a front end shows them, the stand-in rewarded videos.
#pragma once

#include <memory>

#include "content/services_setup.h"
#include "platform/services/spawn_process.h"
#include "platform/services/store_notifications.h"

namespace fc::content {

StoreNotifications& FillCommonServices(Services& services, const ServiceSettings& settings,
                                       std::unique_ptr<KeyValueStore> store, SpawnFunction spawn);

// The stand-in rewarded videos (ads and their video page) of a front end that shows them.
void FillStandInAds(Services& services, const ServiceSettings& settings);

}  // namespace fc::content
