#pragma once

// Visibility bits of the race scene: scene objects carry bit 0 (value 1),
// which every player view shows; the view of local player n (1 to 4) shows
// bit n as well; bit 5 (value 32) is in no player view.

// The bit of local player n's view: 1 << n.
unsigned playerVisibilityMask(unsigned n);
// The bits of every local player's view but n's (bits 1 to 4).
unsigned otherPlayersVisibilityMask(unsigned n);
