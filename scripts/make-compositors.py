#!/usr/bin/env python3
"""Writes the race views' post-processing into resources/scripts/compositors/:
the compositor scripts, their materials and their GLSL 1.20 shaders (the
legacy GL render system runs GLSL 1.20; there is no Cg).

  RadialBlur      always on: streaks towards the centre that grow with speed
                  (the view sets "sampleStrength" on "Radial_Blur" materials)
  MotionBlur      while boosting: each frame blends over the last ones
                  (the view sets "blur" on "Combine" materials)
  Fallen          a fall or death: the frozen picture drained to a dim red
  Gaussian Blur   the finish: a separable 15-tap blur, logic "GaussianBlur"
  Bloom           a bright-pass bloom on a 256-texel texture, logic "HDR"

The two filter logics fill "sampleOffsets" and "sampleWeights" (15 vec4
each) of the passes with identifier 700 (vertical) and 701 (horizontal).
Deterministic; the output is committed. Run from anywhere:
python3 scripts/make-compositors.py
"""
import os

# The engine names the files of a resource folder's subfolders by their path.
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "scripts", "compositors")

QUAD_VERTEX = """\
#version 120
// The compositors' full-screen quad.
varying vec2 uv;

void main()
{
    gl_Position = ftransform();
    uv = gl_MultiTexCoord0.xy;
}
"""

SHADERS = {
    "PostQuad.vert": QUAD_VERTEX,
    "PostCopy.frag": """\
#version 120
uniform sampler2D source;
varying vec2 uv;

void main()
{
    gl_FragColor = texture2D(source, uv);
}
""",
    "RadialBlur.frag": """\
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
""",
    "MotionBlurCombine.frag": """\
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
""",
    "Fallen.frag": """\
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
""",
    "GaussianFilter.frag": """\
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
""",
    "BloomBright.frag": """\
#version 120
// What glows: only the part of a colour above the threshold.
uniform sampler2D scene;
varying vec2 uv;

void main()
{
    vec3 colour = texture2D(scene, uv).rgb;
    gl_FragColor = vec4(max(colour - vec3(0.6), vec3(0.0)) * 2.5, 1.0);
}
""",
    "BloomAdd.frag": """\
#version 120
uniform sampler2D scene;
uniform sampler2D bloom;
varying vec2 uv;

void main()
{
    gl_FragColor = vec4(texture2D(scene, uv).rgb + texture2D(bloom, uv).rgb, 1.0);
}
""",
}


def fragment_program(name, source, samplers, extra=""):
    params = "".join("        param_named %s int %d\n" % (s, i) for i, s in enumerate(samplers))
    return """\
fragment_program Korvane/%s glsl
{
    source compositors/%s
    default_params
    {
%s%s    }
}
""" % (name, source, params, extra)


def quad_material(name, program, units):
    textures = "".join("""\
            texture_unit
            {
                tex_address_mode clamp
                filtering %s
            }
""" % filtering for filtering in units)
    return """\
material %s
{
    technique
    {
        pass
        {
            cull_hardware none
            depth_check off
            depth_write off
            lighting off
            vertex_program_ref Korvane/PostQuadVertex
            {
            }
            fragment_program_ref Korvane/%s
            {
            }
%s        }
    }
}
""" % (name, program, textures)


def materials():
    parts = ["""\
// Materials of the race views' post-processing (see the compositors).
vertex_program Korvane/PostQuadVertex glsl
{
    source compositors/PostQuad.vert
}
"""]
    parts.append(fragment_program("PostCopyFragment", "PostCopy.frag", ["source"]))
    parts.append(fragment_program("RadialBlurFragment", "RadialBlur.frag", ["scene"],
                                  "        param_named sampleStrength float 0.1\n"))
    parts.append(fragment_program("MotionBlurCombineFragment", "MotionBlurCombine.frag", ["scene", "sum"],
                                  "        param_named blur float 0.1\n"))
    parts.append(fragment_program("FallenFragment", "Fallen.frag", ["scene"]))
    parts.append(fragment_program("GaussianFilterFragment", "GaussianFilter.frag", ["source"]))
    parts.append(fragment_program("BloomBrightFragment", "BloomBright.frag", ["scene"]))
    parts.append(fragment_program("BloomAddFragment", "BloomAdd.frag", ["scene", "bloom"]))
    parts.append(quad_material("Korvane/PostCopy", "PostCopyFragment", ["none"]))
    parts.append(quad_material("Korvane/Radial_Blur", "RadialBlurFragment", ["bilinear"]))
    parts.append(quad_material("Korvane/MotionBlur_Combine", "MotionBlurCombineFragment", ["none", "none"]))
    parts.append(quad_material("Korvane/Fallen", "FallenFragment", ["none"]))
    parts.append(quad_material("Korvane/GaussianFilterV", "GaussianFilterFragment", ["bilinear"]))
    parts.append(quad_material("Korvane/GaussianFilterH", "GaussianFilterFragment", ["bilinear"]))
    parts.append(quad_material("Korvane/BloomBright", "BloomBrightFragment", ["bilinear"]))
    parts.append(quad_material("Korvane/BloomFilterV", "GaussianFilterFragment", ["bilinear"]))
    parts.append(quad_material("Korvane/BloomFilterH", "GaussianFilterFragment", ["bilinear"]))
    parts.append(quad_material("Korvane/BloomAdd", "BloomAddFragment", ["none", "bilinear"]))
    return "\n".join(parts)


