/*
 * Holds the GLSL text for lit meshes, the shadow map, the sky, coloured triangles, 3D text and
 * interface quads as plain strings. The lit vertex and fragment stages both rely on kLitCommon and
 * on one set of defines. Those defines decide which outputs exist, so both stages must be built
 * with the same values or their interfaces no longer match. GLSL wants #version before all other
 * code, so the defines and the common text have to go in after that line. The sky, text and
 * interface vertex stages take no attributes and work out their corners from gl_VertexID.
 */
#pragma once
// GLSL 3.30 sources of the renderer's programs.

namespace vt::media::shaders {

// Built once per variant: TEXTURE (0 none, 1 checker, 2 stripes, 3 gradient,
// 4 noise, 5 hazard bands, 6 water, 7 chequered flag), METAL (the sun's
// highlight), BUMP, SHADOW, FOG, POINTS (the point lights reaching the
// object, 0-4) and LIGHTING are defines rather than uniforms: a software
// rasteriser shades every branch of a uniform test, and a loop over a
// uniform count indexes the light arrays lane by lane.
// LIGHTING says where the light is worked out, since a software rasteriser
// pays for every operation in every pixel:
//   0  per pixel;
//   1  per vertex, for things small on the screen (their few pixels show
//      the same); only the pattern and the shadow stay per pixel;
//   2  flat faces (a box's): the sky's and the sun's light is the face's
//      own, so it comes from the vertices; the light from the viewer, the
//      point lights, the shadow and the fog stay per pixel.
// The uniforms and the light of both stages, after the defines.
inline const char* kLitCommon = R"(
// what each stage needs of the other, and no more: a software rasteriser
// sets up and interpolates every output of every triangle on one thread
#define PLAIN (LIGHTING == 1 && TEXTURE == 0)  // the whole colour from the vertices
#define WORLD (LIGHTING != 1 || TEXTURE == 1 || TEXTURE == 2 || TEXTURE == 4)
#define LOCAL (TEXTURE == 3 || TEXTURE == 5 || TEXTURE == 7)
// what every item of a pass shares, in one buffer written once per pass
// (std140: the renderer's LitPassValues matches it member by member)
layout(std140) uniform LitPass {
    mat4 uViewProj;
    mat4 uLightSpace;
    vec3 uCamPos;
    float uTime;       // seconds, for moving patterns
    vec3 uSkyColor;    // what water reflects
    int uHasSun;
    vec3 uSunDir;      // the way the light travels
    vec3 uSunColor;
    vec3 uAmbientSky;
    vec3 uAmbientGround;
    vec3 uFogColor;
    vec2 uFogRange;
    vec3 uFill;        // a soft light from the viewer, so faces turned from the sun keep their colour
};
#if POINTS > 0
uniform vec3 uPointPos[POINTS];
uniform vec3 uPointColor[POINTS];
uniform float uPointInvRange[POINTS];  // 1 / range
#endif

// the sky's light on a face turned to n
vec3 SkyLight(vec3 n) { return mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5); }
// the sun's light before its shadow, wrapped a little past the terminator
// so faces turned from the sun keep their hue
vec3 SunLight(vec3 n) {
    return uHasSun != 0 ? uSunColor * (max(dot(n, -uSunDir) + 0.35, 0.0) / 1.35) : vec3(0.0);
}
vec3 PointLights(vec3 n, vec3 p) {
    vec3 light = vec3(0.0);
#if POINTS > 0
    for (int i = 0; i < POINTS; ++i) {
        vec3 d = uPointPos[i] - p;
        float inv = inversesqrt(max(dot(d, d), 1e-8));
        float att = clamp(1.0 - uPointInvRange[i] * dot(d, d) * inv, 0.0, 1.0);
        light += uPointColor[i] * (max(dot(n, d), 0.0) * inv * att * att);
    }
#endif
    return light;
}
float FogAmount(float distance) {
    return clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
}
)";

