/*
 * Converts between slot numbers and places on the track, and reassigns the lights' slots as the
 * ship moves.
 */
#include "LightSlots.h"

#include <algorithm>

namespace LightSlots
{
Place placeOf(unsigned slot)
{
    return {(slot - 1) / 2, slot % 2 == 1 ? 0.25f : 0.75f};
}

unsigned slotAt(unsigned chunk, float t)
{
    return 2 * chunk + (t < 0.5f ? 1 : 2);
}

unsigned firstSlot(unsigned oldestChunk)
{
    return 2 * oldestChunk + 1;
}

unsigned lastSlot(unsigned newestChunk)
{
    return 2 * newestChunk + 2;
}

std::vector<size_t> follow(std::vector<unsigned>& slots, unsigned current, unsigned oldest, unsigned newest)
{
    std::vector<size_t> moved;
    if (slots.empty())
        return moved;
    unsigned front = *std::max_element(slots.begin(), slots.end());
    unsigned rear = *std::min_element(slots.begin(), slots.end());
    // Near the start, an unsigned current - 2 would wrap to a huge number and every light would
    // count as left behind.
    const unsigned low = current > 2 ? current - 2 : 0;
    const unsigned high = current + 2;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const unsigned before = slots[i];
        // front grows with each move, so moved lights get different slots: with slots 1 to 5,
        // current 5 and newest 10, slot 1 becomes 6 and slot 2 becomes 7.
        if (slots[i] < low && front < newest)
            slots[i] = ++front;
        if (slots[i] > high && oldest < rear)
            slots[i] = --rear;
        if (slots[i] != before)
            moved.push_back(i);
    }
    return moved;
}
}  // namespace LightSlots
