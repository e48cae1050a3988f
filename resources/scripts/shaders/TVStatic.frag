#version 120
// Grey snow that changes every frame, with darker scan lines and a band
// that rolls slowly down the picture.
uniform float time;
varying vec2 uv;

float hash(vec2 p)
{
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}

void main()
{
    vec2 cell = floor(uv * vec2(240.0, 140.0));
    float snow = hash(cell + floor(time * 30.0) * vec2(17.0, 31.0));
    float scan = 0.8 + 0.2 * step(0.5, fract(uv.y * 70.0));
    float band = 1.0 - 0.25 * smoothstep(0.0, 0.08, abs(fract(uv.y - time * 0.15) - 0.5));
    gl_FragColor = vec4(vec3(snow * scan * (1.25 - band)), 1.0);
}
