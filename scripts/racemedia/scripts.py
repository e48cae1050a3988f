"""The engine scripts of the race scene: materials, the explosion's
particle template and the GLSL 1.20 shaders of the dead player's picture.
Materials use the fixed-function pipeline wherever it does the job, and
leave texture filtering to the player's setting (the engine's default).

Everything a material uses lies in its own resource group ("Scripts",
resources/scripts, indexed recursively): the engine looks a material's
textures and shader sources up in the material's group only, by their path
below the group's folder."""

SHIP_MATERIALS = """\
// The racer: flat-shaded panels lit by the track lights; engines glow.
material Korvane/ShipBody
{
    technique
    {
        pass
        {
            ambient 0.75 0.77 0.8
            diffuse 0.8 0.82 0.86
            specular 0.6 0.6 0.6 40
        }
    }
}

material Korvane/ShipAccent
{
    technique
    {
        pass
        {
            ambient 0.8 0.22 0.08
            diffuse 0.85 0.25 0.08
            specular 0.5 0.4 0.3 30
            emissive 0.12 0.03 0.0
        }
    }
}

material Korvane/ShipCanopy
{
    technique
    {
        pass
        {
            ambient 0.05 0.1 0.2
            diffuse 0.1 0.2 0.35
            specular 1.0 1.0 1.0 90
            emissive 0.02 0.08 0.15
        }
    }
}

material Korvane/ShipEngine
{
    technique
    {
        pass
        {
            lighting off
            diffuse 0.35 0.9 1.0
        }
    }
}
"""

PICKUP_MATERIALS = """\
// Bonuses glow in their category's colour inside a faint additive shell.
material Korvane/BonusSpeed
{
    technique
    {
        pass
        {
            ambient 1.0 0.6 0.1
            diffuse 1.0 0.6 0.1
            emissive 0.8 0.4 0.05
        }
    }
}

material Korvane/BonusDefense
{
    technique
    {
        pass
        {
            ambient 0.2 1.0 0.45
            diffuse 0.2 1.0 0.45
            emissive 0.1 0.6 0.25
        }
    }
}

material Korvane/BonusTrack
{
    technique
    {
        pass
        {
            ambient 0.7 0.35 1.0
            diffuse 0.7 0.35 1.0
            emissive 0.45 0.2 0.7
        }
    }
}

material Korvane/BonusShell
{
    technique
    {
        pass
        {
            lighting off
            scene_blend add
            depth_write off
            diffuse 0.12 0.22 0.3
        }
    }
}

// Mines: dark metal with red lights on the spikes' tips.
material Korvane/MineCore
{
    technique
    {
        pass
        {
            ambient 0.15 0.15 0.17
            diffuse 0.25 0.25 0.28
            specular 0.7 0.7 0.7 60
        }
    }
}

material Korvane/MineSpike
{
    technique
    {
        pass
        {
            ambient 0.3 0.3 0.32
            diffuse 0.4 0.4 0.42
            specular 0.5 0.5 0.5 30
        }
    }
}

material Korvane/MineLight
{
    technique
    {
        pass
        {
            lighting off
            diffuse 1.0 0.1 0.05
        }
    }
}

// Rocks: the stone colour is in each face's vertex colour.
material Korvane/Asteroid
{
    technique
    {
        pass
        {
            ambient vertexcolour
            diffuse vertexcolour
            specular 0.05 0.05 0.05 5
        }
    }
}
"""

TRACK_MATERIALS = """\
// The road: the atlas lit by the scene (never quite black where the track
// lights do not reach), with its glowing lines added in the same pass.
material TrackMaterial
{
    technique
    {
        pass
        {
            ambient 0.8 0.8 0.85
            diffuse 1.0 1.0 1.0
            specular 0.25 0.25 0.3 20
            emissive 0.15 0.15 0.16

            texture_unit
            {
                texture textures/track_diffuse.png
                tex_address_mode clamp
            }
            texture_unit
            {
                texture textures/track_glow.png
                tex_address_mode clamp
                colour_op add
            }
        }
    }
}

// The tube of the track's limits: a faint grid, added, that writes no
// depth so nothing behind it is hidden. Only its inner side is drawn (the
// tube's faces look outwards): from inside, the tunnel around the ship;
// from outside, its far wall through the open near one.
material TrackLimitsMaterial
{
    technique
    {
        pass
        {
            lighting off
            scene_blend add
            depth_write off
            cull_hardware anticlockwise
            cull_software front

            texture_unit
            {
                texture textures/limits_grid.png
                scroll_anim 0.05 0.0
            }
        }
    }
}
"""

