#include "combat/guild.h"

const int BaseStats[NUM_PC_RACES][NUM_BASE_STATS] = {
    // INT WIS DEX STR CON
    {10, 10, 10, 10, 10}, // no race
    {10, 10, 10, 10, 10}, // Human
    {8, 10, 10, 12, 10},  // Cyborg
    {10, 12, 10, 10, 8},  // Beleigh
    {12, 10, 10, 8, 10},  // Darvak
    {8, 10, 10, 10, 12},  // Aldurian
};
