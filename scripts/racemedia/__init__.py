"""Generators of the race scene's media: meshes, textures and the scripts
(materials, particles, shaders) that use them. Run scripts/make-race-media.py."""