// The sun's light is split here so that the fragment stage needs only one multiply-add for the
// shadow. With SHADOW, sun light of 0.8 puts 0.44 into the unshadowed sum and 0.36 into vSun: full
// shadow shows 0.44, full light 0.80, matching the mix(0.55, 1.0, lit) of the per-pixel path.
// Without SHADOW the whole sun goes into the sum and the shadowed part is zero, so nothing is
// counted twice. The PLAIN path multiplies the base colour into both parts here, because vColor
// does not exist there. Flat outputs lose nothing when a triangle's corners share one normal.
inline const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
// each drawn object's own values come per instance, so objects of the
// same shape and program go in one draw
layout(location = 3) in mat4 iModel;      // locations 3-6
layout(location = 7) in mat3 iNormalMat;  // locations 7-9
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmissionFlash;  // emission, flash towards white
#if WORLD
out vec3 vWorld;
#endif
#if LIGHTING == 0
out vec3 vNormal;
#elif PLAIN
out vec4 vLit;  // the colour lit by all but the sun's shadowed part, and the fog
#if SHADOW
out vec4 vSun;  // the colour lit by the part the shadow takes, and how square the face is to the sun
#endif
flat out float vAlpha;
#elif LIGHTING == 1
out vec3 vLight;    // all but the sun's shadowed part
out vec4 vSun;      // the part the shadow takes, and how square the face is to the sun
out float vFog;
#else
flat out vec3 vNormal;
flat out vec3 vLight;
flat out vec4 vSun;
#endif
#if LOCAL
out vec3 vLocal;
#endif
#if SHADOW
out vec3 vShadowPos;  // in the light's box (orthographic: no divide)
#endif
#if !PLAIN
flat out vec4 vColor;
flat out vec4 vEmissionFlash;
#endif
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
#if WORLD
    vWorld = w.xyz;
#endif
    vec3 n = normalize(iNormalMat * aNormal);
#if LIGHTING == 0
    vNormal = n;
#else
    // in shadow the sun keeps 0.55 of its light
    vec3 sun = SunLight(n);
    float ndl = max(dot(n, -uSunDir), 0.0);
#if SHADOW
    vec4 sunPart = vec4(sun * 0.45, ndl);
    vec3 light = SkyLight(n) + sun * 0.55;
#else
    vec4 sunPart = vec4(0.0, 0.0, 0.0, ndl);
    vec3 light = SkyLight(n) + sun;
#endif
#if LIGHTING == 1
    vec3 toEye = uCamPos - w.xyz;
    float inv = inversesqrt(max(dot(toEye, toEye), 1e-8));
    light += PointLights(n, w.xyz) + uFill * max(dot(n, toEye) * inv, 0.0);
    float fog = FogAmount(dot(toEye, toEye) * inv);
#if PLAIN
    vec3 base = mix(iColor.rgb, vec3(1.0), iEmissionFlash.a);
    vLit = vec4(base * light + iEmissionFlash.rgb, fog);
#if SHADOW
    vSun = vec4(base * sunPart.rgb, ndl);
#endif
    vAlpha = iColor.a;
#else
    vLight = light;
    vSun = sunPart;
    vFog = fog;
#endif
#else
    vLight = light;
    vSun = sunPart;
    vNormal = n;
#endif
#endif
#if LOCAL
    vLocal = aPos;
#endif
#if SHADOW
    vShadowPos = (uLightSpace * w).xyz * 0.5 + 0.5;
#endif
#if !PLAIN
    vColor = iColor;
    vEmissionFlash = iEmissionFlash;
#endif
    gl_Position = uViewProj * w;
}
)";

// Order matters in main. The flash whitens the base before lighting, while emission is added after
// it, so emission shows even where no light falls. The shoulder comes before the fog, so a fully
// fogged pixel is exactly uFogColor. A colour of 1.3 is 0.5 over and becomes 0.8 + 0.5 / 3.5,
// about 0.94; the curve approaches 1.0 but does not pass it. The shadow bias grows from 0.0012 on
// a face square to the sun to 0.0027 at grazing angles, where depth changes fastest across a
// texel. Bump and water ripples bend the normal only under LIGHTING 0, the one mode that lights
// from it entirely per pixel.
inline const char* kLitFragment = R"(#version 330 core
#if WORLD
in vec3 vWorld;
#endif
#if LIGHTING == 0
in vec3 vNormal;
#elif PLAIN
in vec4 vLit;
#if SHADOW
in vec4 vSun;
#endif
flat in float vAlpha;
#elif LIGHTING == 1
in vec3 vLight;
in vec4 vSun;
in float vFog;
#else
flat in vec3 vNormal;
flat in vec3 vLight;
flat in vec4 vSun;
#endif
#if LOCAL
in vec3 vLocal;
#endif
#if SHADOW
in vec3 vShadowPos;
#endif
#if !PLAIN
flat in vec4 vColor;
flat in vec4 vEmissionFlash;  // emission, flash 0..1 towards white
#endif
out vec4 fragColor;
uniform sampler2DShadow uShadow;

