#version 120
// One direction of a separable 15-tap Gaussian filter: the offsets and
// weights come from the compositor's logic.
uniform sampler2D source;
uniform vec4 sampleOffsets[15];
uniform vec4 sampleWeights[15];
varying vec2 uv;

void main()
{
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 15; ++i)
        sum += texture2D(source, uv + sampleOffsets[i].xy) * sampleWeights[i];
    gl_FragColor = vec4(sum.rgb, 1.0);
}
