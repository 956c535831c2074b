#include "app/desktop/desktop_run.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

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
                // What had to be kept is kept: the world is gone and the store is committed
                // and closed. The rest (the window, the GL driver, the sound device, the heap,
                // the sounds) the process's end takes back at once, where quitting each in turn
                // and running the exit's destructors costs tens of milliseconds.
                app.CloseForExit();
                std::cout.flush();
                std::fflush(nullptr);
                std::_Exit(code);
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
        // A window that did not start. Everything but the sound: quitting it waits on the sound
        // server's library, ~50 ms that nobody needs on the way out; the exit closes it.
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
