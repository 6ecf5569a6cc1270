#include <gtest/gtest.h>

#include "game/frontend/SceneLayout.h"
#include "game/scene/SceneAssets.h"
#include "platform/core/StaticState.h"
#include "platform/system/Threads.h"
#include "platform/ui/Font.h"
#include "platform/ui/Fonts.h"

namespace {

// Letters and digits are rendered by the thread that loads the fonts, before any frame shows them; a
// build without threads leaves them to the frames that show them.
TEST(SceneFontsTest, TheLoadingThreadRendersEveryPrintableAsciiGlyphOfTheTextFont) {
    for (const bool threads : {true, false}) {
        engine::StaticState::ResetAll();
        engine::Fonts::Clear();
        engine::ForceNoThreads(!threads);
        auto loading = LoadGameSceneAssetsInBackground(BLOCKHOP_TEST_ASSETS);
        loading.models.get();
        loading.sounds.get();
        engine::Font* display = engine::Fonts::Find(screen::fonts::kDisplay);
        ASSERT_NE(display, nullptr);
        int rendered = 0;
        for (char32_t c = U'!'; c <= U'~'; ++c) {
            rendered += display->Rendered(c) ? 1 : 0;
        }
        EXPECT_EQ(rendered, threads ? 94 : 0) << threads;
        engine::Font* icons = engine::Fonts::Find(screen::fonts::kIcons);
        ASSERT_NE(icons, nullptr);
        EXPECT_FALSE(icons->Rendered(U'A')) << "the icon font has no letters";
    }
    engine::ForceNoThreads(false);
    engine::Fonts::Clear();
    engine::StaticState::ResetAll();
}

}  // namespace
