#include "game/scene/SceneServices.h"

#include "game/progress/DailyRewardController.h"
#include "game/services/AppInfo.h"
#include "game/services/PremiumFeaturesManager.h"
#include "game/services/RatingRequester.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

void ComposeServices(engine::Runtime& runtime) {
    runtime.CreateObject("DailyRewardController")->AddComponent<Quillo::DailyRewardController>();
    runtime.CreateObject("RatingRequester")->AddComponent<Quillo::RatingRequester>();
    // Placeholders a publisher replaces with the game's real store and social identities.
    auto* info = runtime.CreateObject("AppInfo")->AddComponent<AppInfo>();
    info->APP_NAME = "Blockhop";
    info->APPSTORE_ID = "0000000000";
    info->BUNDLE_ID = "com.example.blockhop";
    info->FACEBOOK_ID = "blockhopgame";
    info->TWITTER_NAME = "blockhopgame";
    runtime.CreateObject("PremiumFeaturesManager")->AddComponent<PremiumFeaturesManager>();
}
