#version 120
// A frozen picture: colour drained to a dim red, darker towards the edges,
// with faint scan lines.
uniform sampler2D scene;
varying vec2 uv;

void main()
{
    vec3 colour = texture2D(scene, uv).rgb;
    float grey = dot(colour, vec3(0.3, 0.59, 0.11));
    vec2 fromCentre = uv - vec2(0.5);
    float vignette = clamp(1.0 - dot(fromCentre, fromCentre) * 1.8, 0.0, 1.0);
    float scan = 0.85 + 0.15 * step(0.5, fract(uv.y * 180.0));
    gl_FragColor = vec4(vec3(0.15 + grey * 0.85, grey * 0.35, grey * 0.3) * vignette * scan, 1.0);
}
