#include "app/desktop/desktop_run.h"

#include <SDL2/SDL.h>

#include "app/cli/headless_play.h"
#include "app/desktop/desktop_app.h"

namespace fc::app {

int RunDesktop(const Options& options) {
    int code = 0;
    bool headless = false;
    {
        DesktopApp app;
        std::string why;
        switch (app.Open(options, &why)) {
            case DesktopApp::Start::Ok:
                code = app.Run();
                app.SilenceForExit();
                break;
            case DesktopApp::Start::NoDisplay:
                Say("no display found; playing headless instead");
                headless = true;
                break;
            case DesktopApp::Start::Failed:
                Say(why);
                code = 1;
                break;
        }
    }
    if (!headless) {
        // Everything but the sound: quitting it waits on the device's thread (or on the sound
        // server's library when none opened), ~50 ms that nobody needs on the way out. The app
        // has silenced the device; the exit closes it.
        SDL_QuitSubSystem(SDL_INIT_EVERYTHING & ~static_cast<Uint32>(SDL_INIT_AUDIO));
        return code;
    }
    SDL_Quit();
    Options h = options;
    h.window = false;
    h.autoplay = true;
    return RunHeadless(h);
}

}  // namespace fc::app
