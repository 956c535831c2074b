// What every front end's services have (content/services_setup.cpp), for the Fill functions of
// each front end: the settings, the store, notifications kept in it (shown through `spawn`),
// the stand-in analytics; and what a front end a player plays adds to them.
#pragma once

#include <memory>

#include "content/services_setup.h"
#include "platform/services/link_opener.h"
#include "platform/services/spawn_process.h"
#include "platform/services/store_notifications.h"
#include "platform/services/web_client.h"

namespace fc::content {

StoreNotifications& FillCommonServices(Services& services, const ServiceSettings& settings,
                                       std::unique_ptr<KeyValueStore> store, SpawnFunction spawn);

// A front end a player plays (the desktop's, the browser's): the common services, the stand-in
// rewarded videos and the front end's own web client and link opener; then the reminders that
// fell due while the game was closed are shown.
void FillPlayerServices(Services& services, const ServiceSettings& settings,
                        std::unique_ptr<KeyValueStore> store, SpawnFunction spawn,
                        std::unique_ptr<WebClient> web, std::unique_ptr<LinkOpener> links);

}  // namespace fc::content
