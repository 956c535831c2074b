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
    SDL_Quit();
    if (!headless) return code;
    Options h = options;
    h.window = false;
    h.autoplay = true;
    return RunHeadless(h);
}

}  // namespace fc::app
