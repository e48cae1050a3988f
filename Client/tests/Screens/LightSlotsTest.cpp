/*
 * Checks the arithmetic that spreads lights along the track and the rule that moves them with the
 * ship. Slots number the places for lights, two to a chunk. LightSlots::follow() takes the slot of
 * each light, moves those too far from the ship to the other end of the row, and reports which
 * ones moved.
 */
#include <gtest/gtest.h>

#include "Screens/LightSlots.h"

// Slots count from 1 and chunks from 0. Slot 7 is therefore the first of chunk 3, and chunk 4
// holds 2 x 4 + 1 = 9 and 10.
TEST(LightSlots, EveryChunkHoldsTwoSlotsAtAQuarterAndThreeQuarters)
{
    struct Case
    {
        unsigned slot, chunk;
        float t;
    };
    for (const Case& c : {Case{1, 0, 0.25f}, Case{2, 0, 0.75f}, Case{7, 3, 0.25f}, Case{8, 3, 0.75f}})
    {
        EXPECT_EQ(LightSlots::placeOf(c.slot).chunk, c.chunk) << c.slot;
        EXPECT_FLOAT_EQ(LightSlots::placeOf(c.slot).t, c.t) << c.slot;
        EXPECT_EQ(LightSlots::slotAt(c.chunk, c.t), c.slot);
    }
    // The chunk is split at t = 0.5, and the middle itself belongs to the second slot.
    EXPECT_EQ(LightSlots::slotAt(3, 0.49f), 7u);
    EXPECT_EQ(LightSlots::slotAt(3, 0.5f), 8u);
    EXPECT_EQ(LightSlots::firstSlot(4), 9u);
    EXPECT_EQ(LightSlots::lastSlot(4), 10u);
}

// Position i in the list is light i and its value is the slot it stands in, so moved holds list
// positions, not slots.
TEST(LightSlots, KeepAWindowAroundTheShipWithinTheTrack)
{
    struct Case
    {
        const char* what;
        std::vector<unsigned> slots;
        unsigned current, oldest, newest;
        std::vector<unsigned> after;
        std::vector<size_t> moved;
    };
    // Moved lights continue the row at its far end. In the first row, slots 1, 2 and 3 become 6, 7
    // and 8, following on from 5. With the newest at 6 only one light finds a place and the others
    // stay. Going backwards, 10 to 14 become 9 down to 5, and an oldest of 9 lets just one light
    // through.
    const Case cases[] = {
        {"ship ahead: the rear lights jump in front", {1, 2, 3, 4, 5}, 6, 1, 100, {6, 7, 8, 4, 5}, {0, 1, 2}},
        {"ship inside the window: nothing moves", {1, 2, 3, 4, 5}, 3, 1, 100, {1, 2, 3, 4, 5}, {}},
        {"at the newest chunk the lights stop", {1, 2, 3, 4, 5}, 6, 1, 6, {6, 2, 3, 4, 5}, {0}},
        {"ship behind: the front lights jump behind", {10, 11, 12, 13, 14}, 6, 1, 100, {9, 8, 7, 6, 5},
         {0, 1, 2, 3, 4}},
        {"never behind the oldest chunk", {10, 11, 12, 13, 14}, 6, 9, 100, {9, 11, 12, 13, 14}, {0}},
        {"near the start the window begins at 0", {1, 2, 3, 4, 5}, 1, 1, 100, {1, 2, 3, 4, 5}, {}},
    };
    for (const Case& c : cases)
    {
        // follow() rewrites the list it is given, so it works on a copy of the row.
        std::vector<unsigned> slots = c.slots;
        const std::vector<size_t> moved = LightSlots::follow(slots, c.current, c.oldest, c.newest);
        EXPECT_EQ(slots, c.after) << c.what;
        EXPECT_EQ(moved, c.moved) << c.what;
    }
}
