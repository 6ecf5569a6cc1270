// The browser build's entry: the desktop's game set-up in a page. The browser owns the loop; it calls
// Frame() once per animation frame and each call runs exactly one frame of the game, never waiting.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/GameLoop.h"
#include "app/WebProbe.h"
#include "platform/core/Runtime.h"
#include "platform/store/StoreCommits.h"

namespace {

// web/data-folder.js mounts the data folder on IndexedDB and loads it before main(); the assets are in
// the page's data file.
constexpr const char* kDataFolder = "/blockhop";
constexpr const char* kAssetsFolder = "/assets";
constexpr const char* kCanvas = "#canvas";

// clang-format off
EM_JS(void, SaveDataFolder, (), {
    Module['blockhopSaveData']();
});

EM_JS(void, ShowPageMessage, (const char* text), {
    if (Module['blockhopShowMessage']) {
        Module['blockhopShowMessage'](UTF8ToString(text));
    }
});

// The page's fragment: "#c=CODE" opens a friend's challenge.
EM_JS(char*, PageFragment, (), {
    return stringToNewUTF8(location.hash || "");
});

// In a page nothing but the window can keep the game from starting, and only when WebGL 2 fails.
EM_JS(void, ShowStartFailure, (), {
    if (Module['blockhopShowMessage']) {
        Module['blockhopShowMessage'](Module['blockhopNoWebGl2'] || 'The game could not start in this browser.');
    }
});
// clang-format on

// Static storage: the app outlives main(), which returns to the browser at once.
Options webOptions;
GameApp* app = nullptr;
bool firstFrameDrawn = false;

void Frame() {
    // The sounds are made once the start screen is on the page, rather than before it.
    if (firstFrameDrawn) {
        app->JoinSounds();
    }
    WebProbe::FrameBegin();
    const bool running = app->Loop().Frame();
    WebProbe::FrameEnd();
    firstFrameDrawn = true;
    if (running) {
        app->Loop().BetweenFrames();
    }
    if (!running) {
        emscripten_cancel_main_loop();
        app->Finish();
        delete app;
        app = nullptr;
        // Closing the store copies its log into the file, which no commit announces.
        SaveDataFolder();
        ShowPageMessage("Thanks for playing! Reload the page to play again.");
    }
}

}  // namespace

/// The page's word that it came in front of the player or left (visibility, window focus), at once,
/// even while the browser draws no frames (a hidden page).
extern "C" EMSCRIPTEN_KEEPALIVE void blockhop_set_focused(int focused) {
    if (app != nullptr) {
        app->Loop().SetFocused(focused != 0);
    }
}

/// The phone's back gesture (the page went back in its history): the back key, pressed and released.
extern "C" EMSCRIPTEN_KEEPALIVE void blockhop_back() {
    if (app != nullptr && engine::Runtime::HasCurrent()) {
        engine::Runtime::Current().QueueInput({engine::InputEvent::Type::Back, 0.0f, 0.0f});
        engine::Runtime::Current().QueueInput({engine::InputEvent::Type::BackUp, 0.0f, 0.0f});
    }
}

/// Holds the 3D view's scale at `scale` (1: the full-resolution draw), or lets it follow the frame times
/// again (0); for measuring the one against the other.
extern "C" EMSCRIPTEN_KEEPALIVE void blockhop_fix_render_scale(float scale) {
    if (app != nullptr) {
        app->Loop().Resolution().Fix(scale);
    }
}

int main() {
    WebProbe::MainBegan();
    webOptions.dataDir = kDataFolder;
    webOptions.assetsDir = kAssetsFolder;
    // The window takes the canvas's size on the page (the page makes it fill the browser's window).
    double width = 0.0;
    double height = 0.0;
    if (emscripten_get_element_css_size(kCanvas, &width, &height) == EMSCRIPTEN_RESULT_SUCCESS &&
        width >= 1.0 && height >= 1.0) {
        webOptions.windowWidth = static_cast<int>(std::lround(width));
        webOptions.windowHeight = static_cast<int>(std::lround(height));
    }
    char* fragment = PageFragment();
    if (fragment != nullptr && std::string_view(fragment).rfind("#c=", 0) == 0) {
        webOptions.challenge = fragment;
    }
    free(fragment);
    engine::StoreCommits::Listen(&SaveDataFolder);
    app = new GameApp(webOptions, std::cout);
    if (!app->Start()) {
        const int code = app->Finish();
        delete app;
        app = nullptr;
        ShowStartFailure();
        return code;
    }
    app->Loop().Begin();
    WebProbe::Started();
    emscripten_set_main_loop(&Frame, 0, false);
    return 0;
}
