#pragma once

#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"

/// The switch for the features that need the mobile services; starts their runtime.
class PremiumFeaturesManager : public engine::ComponentOf<PremiumFeaturesManager> {
public:
    bool enablePremiumFeatures = true;

    static PremiumFeaturesManager* Instance() { return instance.Get(); }
    /// The switch as readers see it: off when there is no manager.
    static bool Enabled() { return Instance() != nullptr && Instance()->enablePremiumFeatures; }

    void Awake() override;

private:
    static inline engine::InstanceSlot<PremiumFeaturesManager> instance;
};
