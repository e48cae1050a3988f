#version 120
// Streaks pointing at the centre of the view: a few samples on the way to
// the centre, mixed in more strongly towards the edges and at speed.
uniform sampler2D scene;
uniform float sampleStrength;
varying vec2 uv;

void main()
{
    vec4 colour = texture2D(scene, uv);
    vec2 toCentre = vec2(0.5) - uv;
    float amount = clamp(length(toCentre) * sampleStrength, 0.0, 1.0);
    if (sampleStrength < 0.2)
    {
        gl_FragColor = colour;
        return;
    }
    vec2 step = toCentre * (0.03 * amount);
    vec4 streak = colour;
    streak += texture2D(scene, uv + step);
    streak += texture2D(scene, uv + step * 2.0);
    streak += texture2D(scene, uv + step * 3.0);
    streak += texture2D(scene, uv + step * 4.0);
    gl_FragColor = mix(colour, streak * 0.2, amount);
}
