/*
 * Two independent random streams sit behind the static classes: Random forwards its calls to
 * RunStream() and CosmeticRandom to CosmeticStream(), so draws from one leave the other's sequence
 * untouched. Each stream is built on first use and registers a callback that puts it back to its
 * default seed. Every draw goes through NextUInt(), so adding, dropping or reordering one shifts
 * what later draws of that stream return.
 */
#include "platform/core/Random.h"

#include "platform/core/StaticState.h"

namespace engine {

namespace {
constexpr std::uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;
constexpr std::uint64_t kCosmeticSeed = 0x2545f4914f6cdd1dULL;
constexpr std::uint64_t kIncrement = 0xda3e39cb94b95bdbULL;

RandomStream& RunStream() {
    // The callback calls RunStream() again, so it may run only once this initialiser has returned.
    static RandomStream stream = [] {
        StaticState::Register([] { RunStream().Seed(kDefaultSeed); });
        return RandomStream(kDefaultSeed);
    }();
    return stream;
}

RandomStream& CosmeticStream() {
    static RandomStream stream = [] {
        StaticState::Register([] { CosmeticStream().Seed(kCosmeticSeed); });
        return RandomStream(kCosmeticSeed);
    }();
    return stream;
}
}  // namespace

void RandomStream::Seed(std::uint64_t seed) {
    // From state 0 the first step leaves kIncrement; the seed is added to that, and the second
    // step mixes it before the first draw.
    state_ = 0;
    NextUInt();
    state_ += seed;
    NextUInt();
}

std::uint32_t RandomStream::NextUInt() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + kIncrement;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // With rot at 0 the mask turns a left shift by 32, undefined for a 32-bit value, into a shift
    // by 0.
    return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
}

float RandomStream::Value() {
    // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float RandomStream::Range(float min, float max) {
    return min + (max - min) * Value();
}

int RandomStream::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps the draw unbiased.
    const std::uint32_t limit = (0u - span) % span;
    std::uint32_t draw;
    // A span of 10 gives limit 6: draws 0 to 5 are thrown away, and the 4294967290 left divide
    // evenly among ten remainders.
    do {
        draw = NextUInt();
    } while (draw < limit);
    return static_cast<int>(min + static_cast<std::int64_t>(draw % span));
}

Vector3 RandomStream::InsideUnitSphere() {
    for (;;) {
        const Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) {
            return p;
        }
    }
}

void Random::InitState(std::uint64_t seed) {
    RunStream().Seed(seed);
}
float Random::Range(float min, float max) {
    return RunStream().Range(min, max);
}
int Random::Range(int min, int max) {
    return RunStream().Range(min, max);
}
float Random::Value() {
    return RunStream().Value();
}
Vector3 Random::InsideUnitSphere() {
    return RunStream().InsideUnitSphere();
}
std::uint32_t Random::NextUInt() {
    return RunStream().NextUInt();
}

void CosmeticRandom::InitState(std::uint64_t seed) {
    CosmeticStream().Seed(seed);
}
float CosmeticRandom::Range(float min, float max) {
    return CosmeticStream().Range(min, max);
}
int CosmeticRandom::Range(int min, int max) {
    return CosmeticStream().Range(min, max);
}
Vector3 CosmeticRandom::InsideUnitSphere() {
    return CosmeticStream().InsideUnitSphere();
}
std::uint32_t CosmeticRandom::NextUInt() {
    return CosmeticStream().NextUInt();
}

}  // namespace engine
