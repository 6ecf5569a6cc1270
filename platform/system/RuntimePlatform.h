#pragma once

namespace engine {

/// The kind of device the game runs on, as far as the game needs to know it.
enum class RuntimePlatform { Android, IPhonePlayer, OtherPlatform };

}  // namespace engine
