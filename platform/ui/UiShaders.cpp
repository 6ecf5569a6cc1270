/*
 * Draws every UI quad with one program, in which `aParams.w` picks the mode: 1 samples a picture,
 * 2 a glyph, and other values give a plain shape. The vertex stage builds the quad from an origin,
 * two axes and a size; the fragment stage turns a distance to the edge into coverage. Colours
 * arrive premultiplied, so coverage scales all four channels alike.
 */
#include "platform/ui/UiShaders.h"

namespace engine::ui_shaders {

// Vertex ids 0 to 3 give the corners (0,0), (1,0), (0,1) and (1,1). `pixel` is one screen pixel in
// local units: at scale 2 it is 0.5, so a shape without a soft edge grows by 1 on each side.
// Screen y points down and clip space y up, hence the flip; in a target 800 wide, x 200 becomes
// -0.5.
const char* const kVertex = R"(#version 300 es
layout(location = 0) in vec4 aPlacement;
layout(location = 1) in vec4 aExtent;
layout(location = 2) in vec4 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aColor2;
layout(location = 5) in vec4 aParams;
layout(location = 6) in vec4 aFill;
uniform vec2 uTargetSize;
out vec2 vLocal;
out vec2 vUv;
flat out vec2 vSize;
flat out vec4 vColor;
flat out vec4 vColor2;
flat out vec4 vParams;
flat out vec4 vFill;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vec2 axisX = aPlacement.zw;
    vec2 axisY = aExtent.xy;
    vec2 size = aExtent.zw;
    // Shapes grow by their soft edge and a little more for the anti-aliased rim; glyph quads
    // already carry their distance padding.
    float pixel = 1.0 / max(min(length(axisX), length(axisY)), 1e-4);
    float pad = aParams.w < 1.5 ? aParams.z + 2.0 * pixel : 0.0;
    vec2 local = mix(vec2(-pad), size + vec2(pad), corner);
    vec2 screen = aPlacement.xy + axisX * local.x + axisY * local.y;
    gl_Position = vec4(screen.x / uTargetSize.x * 2.0 - 1.0, 1.0 - screen.y / uTargetSize.y * 2.0, 0.0, 1.0);
    vLocal = local;
    vec2 t = local / max(size, vec2(1e-6));
    vUv = mix(aUv.xy, aUv.zw, t);
    vSize = size;
    vColor = aColor;
    vColor2 = aColor2;
    vParams = aParams;
    vFill = aFill;
}
)";

// RoundedBox is negative inside the shape, and its radius is limited to half the shorter side.
// With a border of 4, `body` is 1 well below d = -4 and 0 from there to the edge, where the border
// colour shows. RadialMask turns the angle left into an arc length, so its edge fades over about a
// pixel at any radius. Glyph fields hold 0.5 on the outline and more inside, so a rim lowers the
// threshold.
const char* const kFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uTexture;
in vec2 vLocal;
in vec2 vUv;
flat in vec2 vSize;
flat in vec4 vColor;
flat in vec4 vColor2;
flat in vec4 vParams;
flat in vec4 vFill;
out vec4 fragColor;

float RoundedBox(vec2 p, vec2 halfSize, float radius) {
    radius = min(radius, min(halfSize.x, halfSize.y));
    vec2 q = abs(p) - halfSize + vec2(radius);
    return min(max(q.x, q.y), 0.0) + length(max(q, vec2(0.0))) - radius;
}

float RadialMask(vec2 p, float aa) {
    if (vFill.y < 0.5) {
        return 1.0;
    }
    // Clockwise from twelve o'clock, y down.
    float angle = atan(p.x, -p.y);
    float turn = fract(angle / 6.28318530718 + 1.0);
    float edge = (vFill.x - turn) * length(p) * 6.28318530718;
    return vFill.x >= 1.0 ? 1.0 : clamp(edge / aa + 0.5, 0.0, 1.0);
}

void main() {
    int mode = int(vParams.w + 0.5);
    if (mode == 2) {
        float distance = texture(uTexture, vUv).r;
        float aa = max(fwidth(distance) * 0.5, 1e-4);
        float soft = max(vParams.z, aa);
        float fill = smoothstep(0.5 - soft, 0.5 + soft, distance);
        float edge = 0.5 - vParams.x;
        float rim = vParams.x > 0.0 ? smoothstep(edge - soft, edge + soft, distance) : fill;
        fragColor = vColor * fill + vColor2 * max(rim - fill, 0.0);
        return;
    }
    vec2 halfSize = vSize * 0.5;
    vec2 p = vLocal - halfSize;
    float d = RoundedBox(p, halfSize, vParams.x);
    float aa = max(fwidth(d), 1e-4);
    float coverage;
    if (vParams.z > 0.0) {
        coverage = 1.0 - smoothstep(-vParams.z * 0.5, vParams.z * 0.5, d);
    } else {
        coverage = clamp(0.5 - d / aa, 0.0, 1.0);
    }
    coverage *= RadialMask(p, aa);
    vec4 inner = vColor;
    if (mode == 1) {
        inner = texture(uTexture, clamp(vUv, vec2(0.0), vec2(1.0))) * vColor;
    }
    if (vParams.y > 0.0) {
        float body = clamp(0.5 - (d + vParams.y) / aa, 0.0, 1.0);
        inner = inner * body + vColor2 * (1.0 - body);
    }
    fragColor = inner * coverage;
}
)";

}  // namespace engine::ui_shaders
