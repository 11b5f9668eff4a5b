// In-band colour codes: "&x" letters and "\cNN" numbers.
#pragma once

#include <string>

extern const char *const COLOURLIST[30];
// Index of the colour entry for the character after "&", or -1.
int is_colour(char c);
bool isnum(char c);
// Colour level of a character: C1 plus twice C2 (0 off .. 3 complete).
struct char_data;
int colour_level(const char_data *ch);
