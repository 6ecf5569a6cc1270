#include "game/services/PremiumFeaturesManager.h"

#include "platform/services/MobileServices.h"

void PremiumFeaturesManager::Awake() {
    engine::RegisterPersistent(instance, this, engine::DuplicateRemoval::EndOfFrame);
    // The copy that a reloaded scene brings starts the services again before it goes.
    engine::MobileServices& services = engine::MobileServices::Current();
    if (!services.IsRuntimeInitialized()) {
        services.InitializeRuntime();
    }
    services.InitializeNotifications();
}
