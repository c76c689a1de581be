#pragma once
// GLSL 3.30 sources of the renderer's programs.

namespace vt::media::shaders {

inline const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// each drawn object's own values come per instance, so objects of the
// same shape and program go in one draw
layout(location = 3) in mat4 iModel;      // locations 3-6
layout(location = 7) in mat3 iNormalMat;  // locations 7-9
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmissionFlash;  // emission, flash towards white
uniform mat4 uViewProj;
uniform mat4 uLightSpace;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec4 vLight;
flat out vec4 vColor;
flat out vec4 vEmissionFlash;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = normalize(iNormalMat * aNormal);
    vLocal = aPos;
    vLight = uLightSpace * w;
    vColor = iColor;
    vEmissionFlash = iEmissionFlash;
    gl_Position = uViewProj * w;
}
)";

// Built once per variant: TEXTURE (0 none, 1 checker, 2 stripes, 3 gradient,
// 4 noise, 5 hazard bands, 6 water, 7 chequered flag), METAL (the sun's highlight), BUMP, SHADOW, FOG and POINTS (the point lights reaching the
// object, 0-4) are defines rather than uniforms: a software rasteriser shades
// every branch of a uniform test, and a loop over a uniform count indexes
// the light arrays lane by lane.
inline const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec4 vLight;
flat in vec4 vColor;
flat in vec4 vEmissionFlash;  // emission, flash 0..1 towards white
out vec4 fragColor;
uniform float uTime;      // seconds, for moving patterns
uniform vec3 uSkyColor;   // what water reflects
uniform int uHasSun;
uniform vec3 uSunDir;   // the way the light travels
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
#if POINTS > 0
uniform vec3 uPointPos[POINTS];
uniform vec3 uPointColor[POINTS];
uniform float uPointInvRange[POINTS];  // 1 / range
#endif
uniform sampler2DShadow uShadow;
uniform vec3 uFill;         // a soft light from the viewer, so faces turned from the sun keep their colour

// a hash without sin(), which costs a long polynomial in software
float hash(vec3 p) {
    p = fract(p * 0.1031);
    p += dot(p, p.zyx + 31.32);
    return fract((p.x + p.y) * p.z);
}

float Shadow(float ndl) {
#if SHADOW
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    float bias = 0.0012 + 0.0015 * (1.0 - ndl);
    // one linear-filtered compare: the driver blends the four nearest texels
    // of a map fitted tightly around the view
    return texture(uShadow, vec3(p.xy, p.z - bias));
#else
    return 1.0;
#endif
}

void main() {
    vec3 n = normalize(vNormal);
#if BUMP
    vec3 cell = floor(vWorld * 8.0);
    n = normalize(n + 0.05 * (vec3(hash(cell), hash(cell + 3.1), hash(cell + 7.7)) - 0.5));
#endif
    vec3 base = vColor.rgb;
#if TEXTURE == 1
    base *= mix(0.82, 1.0, mod(floor(vWorld.x * 0.5) + floor(vWorld.z * 0.5), 2.0));
#elif TEXTURE == 2
    base *= mix(0.8, 1.0, step(0.5, fract(vWorld.z * 0.25)));
#elif TEXTURE == 3
    base *= mix(0.65, 1.1, clamp(vLocal.y + 0.5, 0.0, 1.0));
#elif TEXTURE == 4
    base *= 0.85 + 0.3 * hash(floor(vWorld * 4.0));
#elif TEXTURE == 5
    // warning bands across the object, dark enough to read on any hue
    base *= mix(0.18, 1.0, step(0.5, fract((vLocal.x + vLocal.y - vLocal.z) * 2.5)));
#elif TEXTURE == 6
    // two drifting ripple trains bend the water's normal (triangle waves: no sin())
    vec2 q = vWorld.xz;
    float w1 = abs(fract(q.x * 0.31 + q.y * 0.17 + uTime * 0.21) - 0.5) - 0.25;
    float w2 = abs(fract(q.x * -0.19 + q.y * 0.37 + uTime * 0.15) - 0.5) - 0.25;
    n = normalize(n + vec3(w1, 0.0, w2) * 0.5);
    // the object's colour only tints deep, dark water
    base = base * 0.2 + vec3(0.03, 0.17, 0.24);
#elif TEXTURE == 7
    // a chequered flag: near-black and full squares in the object's own cells
    vec3 c = floor((vLocal + 0.5) * vec3(14.0, 2.0, 3.0));
    base *= mix(0.1, 1.0, mod(c.x + c.y + c.z, 2.0));
#endif
    base = mix(base, vec3(1.0), vEmissionFlash.a);
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 specular = vec3(0.0);
    vec3 toEye = normalize(uCamPos - vWorld);
    if (uHasSun != 0) {
        float ndl = max(dot(n, -uSunDir), 0.0);
        float lit = Shadow(ndl);
        // wrapped a little past the terminator, so faces turned from the sun keep their hue
        light += uSunColor * (max(dot(n, -uSunDir) + 0.35, 0.0) / 1.35) * mix(0.55, 1.0, lit);
#if METAL
        // Blinn highlight, h^64 by squaring
        float s1 = max(dot(n, normalize(toEye - uSunDir)), 0.0);
        float s2 = s1 * s1, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16;
        specular = uSunColor * (s32 * s32 * 1.4 + s8 * 0.12) * lit * step(0.0, ndl - 0.001);
#endif
    }
#if POINTS > 0
    for (int i = 0; i < POINTS; ++i) {
        vec3 d = uPointPos[i] - vWorld;
        float inv = inversesqrt(max(dot(d, d), 1e-8));
        float att = clamp(1.0 - uPointInvRange[i] / inv, 0.0, 1.0);
        light += uPointColor[i] * (max(dot(n, d), 0.0) * inv * att * att);
    }
#endif
    light += uFill * max(dot(n, toEye), 0.0);
    vec3 color = base * light + vEmissionFlash.rgb + specular;
#if TEXTURE == 6
    // the sky at grazing angles, the water's own colour looking down
    float facing = 1.0 - max(dot(n, toEye), 0.0);
    color = mix(color, uSkyColor, facing * facing * 0.75);
#endif
    // soft shoulder above 0.8 so strong lights do not burn colours to white
    vec3 over = max(color - 0.8, 0.0);
    color = min(color, 0.8) + over / (1.0 + 5.0 * over);
#if FOG
    float f = clamp((length(vWorld - uCamPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    color = mix(color, uFogColor, f);
#endif
    fragColor = vec4(color, vColor.a);
}
)";

inline const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightSpace;
void main() { gl_Position = uLightSpace * uModel * vec4(aPos, 1.0); }
)";

inline const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// STARS (0 or 1) is a define: see the lit program.
inline const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    // from the near plane to the far one: affine across the screen, so the
    // corners' directions interpolate exactly
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn where nothing is
}
)";