// a hash without sin(), which costs a long polynomial in software
float hash(vec3 p) {
    p = fract(p * 0.1031);
    p += dot(p, p.zyx + 31.32);
    return fract((p.x + p.y) * p.z);
}

float Shadow(float ndl) {
#if SHADOW
    // outside the light's box the map's border (the far depth) leaves it lit
    float bias = 0.0012 + 0.0015 * (1.0 - ndl);
    // one linear-filtered compare: the driver blends the four nearest texels
    // of a map fitted tightly around the view
    return vShadowPos.z >= 1.0 ? 1.0 : texture(uShadow, vec3(vShadowPos.xy, vShadowPos.z - bias));
#else
    return 1.0;
#endif
}

void main() {
#if PLAIN
#if SHADOW
    vec3 color = vLit.rgb + vSun.rgb * Shadow(vSun.a);
#else
    vec3 color = vLit.rgb;
#endif
    float fog = vLit.a;
    float alpha = vAlpha;
#else
#if LIGHTING != 1
    vec3 n = vNormal;
#endif
#if LIGHTING == 0
    n = normalize(n);
#endif
#if BUMP && LIGHTING == 0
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
#elif TEXTURE == 6 && LIGHTING == 0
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
#if LIGHTING == 0
    vec3 light = SkyLight(n);
    vec3 specular = vec3(0.0);
    vec3 toEye = uCamPos - vWorld;
    float eyeInv = inversesqrt(max(dot(toEye, toEye), 1e-8));
    float eyeDistance = dot(toEye, toEye) * eyeInv;
    toEye *= eyeInv;
    if (uHasSun != 0) {
        float ndl = max(dot(n, -uSunDir), 0.0);
        float lit = Shadow(ndl);
        light += SunLight(n) * mix(0.55, 1.0, lit);
#if METAL
        // Blinn highlight, h^64 by squaring
        float s1 = max(dot(n, normalize(toEye - uSunDir)), 0.0);
        float s2 = s1 * s1, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16;
        specular = uSunColor * (s32 * s32 * 1.4 + s8 * 0.12) * lit * step(0.0, ndl - 0.001);
#endif
    }
    light += PointLights(n, vWorld) + uFill * max(dot(n, toEye), 0.0);
    vec3 color = base * light + vEmissionFlash.rgb + specular;
#if TEXTURE == 6
    // the sky at grazing angles, the water's own colour looking down
    float facing = 1.0 - max(dot(n, toEye), 0.0);
    color = mix(color, uSkyColor, facing * facing * 0.75);
#endif
    float fog = FogAmount(eyeDistance);
#elif LIGHTING == 1
    vec3 color = base * (vLight + vSun.rgb * Shadow(vSun.a)) + vEmissionFlash.rgb;
    float fog = vFog;
#else
    vec3 toEye = uCamPos - vWorld;
    float eyeInv = inversesqrt(max(dot(toEye, toEye), 1e-8));
    vec3 light = vLight + vSun.rgb * Shadow(vSun.a) + PointLights(n, vWorld) +
                 uFill * max(dot(n, toEye) * eyeInv, 0.0);
    vec3 color = base * light + vEmissionFlash.rgb;
    float fog = FogAmount(dot(toEye, toEye) * eyeInv);
#endif
    float alpha = vColor.a;
#endif
    // soft shoulder above 0.8 so strong lights do not burn colours to white
    vec3 over = max(color - 0.8, 0.0);
    color = min(color, 0.8) + over / (1.0 + 5.0 * over);
#if FOG
    color = mix(color, uFogColor, fog);
#endif
    fragColor = vec4(color, alpha);
}
)";

