#!/usr/bin/env python3
"""Makes the race scene's media in resources/: the meshes (engine XML
converted with Debian's OgreXMLConverter from ogre-1.12-tools), the
textures (PNG), and the material, particle and shader scripts, all in
resources/scripts/ (one resource group: a material finds its textures
and shaders only in its own group).

Everything is drawn here from first principles; nothing is taken from
another game. Deterministic: the same run gives the same files.

Run from anywhere: python3 scripts/make-race-media.py [--only meshes|textures|scripts]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from racemedia import meshes, scripts, textures  # noqa: E402

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")


def make_meshes():
    converter = shutil.which("OgreXMLConverter")
    if converter is None:
        sys.exit("OgreXMLConverter is missing: install ogre-1.12-tools")
    out_dir = os.path.join(RESOURCES, "models")
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for name, build in meshes.MESHES.items():
            builder = build()
            xml = os.path.join(work, name + ".mesh.xml")
            builder.write_xml(xml)
            target = os.path.join(out_dir, name + ".mesh")
            subprocess.run([converter, "-q", "-log", os.path.join(work, "converter.log"), xml, target],
                           check=True, stdout=subprocess.DEVNULL)
            print("%-24s %5d triangles" % (name + ".mesh", builder.triangle_count()))


def make_textures():
    out_dir = os.path.join(RESOURCES, "scripts", "textures")
    os.makedirs(out_dir, exist_ok=True)
    single = {
        "track_diffuse.png": textures.track_diffuse,
        "track_glow.png": textures.track_glow,
        "limits_grid.png": textures.limits_grid,
        "flare.png": textures.flare,
        "tvstatic.png": textures.tv_static,
    }
    for name, paint in single.items():
        paint().save(os.path.join(out_dir, name))
        print(name)
    for face, image in textures.sky_faces().items():
        image.save(os.path.join(out_dir, "sky_%s.png" % face))
        print("sky_%s.png" % face)


def make_scripts():
    for path, text in scripts.FILES.items():
        target = os.path.join(RESOURCES, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w") as f:
            f.write(text)
        print(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--only", choices=("meshes", "textures", "scripts"))
    args = parser.parse_args()
    steps = {"meshes": make_meshes, "textures": make_textures, "scripts": make_scripts}
    for name, step in steps.items():
        if args.only in (None, name):
            step()


if __name__ == "__main__":
    main()
