#version 120
// What glows: only the part of a colour above the threshold.
uniform sampler2D scene;
varying vec2 uv;

void main()
{
    vec3 colour = texture2D(scene, uv).rgb;
    gl_FragColor = vec4(max(colour - vec3(0.6), vec3(0.0)) * 2.5, 1.0);
}
