"""Generators of the client's GUI resources (see scripts/make-gui-resources.py)."""
