/*
 * Draws all random numbers from one function-local generator: reals, integers and sphere points
 * consume the same 32-bit outputs in call order, so one added or removed draw shifts the later
 * results.
 */
#include "platform/core/Random.h"

#include "platform/core/StaticState.h"

namespace engine {

namespace {
constexpr std::uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;
constexpr std::uint64_t kIncrement = 0xda3e39cb94b95bdbULL;

struct Pcg32 {
    std::uint64_t state = 0;
    void Seed(std::uint64_t seed) {
        state = 0;
        Next();
        state += seed;
        Next();
    }
    std::uint32_t Next() {
        const std::uint64_t old = state;
        state = old * 6364136223846793005ULL + kIncrement;
        const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<std::uint32_t>(old >> 59u);
        // The mask turns the left shift by 32 that a zero rot would give into 0, since shifting by
        // the full width is undefined.
        return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
    }
};

Pcg32& Generator() {
    static Pcg32 generator = [] {
        Pcg32 g;
        g.Seed(kDefaultSeed);
        // The callback re-enters Generator, so it may run only after this initialiser has
        // returned.
        StaticState::Register([] { Generator().Seed(kDefaultSeed); });
        return g;
    }();
    return generator;
}
}  // namespace

void Random::InitState(std::uint64_t seed) {
    Generator().Seed(seed);
}

std::uint32_t Random::NextUInt() {
    return Generator().Next();
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps the draw unbiased.
    const std::uint32_t limit = (0u - span) % span;
    // For a span of 6, limit is 2^32 mod 6 = 4: draws 0 to 3 are retried, and the other 4294967292
    // values divide evenly by 6.
    std::uint32_t draw;
    do {
        draw = NextUInt();
    } while (draw < limit);
    return static_cast<int>(min + static_cast<std::int64_t>(draw % span));
}

Vector3 Random::InsideUnitSphere() {
    // Points outside the sphere are redrawn, so the number of draws varies from call to call.
    for (;;) {
        const Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) {
            return p;
        }
    }
}

}  // namespace engine
