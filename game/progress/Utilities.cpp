/*
 * Gives callers small static helpers that hold no state of their own and reach the click sound and
 * the links through the SoundManager and AppInfo instances. When such an instance is absent the
 * call does nothing. StoreTime and GetTime form a pair: the text one writes is what the other
 * parses, so both must keep to the same format.
 */
#include "game/progress/Utilities.h"

#include "game/progress/AppInfo.h"
#include "game/progress/SoundManager.h"
#include "platform/store/Settings.h"
#include "platform/system/StoredTime.h"
#include "platform/system/System.h"

namespace Quillo {

void Utilities::ButtonClickSound() {
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySound(sound->button);
    }
}

void Utilities::RateApp() {
    AppInfo* info = AppInfo::Instance();
    if (info == nullptr) {
        return;
    }
    switch (engine::System::Platform()) {
        case engine::RuntimePlatform::Android:
            engine::System::OpenURL(info->PLAYSTORE_LINK);
            break;
        case engine::RuntimePlatform::IPhonePlayer:
            engine::System::OpenURL(info->APPSTORE_LINK);
            break;
        case engine::RuntimePlatform::OtherPlatform:
            break;
    }
}

void Utilities::OpenFacebookPage() {
    if (AppInfo* info = AppInfo::Instance()) {
        engine::System::OpenURL(info->FACEBOOK_LINK);
    }
}

void Utilities::OpenTwitterPage() {
    if (AppInfo* info = AppInfo::Instance()) {
        engine::System::OpenURL(info->TWITTER_LINK);
    }
}

void Utilities::StoreTime(const std::string& ppkey, const engine::DateTime& time) {
    engine::Settings::SetString(ppkey, engine::ToStoredTimeText(time));
    engine::Settings::Save();
}

engine::DateTime Utilities::GetTime(const std::string& ppkey, const engine::DateTime& defaultTime) {
    const std::string text = engine::Settings::GetString(ppkey, "");
    // Handed out only once the parse has succeeded; whatever a failed parse left in it is dropped
    // in favour of defaultTime.
    engine::DateTime stored;
    // Text that is not a valid stored time (hand-edited, truncated) reads as nothing stored.
    if (text.empty() || !engine::ParseStoredTimeText(text, stored)) {
        return defaultTime;
    }
    return stored;
}

}  // namespace Quillo