def quad(material, inputs, identifier=None):
    lines = ["            material %s" % material]
    lines += ["            input %d %s" % (i, name) for i, name in enumerate(inputs)]
    if identifier is not None:
        lines.append("            identifier %d" % identifier)
    return "        {\n            input none\n            pass render_quad\n            {\n%s\n            }\n        }\n" % (
        "\n".join("    " + line for line in lines))


def target(name, body):
    return "        target %s\n%s" % (name, body)


def output(body):
    return "        target_output\n%s" % body


def compositor(name, textures, targets, logic=None):
    head = "        compositor_logic %s\n" % logic if logic else ""
    textures_text = "".join("        texture %s\n" % t for t in textures)
    return 'compositor "%s"\n{\n    technique\n    {\n%s%s%s    }\n}\n' % (
        name, head, textures_text, "".join(targets))


SCENE = "        {\n            input previous\n        }\n"


def compositors():
    full = "target_width target_height PF_A8R8G8B8"
    half = "target_width_scaled 0.5 target_height_scaled 0.5 PF_A8R8G8B8"
    return "\n".join([
        "// Post-processing of the race views. Materials: PostEffects.material.\n",
        compositor("RadialBlur", ["scene " + full],
                   [target("scene", SCENE), output(quad("Korvane/Radial_Blur", ["scene"]))]),
        # "sum" keeps the blend of the past frames from one frame to the next.
        compositor("MotionBlur", ["scene " + full, "sum " + full, "blend " + full],
                   [target("scene", SCENE),
                    target("blend", quad("Korvane/MotionBlur_Combine", ["scene", "sum"])),
                    target("sum", quad("Korvane/PostCopy", ["blend"])),
                    output(quad("Korvane/PostCopy", ["sum"]))]),
        compositor("Fallen", ["scene " + full],
                   [target("scene", SCENE), output(quad("Korvane/Fallen", ["scene"]))]),
        # Filtered at half size: the finish blur is soft anyway, and cheap so.
        compositor("Gaussian Blur", ["scene " + full, "blurV " + half, "blurH " + half],
                   [target("scene", SCENE),
                    target("blurV", quad("Korvane/GaussianFilterV", ["scene"], 700)),
                    target("blurH", quad("Korvane/GaussianFilterH", ["blurV"], 701)),
                    output(quad("Korvane/PostCopy", ["blurH"]))],
                   logic="GaussianBlur"),
        compositor("Bloom", ["scene " + full, "rt_bloom0 256 256 PF_A8R8G8B8", "rt_bloom1 256 256 PF_A8R8G8B8"],
                   [target("scene", SCENE),
                    target("rt_bloom0", quad("Korvane/BloomBright", ["scene"])),
                    target("rt_bloom1", quad("Korvane/BloomFilterV", ["rt_bloom0"], 700)),
                    target("rt_bloom0", quad("Korvane/BloomFilterH", ["rt_bloom1"], 701)),
                    output(quad("Korvane/BloomAdd", ["scene", "rt_bloom0"]))],
                   logic="HDR"),
    ])


def main():
    os.makedirs(OUT, exist_ok=True)
    files = dict(SHADERS)
    files["PostEffects.material"] = materials()
    files["PostEffects.compositor"] = compositors()
    for name, text in sorted(files.items()):
        with open(os.path.join(OUT, name), "w") as f:
            f.write(text)
        print(name)


if __name__ == "__main__":
    main()
