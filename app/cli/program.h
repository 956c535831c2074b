// Who the game is to the machine it runs on: its programs' names, where it keeps the player's
// progress, the variables it reads and how it introduces itself on the network. The runtime in
// platform/ takes each of these from here; nothing below app/ spells them.
#pragma once

#include "platform/store/sqlite_store.h"

namespace fc::app {

inline constexpr const char* kProgramName = "fishcatch";             // the headless program
inline constexpr const char* kDesktopProgram = "fishcatch-desktop";  // the window, next to it
inline constexpr const char* kFontVariable = "FISHCATCH_FONT";       // names another UI font
inline constexpr const char* kUserAgent = "fishcatch";               // in web requests

// $FISHCATCH_STORE, else <the user's data folder>/fishcatch/progress.db.
inline StorePlace ProgressStorePlace() {
    return {
        .overrideVariable = "FISHCATCH_STORE", .folder = "fishcatch", .fileName = "progress.db"};
}

}  // namespace fc::app
