#pragma once

class GaussianBlurLogic;
class HDRLogic;

// The compositor logics of the screen blur ("GaussianBlur") and the bloom
// ("HDR"). The engine keeps a logic for the rest of the program, so they
// are registered once, by the first caller, and never freed: an instance
// destroyed at shut-down still reports to its logic.
struct FilterLogics
{
    GaussianBlurLogic* blur;
    HDRLogic* bloom;
};
FilterLogics registerFilterLogics();
