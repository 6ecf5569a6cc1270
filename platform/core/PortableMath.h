#pragma once

namespace engine {

// The float functions a run uses (the game's rotations and tilt, and Bullet through the C library's
// names, see PortableMath.cpp), written once in plain double arithmetic: additions, multiplications,
// divisions and square roots are rounded the same by every IEEE machine (x86-64, ARM64, wasm), so these
// give the same bits in every build, where two C libraries differ by an ulp.
float PortableSin(float x);
float PortableCos(float x);
void PortableSinCos(float x, float& sine, float& cosine);
float PortableTan(float x);
float PortableAsin(float x);
float PortableAcos(float x);
float PortableAtan(float x);
float PortableAtan2(float y, float x);

}  // namespace engine
