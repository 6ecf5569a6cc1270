#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"

namespace engine {
class GameObject;
}

/// The character catalogue (templates in display order) and the stored selection.
class CharacterManager : public engine::ComponentOf<CharacterManager> {
public:
    static constexpr const char* CURRENT_CHARACTER_KEY = "QUILLO_CURRENT_CHARACTER";

    std::vector<engine::Ref<engine::GameObject>> characters;

    static CharacterManager* Instance() { return instance.Get(); }

    /// The stored selection, read on every access; not checked against the catalogue.
    int CurrentCharacterIndex() const;
    /// Stores the selection and flushes the store.
    void SetCurrentCharacterIndex(int index);

    void Awake() override { engine::RegisterPersistent(instance, this); }

private:
    static inline engine::InstanceSlot<CharacterManager> instance;
};
