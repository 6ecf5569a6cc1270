/*
 * Folds the scene's active rigidbodies, then the score, coins and ticks, into one 64-bit FNV-1a
 * value. Objects without an enabled body are skipped and leave no trace in it. The result depends
 * on the order of the bytes, so the order of the objects and of the fields is part of the hash's
 * definition.
 */
#include "game/replay/RunStateHash.h"

#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"

namespace {

class Fnv64 {
public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            // Xor before multiply is what makes this FNV-1a; the product wraps modulo 2^64, which
            // unsigned arithmetic defines.
            hash_ = (hash_ ^ bytes[i]) * 1099511628211ULL;
        }
    }
    void Add(float value) {
        // The bit pattern is hashed, not the numeric value: 0.0f and -0.0f compare equal but add
        // different bytes.
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Add(&bits, sizeof bits);
    }
    void Add(std::uint64_t value) { Add(&value, sizeof value); }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ULL;
};

}  // namespace

std::uint64_t RunStateHash(const engine::Runtime& runtime, int score, int coins, std::uint32_t ticks) {
    Fnv64 hash;
    for (const engine::GameObject* object : runtime.SceneObjects()) {
        const auto* body = object->GetComponent<engine::Rigidbody>();
        if (body == nullptr || !body->IsActiveAndEnabled()) {
            continue;
        }
        const engine::Transform& transform = object->GetTransform();
        const engine::Vector3 position = transform.Position();
        const engine::Quaternion rotation = transform.Rotation();
        const engine::Vector3 velocity = body->Velocity();
        const engine::Vector3 spin = body->AngularVelocity();
        for (const float value : {position.x, position.y, position.z, rotation.w, rotation.x, rotation.y,
                                  rotation.z, velocity.x, velocity.y, velocity.z, spin.x, spin.y, spin.z}) {
            hash.Add(value);
        }
    }
    // The step through uint32_t zero-extends a negative int: -1 enters as 0x00000000ffffffff, not
    // as sixty-four set bits.
    hash.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(score)));
    hash.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(coins)));
    hash.Add(static_cast<std::uint64_t>(ticks));
    return hash.Value();
}
