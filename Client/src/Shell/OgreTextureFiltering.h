#pragma once

#include <string>

// The engine's default texture filtering from the "AnisotropicFiltering"
// setting: "None" gives trilinear filtering, a level ("2" to "16")
// anisotropic filtering of that level. A value that is neither is logged
// and counts as "None".
void applyTextureFiltering(const std::string& anisotropy);
