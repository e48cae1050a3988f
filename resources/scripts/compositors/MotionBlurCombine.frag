#version 120
// The new frame over the blend of the last ones; "blur" is the share of the past.
uniform sampler2D scene;
uniform sampler2D sum;
uniform float blur;
varying vec2 uv;

void main()
{
    gl_FragColor = mix(texture2D(scene, uv), texture2D(sum, uv), blur);
}
