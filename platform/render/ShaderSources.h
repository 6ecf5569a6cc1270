#pragma once

namespace engine::shaders {

/// Lit, shadowed, fogged surfaces: vertex colour × "_Color", lambert + hemispheric ambient + rim.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
/// Depth only, from the light.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
/// A triangle covering the viewport. The passes drawn with it read only the pixel's position, so that a
/// software renderer sets up all their triangles with one piece of generated code.
extern const char* const kFullscreenVertex;
/// Vertical sky gradient, dithered against banding.
extern const char* const kSkyFragment;
/// The source texture sampled bilinear over "uSourceRect" (offset and size in texture coordinates),
/// spread over the pixels of "uTargetRect" (origin, then one over the size).
extern const char* const kScaleFragment;
/// One direction of a separable Gaussian over the whole target ("uTexel": one over its size).
extern const char* const kBlurFragment;
/// The source texture's texel under each pixel.
extern const char* const kCopyFragment;

}  // namespace engine::shaders
