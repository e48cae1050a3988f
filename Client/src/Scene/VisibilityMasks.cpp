/*
 * Builds view masks by shifting bits; for n = 2 the others' mask is 2 + 8 + 16 = 26.
 */
#include "VisibilityMasks.h"

unsigned playerVisibilityMask(unsigned n)
{
    return 1u << n;
}

unsigned otherPlayersVisibilityMask(unsigned n)
{
    unsigned mask = 0;
    for (unsigned k = 1; k <= 4; ++k)
    {
        if (k != n)
            mask |= 1u << k;
    }
    return mask;
}