SCENE_MATERIALS = """\
// A player's name tag: the texture is the GUI's drawing of the name, set
// per player on a copy of this material.
material HUDPlayerName
{
    technique
    {
        pass
        {
            lighting off
            scene_blend alpha_blend
            depth_write off

            texture_unit
            {
                tex_address_mode clamp
                filtering bilinear
            }
        }
    }
}

// Debug shapes: plain vertex colours, blended so filled shapes show
// what lies behind them.
material debug_draw
{
    technique
    {
        pass
        {
            lighting off
            scene_blend alpha_blend
            depth_write off
            diffuse vertexcolour
            ambient vertexcolour
        }
    }
}

// Particles of the explosion: soft spots, added.
material Korvane/ExplosionFlare
{
    technique
    {
        pass
        {
            lighting off
            scene_blend add
            depth_write off
            diffuse vertexcolour

            texture_unit
            {
                texture textures/flare.png
                tex_address_mode clamp
            }
        }
    }
}

// The static sky: six pictures, the faces of one cube map (the engine's sky
// box draws a cube map only; six frames of 2-D textures would put frame 0
// on every face). The engine finds them by their suffixes: textures/sky_fr,
// _bk, _lf, _rt, _up and _dn.png. The generated sky is a clone of this.
// A face spans a quarter turn, which every view shows on at least about
// as many pixels as the face has: no smaller levels, which would only make
// the renderer choose a level for every pixel of the sky.
material SkyBox
{
    technique
    {
        pass
        {
            lighting off
            depth_write off

            texture_unit
            {
                texture textures/sky.png cubic 0
                tex_address_mode clamp
            }
        }
    }
}
"""

TV_STATIC_MATERIAL = """\
// What a dead player's camera looks at: snow on a dead screen. The shader
// draws fresh snow every frame; the picture is the fallback.
vertex_program Korvane/TVStaticVertex glsl
{
    source shaders/TVStatic.vert
}

fragment_program Korvane/TVStaticFragment glsl
{
    source shaders/TVStatic.frag
    default_params
    {
        param_named_auto time time_0_x 1000
    }
}

material TVStatic
{
    technique
    {
        pass
        {
            lighting off
            vertex_program_ref Korvane/TVStaticVertex
            {
            }
            fragment_program_ref Korvane/TVStaticFragment
            {
            }
        }
    }
    technique
    {
        pass
        {
            lighting off
            texture_unit
            {
                texture textures/tvstatic.png
                scroll_anim 7.3 5.1
            }
        }
    }
}
"""

TV_STATIC_VERTEX = """\
#version 120
// Passes the picture's coordinates on; the fragment draws the snow.
varying vec2 uv;

void main()
{
    uv = gl_MultiTexCoord0.xy;
    gl_Position = ftransform();
}
"""

TV_STATIC_FRAGMENT = """\
#version 120
// Grey snow that changes every frame, with darker scan lines and a band
// that rolls slowly down the picture.
uniform float time;
varying vec2 uv;

float hash(vec2 p)
{
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}

void main()
{
    vec2 cell = floor(uv * vec2(240.0, 140.0));
    float snow = hash(cell + floor(time * 30.0) * vec2(17.0, 31.0));
    float scan = 0.8 + 0.2 * step(0.5, fract(uv.y * 70.0));
    float band = 1.0 - 0.25 * smoothstep(0.0, 0.08, abs(fract(uv.y - time * 0.15) - 0.5));
    gl_FragColor = vec4(vec3(snow * scan * (1.25 - band)), 1.0);
}
"""

EXPLOSION_PARTICLE = """\
// A ship lost off the track: a fireball that swells and cools, and slow
// embers drifting out of it. The race shows it for 7 seconds, started
// 1.7 seconds in.
particle_system Explosion
{
    material Korvane/ExplosionFlare
    particle_width 6
    particle_height 6
    quota 400
    cull_each false
    billboard_type point

    emitter Point
    {
        angle 180
        emission_rate 80
        time_to_live_min 1.5
        time_to_live_max 2.5
        velocity_min 4
        velocity_max 12
        duration 4
        colour 1.0 0.8 0.4 1.0
    }

    emitter Point
    {
        angle 180
        emission_rate 25
        time_to_live_min 3
        time_to_live_max 5
        velocity_min 10
        velocity_max 25
        duration 5
        colour 1.0 0.5 0.1 1.0
    }

    affector ColourInterpolator
    {
        time0 0
        colour0 1.0 0.9 0.6 1.0
        time1 0.3
        colour1 1.0 0.45 0.1 1.0
        time2 0.7
        colour2 0.45 0.1 0.05 1.0
        time3 1
        colour3 0 0 0 1.0
    }

    affector Scaler
    {
        rate 5
    }

    affector LinearForce
    {
        force_vector 0 1.5 0
        force_application add
    }
}
"""

FILES = {
    "scripts/materials/Ship.material": SHIP_MATERIALS,
    "scripts/materials/Pickups.material": PICKUP_MATERIALS,
    "scripts/materials/Track.material": TRACK_MATERIALS,
    "scripts/materials/Scene.material": SCENE_MATERIALS,
    "scripts/materials/TVStatic.material": TV_STATIC_MATERIAL,
    "scripts/shaders/TVStatic.vert": TV_STATIC_VERTEX,
    "scripts/shaders/TVStatic.frag": TV_STATIC_FRAGMENT,
    "scripts/particles/Explosion.particle": EXPLOSION_PARTICLE,
}
