#version 120
// The compositors' full-screen quad.
varying vec2 uv;

void main()
{
    gl_Position = ftransform();
    uv = gl_MultiTexCoord0.xy;
}
