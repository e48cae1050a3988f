#version 120
// Passes the picture's coordinates on; the fragment draws the snow.
varying vec2 uv;

void main()
{
    uv = gl_MultiTexCoord0.xy;
    gl_Position = ftransform();
}
