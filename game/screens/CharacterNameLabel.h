#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiLabel.h"

/// Writes the name of the carousel's centred character into `label`, so a player knows whom they
/// pick; while the row is dragged, of the one nearest the centre.
class CharacterNameLabel : public engine::ComponentOf<CharacterNameLabel> {
public:
    engine::Ref<engine::UiLabel> label;

    void Update() override;

private:
    // The copy whose name is shown; looked up again only when the centred copy changes.
    const engine::GameObject* shown_ = nullptr;
};
