#version 120
uniform sampler2D scene;
uniform sampler2D bloom;
varying vec2 uv;

void main()
{
    gl_FragColor = vec4(texture2D(scene, uv).rgb + texture2D(bloom, uv).rgb, 1.0);
}
