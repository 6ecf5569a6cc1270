/*
 * Holds the GLSL ES 3.00 source of the renderer's passes as string constants, ready to be compiled
 * in vertex and fragment pairs. The SKY_GRADIENT macro is pasted into the lit and sky fragment
 * shaders by literal concatenation, so both need the same sky and viewport uniforms and both turn
 * linear colour into gamma-encoded output. The copy, scale and blur shaders work on stored values
 * as they are and add no second encoding. Each string starts with its version directive, because
 * GLSL ES accepts nothing before it.
 */
#include "platform/render/ShaderSources.h"

namespace engine::shaders {

// The sky and the fog share this gradient, so distant surfaces melt into the sky behind them.
#define SKY_GRADIENT                                                           \
    "uniform vec3 uSkyTop;\n"                                                  \
    "uniform vec3 uSkyBottom;\n"                                               \
    "uniform vec4 uViewport;\n"                                                \
    "vec3 SkyAt(float fragY) {\n"                                              \
    "    float t = clamp((fragY - uViewport.y) / uViewport.w, 0.0, 1.0);\n"    \
    "    return mix(uSkyBottom, uSkyTop, smoothstep(0.0, 1.0, t));\n"          \
    "}\n"                                                                      \
    "vec4 Encode(vec3 linear, float alpha) {\n"                                \
    "    return vec4(pow(clamp(linear, 0.0, 1.0), vec3(1.0 / 2.2)), alpha);\n" \
    "}\n"

// The normal is passed on without normalising, since interpolation across the triangle would
// shorten it again; the fragment shader does that per pixel. World position goes along for the
// shadow lookup, the rim and the fog distance.
const char* const kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// uToLight must have unit length, as it goes straight into the dot product. Surfaces facing away
// skip the shadow fetches because their diffuse term is already zero, and points outside the
// shadow map count as lit. With a strength of 0.6, full shadow leaves 1 - 0.6 = 0.4 of the
// sunlight. Fog is squared to start gently: with uFog (10, 30) and a distance of 20 the factor is
// 0.5, so a quarter of the sky is mixed in. A far value not above the near one turns fog off and
// avoids dividing by zero.
const char* const kLitFragment =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp sampler2DShadow;\n" SKY_GRADIENT R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uRim;
uniform vec3 uEye;
uniform vec2 uFog;
uniform int uShadowOn;
uniform mat4 uLightViewProjection;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowStrength;
uniform float uNormalOffset;
out vec4 fragColor;

// Four bilinear comparisons: an even 4x4-texel penumbra.
float Lit(vec3 normal) {
    vec4 p = uLightViewProjection * vec4(vWorldPosition + normal * uNormalOffset, 1.0);
    vec3 c = p.xyz / p.w * 0.5 + 0.5;
    if (any(lessThan(c, vec3(0.0))) || any(greaterThan(c, vec3(1.0)))) {
        return 1.0;
    }
    float d = uShadowTexel;
    float s = texture(uShadowMap, vec3(c.xy + vec2(-d, -d), c.z));
    s += texture(uShadowMap, vec3(c.xy + vec2(d, -d), c.z));
    s += texture(uShadowMap, vec3(c.xy + vec2(-d, d), c.z));
    s += texture(uShadowMap, vec3(c.xy + vec2(d, d), c.z));
    return s * 0.25;
}

void main() {
    vec3 n = normalize(vNormal);
    vec4 base = vColor * uColor;
    float diffuse = max(dot(n, uToLight), 0.0);
    if (uShadowOn != 0 && diffuse > 0.0) {
        diffuse *= 1.0 - uShadowStrength * (1.0 - Lit(n));
    }
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 toEye = uEye - vWorldPosition;
    float distance = length(toEye);
    vec3 sky = SkyAt(gl_FragCoord.y);
    float facing = max(dot(n, toEye / max(distance, 1e-4)), 0.0);
    vec3 color = base.rgb * (ambient + uLightColor * diffuse) + uRim * pow(1.0 - facing, 3.0) * sky;
    if (uFog.y > uFog.x) {
        float fog = clamp((distance - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
        color = mix(color, sky, fog * fog);
    }
    fragColor = Encode(color, base.a);
}
)";

// Position stays at location 0 as in the lit pass, and the matrix arrives already multiplied by
// the model's, so one multiplication per vertex is enough.
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightModelViewProjection;
void main() {
    gl_Position = uLightModelViewProjection * vec4(aPosition, 1.0);
}
)";

// The body is empty because depth is written without it, but an ES program does not link without a
// fragment shader.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Corners come from the vertex number, so no attributes are read: 0, 1 and 2 give (0,0), (2,0) and
// (0,2), which map to (-1,-1), (3,-1) and (-1,3). Clipping leaves exactly the viewport. Draw it as
// three vertices.
const char* const kFullscreenVertex = R"(#version 300 es
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The noise is added after encoding because rounding to 8 bits happens to the encoded value. It
// depends on the pixel position alone, so the pattern stands still between frames.
const char* const kSkyFragment = "#version 300 es\nprecision highp float;\n" SKY_GRADIENT R"(
out vec4 fragColor;
void main() {
    // Half a step of 8-bit noise hides the bands of a soft gradient.
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    fragColor = Encode(SkyAt(gl_FragCoord.y), 1.0);
    fragColor.rgb += (noise - 0.5) / 255.0;
}
)";

// Pixel centres such as 5.5 truncate to texel 5, so source and target must share their origin, and
// the source must cover the area drawn.
const char* const kCopyFragment = R"(#version 300 es
precision highp float;
precision highp int;
uniform sampler2D uSource;
out vec4 fragColor;
void main() {
    fragColor = texelFetch(uSource, ivec2(gl_FragCoord.xy), 0);
}
)";

// For a target 100 pixels wide at x 0, the first centre 0.5 gives t = 0.005; a source rectangle
// with offset 0.5 and size 0.5 is then sampled at 0.5025. An uOpaque of 0 keeps the source alpha.
const char* const kScaleFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uSource;
uniform vec4 uSourceRect;
uniform vec4 uTargetRect;
uniform float uOpaque;
out vec4 fragColor;
void main() {
    vec2 t = (gl_FragCoord.xy - uTargetRect.xy) * uTargetRect.zw;
    fragColor = texture(uSource, uSourceRect.xy + t * uSourceRect.zw);
    fragColor.a = max(fragColor.a, uOpaque);
}
)";

const char* const kBlurFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uSource;
uniform vec2 uStep;
uniform vec2 uTexel;
out vec4 fragColor;
// Nine Gaussian taps folded into five bilinear fetches.
void main() {
    vec2 vUv = gl_FragCoord.xy * uTexel;
    vec2 near = uStep * 1.3846153846;
    vec2 far = uStep * 3.2307692308;
    vec3 c = texture(uSource, vUv).rgb * 0.2270270270;
    c += (texture(uSource, vUv + near).rgb + texture(uSource, vUv - near).rgb) * 0.3162162162;
    c += (texture(uSource, vUv + far).rgb + texture(uSource, vUv - far).rgb) * 0.0702702703;
    fragColor = vec4(c, 1.0);
}
)";

#undef SKY_GRADIENT

}  // namespace engine::shaders