inline const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
out vec4 fragColor;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
// a hash without sin(), which costs a long polynomial in software
float hash(vec3 p) {
    p = fract(p * 0.1031);
    p += dot(p, p.zyx + 31.32);
    return fract((p.x + p.y) * p.z);
}
void main() {
    vec3 dir = normalize(vDir);
    float t = dir.y;
    bool up = t >= 0.0;
    vec3 c = mix(uHorizon, up ? uTop : uGround, smoothstep(0.0, up ? 0.55 : 0.25, abs(t)));
    // the sun's glow and disc, sun^12 and sun^400, by repeated squaring:
    // pow() is a logarithm and an exponential, slow in software
    float s1 = max(dot(dir, -uSunDir), 0.0);
    float s2 = s1 * s1, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
    float s32 = s16 * s16, s64 = s32 * s32, s128 = s64 * s64, s256 = s128 * s128;
    c += uSunColor * (s256 * s128 * s16 * 1.5 + s8 * s4 * 0.15);
#if STARS
    if (t > 0.0) {
        float h = hash(floor(dir * 320.0));
        if (h > 0.996) c += vec3(0.9) * smoothstep(0.0, 0.3, t) * (h - 0.996) * 250.0;
    }
#endif
    // a little noise below one step of eight-bit colour breaks the gradient's bands
    c += (fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5) / 255.0;
    fragColor = vec4(c, 1.0);
}
)";

inline const char* kColoredVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

inline const char* kColoredFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// A textured quad in the world (3D text), facing the camera.
inline const char* kWorldTextVertex = R"(#version 330 core
uniform mat4 uViewProj;
uniform vec3 uCenter;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
void main() {
    vec2 c = vec2((gl_VertexID == 1 || gl_VertexID == 2 || gl_VertexID == 4) ? 1.0 : 0.0,
                  (gl_VertexID == 2 || gl_VertexID == 4 || gl_VertexID == 5) ? 1.0 : 0.0);
    vUv = vec2(c.x, 1.0 - c.y);
    vec3 p = uCenter + uRight * (c.x - 0.5) + uUp * (c.y - 0.5);
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

inline const char* kWorldTextFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uTex;
uniform vec4 uColor;
void main() {
    float a = texture(uTex, vUv).a;
    fragColor = vec4(uColor.rgb, uColor.a * a);
}
)";

// Interface quads in window pixels (origin bottom left): solid, rounded,
// circle, or a texture's alpha (text).
inline const char* kUiVertex = R"(#version 330 core
uniform vec2 uScreen;
uniform vec4 uRect;   // x, y, width, height
uniform float uPad;   // pixels added around the rectangle for smooth edges
out vec2 vLocal;
void main() {
    vec2 c = vec2((gl_VertexID == 1 || gl_VertexID == 2 || gl_VertexID == 4) ? 1.0 : 0.0,
                  (gl_VertexID == 2 || gl_VertexID == 4 || gl_VertexID == 5) ? 1.0 : 0.0);
    vec2 p = uRect.xy - vec2(uPad) + c * (uRect.zw + vec2(2.0 * uPad));
    vLocal = (p - uRect.xy) / uRect.zw;
    gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// MODE is a define (see the lit program): 0 solid, 1 rounded, 2 circle,
// 3 a texture's alpha.
inline const char* kUiFragment = R"(#version 330 core
in vec2 vLocal;
out vec4 fragColor;
uniform vec4 uRect;
uniform vec4 uColor;
uniform float uRadius;  // pixels
uniform float uFill;    // 0..1 from the left
uniform sampler2D uTex;
void main() {
    if (uFill < 1.0 && vLocal.x > uFill) discard;
    float a = 1.0;
    vec2 size = uRect.zw;
    vec2 p = vLocal * size;
#if MODE == 1
    float r = min(uRadius, 0.5 * min(size.x, size.y));
    vec2 q = abs(p - size * 0.5) - (size * 0.5 - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    a = clamp(0.5 - d, 0.0, 1.0);
#elif MODE == 2
    float d = length(p - size * 0.5) - 0.5 * min(size.x, size.y);
    a = clamp(0.5 - d, 0.0, 1.0);
#elif MODE == 3
    a = texture(uTex, vec2(vLocal.x, 1.0 - vLocal.y)).a;
#endif
    fragColor = vec4(uColor.rgb, uColor.a * a);
}
)";

}  // namespace vt::media::shaders
