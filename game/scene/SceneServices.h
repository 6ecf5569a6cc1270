#pragma once

namespace engine {
class Runtime;
}

/// Creates the persistent service components of the scene (daily reward, records,
/// links, feature switch) with the game's own settings.
void ComposeServices(engine::Runtime& runtime);
