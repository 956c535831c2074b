// fishcatch in the browser: the page loads fishcatch.js with Module.arguments made from its
// address (autoplay=1 → --autoplay, seed=N → --seed N, levels=N → --levels N); the game runs
// from the page's animation frames until the page goes.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/cli/options.h"
#include "app/web/web_app.h"

namespace {

fc::app::WebApp* g_app = nullptr;

// The game's key names, as the desktop's ("F", "Escape", "Space", "Return", "Left", ...).
std::string GameKeyName(const EmscriptenKeyboardEvent& e) {
    const std::string key = e.key;
    if (key == " ") return "Space";
    if (key == "Enter") return "Return";
    if (key == "Esc") return "Escape";
    if (key.rfind("Arrow", 0) == 0) return key.substr(5);
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z')
        return std::string(1, static_cast<char>(key[0] - 'a' + 'A'));
    return key;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    if (!g_app || !e || (type == EMSCRIPTEN_EVENT_KEYDOWN && e->repeat)) return EM_FALSE;
    const std::string name = GameKeyName(*e);
    if (!name.empty()) g_app->Key(name, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_FALSE;  // the browser's own keys keep working
}

void OnFrame(void*) {
    if (g_app) g_app->Frame();
}

}  // namespace

extern "C" {

// The state the page's tests read: Module.ccall('fc_web_status', 'string', [], []).
EMSCRIPTEN_KEEPALIVE const char* fc_web_status() {
    static std::string json;
    json = g_app ? g_app->StatusJson() : std::string("{\"frames\":0,\"open\":false}");
    return json.c_str();
}

EMSCRIPTEN_KEEPALIVE void fc_web_visibility(int hidden) {
    if (g_app) g_app->SetHidden(hidden != 0);
}

// The next `frames` of the mix for the page's audio node: interleaved stereo floats.
EMSCRIPTEN_KEEPALIVE float* fc_web_audio_pull(int frames) {
    static std::vector<float> buffer;
    if (frames <= 0 || frames > 16384) return nullptr;
    buffer.resize(static_cast<size_t>(frames) * 2);
    if (g_app)
        g_app->PullSound(buffer.data(), static_cast<size_t>(frames));
    else
        std::fill(buffer.begin(), buffer.end(), 0.0f);
    return buffer.data();
}

}  // extern "C"

int main(int argc, char** argv) {
    // What makes no sense in a page is left out before the shared parser sees it.
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--autoplay" || a == "--verbose") {
            args.push_back(argv[i]);
        } else if ((a == "--seed" || a == "--levels") && i + 1 < argc) {
            args.push_back(argv[i]);
            args.push_back(argv[++i]);
        } else {
            std::printf("fishcatch: %s is not for the browser; left out\n", argv[i]);
        }
    }
    const fc::app::ParseResult parsed =
        fc::app::ParseOptions(static_cast<int>(args.size()), args.data(), true);
    fc::app::Options options = parsed.options;
    if (parsed.exitCode) {
        // A bad number in the address: the game starts as if it were not there.
        std::printf("fishcatch: the address's options are left out\n");
        options = {};
    }
    static fc::app::WebApp app;
    std::string why;
    if (!app.Open(options, &why)) return 1;
    g_app = &app;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_main_loop_arg(OnFrame, nullptr, 0, EM_FALSE);
    return 0;
}
