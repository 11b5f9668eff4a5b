// The game clock and the weather.
#pragma once

#include <cstdint>
#include <ctime>

#include "world/structs.h"

struct weather_data {
    int32_t pressure = 0; // millibars, 960 to 1040
    int32_t change = 0;   // pressure trend, -12 to 12
    int32_t sky = 0;      // SKY_*
    int32_t sunlight = 0; // SUN_*
};

constexpr int SKY_CLOUDLESS = 0, SKY_CLOUDY = 1, SKY_RAINING = 2, SKY_LIGHTNING = 3;
constexpr int SUN_DARK = 0, SUN_RISE = 1, SUN_LIGHT = 2, SUN_SET = 3;
// The game calendar starts this many seconds after 1 January 1970.
constexpr time_t BEGINNING_OF_TIME = 650336715;

extern weather_data weather_info;
extern time_info_data time_info;

// The real clock reset_time reads; tests set a fixed one.
extern time_t (*weather_clock)();
void reset_time();
// reset_time as if the real clock read `now`.
void reset_time_at(time_t now);
void weather_and_time(int mode);
void another_hour(int mode);
void weather_change();
int weather_sunlight();