// The lit program compares its vShadowPos with the depths written through this transform, so both
// passes need the same light matrix and the same instance models. A mismatch would shift shadows
// off their casters. With GL's default depth range, a light-space z of 0.2 is stored as 0.6, which
// is also what the lit vertex stage gets from 0.2 * 0.5 + 0.5. Normals, colours and emission are
// not read, so a buffer laid out for the lit program's instances can serve here with only
// locations 0 and 3 to 6 enabled.
inline const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 iModel;  // per instance, as in the lit program
uniform mat4 uLightSpace;
void main() { gl_Position = uLightSpace * iModel * vec4(aPos, 1.0); }
)";

// The empty body is enough, because GL writes the interpolated depth by itself and no colour is
// wanted. With neither a discard nor a gl_FragDepth write, the driver is free to test depth before
// shading. An object's alpha is never looked at, so whatever is drawn with this program casts a
// full shadow, however transparent it looks in the lit pass.
inline const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// STARS and SUN (0 or 1, SUN when the sun's glow can be on the screen) are
// defines: see the lit program.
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

// The direction arrives unnormalised and has to be made unit length first, since the gradient, sun
// and stars all read it as such. Both halves start from uHorizon at t = 0, so there is no seam;
// uTop is reached at t = 0.55 and uGround at t = -0.25, and t = 0.275 gives an even mix. uSunDir
// must be unit length too, as the 400th power magnifies small errors: a cosine of 0.995 already
// drops to about 0.13. Stars are cells whose hash passes 0.996, scaled by 250 to run from 0 to 1,
// and they fade in from the horizon up to t = 0.3. The noise goes last, just before the colour is
// rounded.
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
#if SUN
    // the sun's glow and disc, sun^12 and sun^400, by repeated squaring:
    // pow() is a logarithm and an exponential, slow in software
    float s1 = max(dot(dir, -uSunDir), 0.0);
    float s2 = s1 * s1, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
    float s32 = s16 * s16, s64 = s32 * s32, s128 = s64 * s64, s256 = s128 * s128;
    c += uSunColor * (s256 * s128 * s16 * 1.5 + s8 * s4 * 0.15);
#endif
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

// There is no model matrix, so vertices must already be in world coordinates; that is what lets
// trails, bolts and particles share a single draw. Colour is given per corner and interpolated, so
// a strip fades by its corner alphas alone: 1 at one end and 0 at the other gives 0.5 halfway
// along.
inline const char* kColoredVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

// The colour passes through without light, fog or the lit program's shoulder, so any fading with
// distance or darkening must already be in the vertex colours. Alpha is not multiplied into the
// colour: it has an effect only through the blend state set for the draw, which should expect
// straight alpha.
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

// Only the texture's alpha is used, as coverage, and the colour comes wholly from uColor, so the
// same glyph image can be drawn in any colour. Coverage of 0.5 with a uColor alpha of 0.5 gives
// 0.25. The colour is not premultiplied, so blending has to weight it by alpha. Empty texels are
// not discarded: with depth writes on, the whole quad would enter the depth buffer, not just the
// letters. The vertex stage flips v, so the texture's first row is the top of the text.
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

// One program for every kind of quad (a change of program costs a software
// driver more than the few pixels of the other kinds' arithmetic).
inline const char* kUiFragment = R"(#version 330 core
in vec2 vLocal;
out vec4 fragColor;
uniform vec4 uRect;
uniform vec4 uColor;
uniform int uMode;      // 0 solid, 1 rounded, 2 circle, 3 a texture's alpha
uniform float uRadius;  // pixels
uniform float uFill;    // 0..1 from the left
uniform sampler2D uTex;
void main() {
    if (uFill < 1.0 && vLocal.x > uFill) discard;
    float a = 1.0;
    vec2 size = uRect.zw;
    vec2 p = vLocal * size;
    if (uMode == 1) {
        float r = min(uRadius, 0.5 * min(size.x, size.y));
        vec2 q = abs(p - size * 0.5) - (size * 0.5 - vec2(r));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        a = clamp(0.5 - d, 0.0, 1.0);
    } else if (uMode == 2) {
        float d = length(p - size * 0.5) - 0.5 * min(size.x, size.y);
        a = clamp(0.5 - d, 0.0, 1.0);
    } else if (uMode == 3) {
        a = texture(uTex, vec2(vLocal.x, 1.0 - vLocal.y)).a;
    }
    fragColor = vec4(uColor.rgb, uColor.a * a);
}
)";

}  // namespace vt::media::shaders
