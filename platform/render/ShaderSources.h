#pragma once

namespace engine::shaders {

/// Lit, shadowed, fogged surfaces: vertex colour × "_Color", lambert + hemispheric ambient + rim.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
/// Depth only, from the light.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
/// A triangle covering the viewport, with texture coordinates 0..1 over it.
extern const char* const kFullscreenVertex;
/// Vertical sky gradient, dithered against banding.
extern const char* const kSkyFragment;
/// The source texture sampled bilinear over "uSourceRect" (offset and size in texture coordinates).
extern const char* const kScaleFragment;
/// One direction of a separable Gaussian.
extern const char* const kBlurFragment;
/// The source texture's texel under each pixel.
extern const char* const kCopyFragment;

}  // namespace engine::shaders
