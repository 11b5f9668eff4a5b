/*
 * Keeps the game clock in time_info and the weather in weather_info. reset_time gives both their
 * starting state from the real clock; after that each call of weather_and_time moves the clock one
 * game hour. With a nonzero mode it also updates the sunlight, lets the pressure drift and moves
 * the sky at most one step between cloudless, cloudy, raining and lightning. The clock moves
 * first, so weather_change sees the month after a rollover.
 */
#include "world/weather.h"

#include "core/comm.h"
#include "core/utils.h"

weather_data weather_info;

int weather_sunlight() { return weather_info.sunlight; }

void reset_time_at(time_t now) {
    time_info = mud_time_passed(now, BEGINNING_OF_TIME);

    int h = time_info.hours;
    // another_hour changes the sunlight only at hours 5, 6, 21 and 22, so a start at another hour
    // needs its value worked out here: 13 gives SUN_LIGHT, 23 gives SUN_DARK.
    weather_info.sunlight = h == 5 ? SUN_RISE : (h >= 6 && h <= 20) ? SUN_LIGHT : h == 21 ? SUN_SET
                                                                                         : SUN_DARK;
    log(sformat("   Current Gametime: %dH %dD %dM %dY.", time_info.hours, time_info.day,
                time_info.month, time_info.year));

    // Summer months run drier.
    if (time_info.month >= 7 && time_info.month <= 12)
        weather_info.pressure = 960 + dice(1, 50);
    else
        weather_info.pressure = 960 + dice(1, 80);
    weather_info.change = 0;

    // These cut-offs give only the starting sky: 990 is rain, 1015 clouds. Later changes use the
    // thresholds in weather_change, which depend on the current sky.
    int p = weather_info.pressure;
    weather_info.sky = p <= 980 ? SKY_LIGHTNING : p <= 1000 ? SKY_RAINING : p <= 1020 ? SKY_CLOUDY
                                                                                      : SKY_CLOUDLESS;
}

time_t (*weather_clock)() = [] { return time(nullptr); };

void reset_time() { reset_time_at(weather_clock()); }

void another_hour(int mode) {
    time_info.hours = sbyte(time_info.hours + 1);

    // Mode 0 moves the clock but leaves the sunlight as it was. Hour 24 reaches this switch before
    // it is wrapped and matches no case.
    if (mode) {
        switch (time_info.hours) {
        case 5:
            weather_info.sunlight = SUN_RISE;
            send_to_outdoor("The sun rises in the east.\n\r");
            break;
        case 6:
            weather_info.sunlight = SUN_LIGHT;
            send_to_outdoor("The day has begun.\n\r");
            break;
        case 21:
            weather_info.sunlight = SUN_SET;
            send_to_outdoor("The sun slowly disappears in the west.\n\r");
            break;
        case 22:
            weather_info.sunlight = SUN_DARK;
            send_to_outdoor("The night has begun.\n\r");
            break;
        default: break;
        }
    }
    // Days run 0 to 34 and months 0 to 16, so hour 23 of day 34 in month 16 rolls over to hour 0,
    // day 0, month 0 of the next year.
    if (time_info.hours > 23) {
        time_info.hours = sbyte(time_info.hours - 24);
        time_info.day = sbyte(time_info.day + 1);
        if (time_info.day > 34) {
            time_info.day = 0;
            time_info.month = sbyte(time_info.month + 1);
            if (time_info.month > 16) {
                time_info.month = 0;
                time_info.year = sh_int(time_info.year + 1);
            }
        }
    }
}

void weather_change() {
    int target = time_info.month >= 9 ? 986 : 1016;
    int d = weather_info.pressure < target ? 2 : -2;

    int a = dice(1, 4);
    int b = dice(2, 6);
    int c = dice(2, 6);
    // b and c average out, so d * a is the pull towards the target. With d 2, a 3, b 7 and c 9 the
    // trend rises by 4, and it carries over to the next hour.
    weather_info.change += b + d * a - c;
    weather_info.change = MIN(weather_info.change, 12);
    weather_info.change = MAX(weather_info.change, -12);

    weather_info.pressure += weather_info.change;
    weather_info.pressure = MIN(weather_info.pressure, 1040);
    weather_info.pressure = MAX(weather_info.pressure, 960);

    // Clouds come below 1010 but go only above 1030, so a pressure near 1020 keeps either sky and
    // the messages do not flicker.
    enum { NONE, CLOUDS_COME, RAIN_STARTS, CLOUDS_GO, LIGHTNING_STARTS, RAIN_STOPS,
           LIGHTNING_STOPS } event = NONE;
    int p = weather_info.pressure;
    switch (weather_info.sky) {
    case SKY_CLOUDLESS:
        if (p < 990)
            event = CLOUDS_COME;
        else if (p < 1010 && dice(1, 4) == 1)
            event = CLOUDS_COME;
        break;
    case SKY_CLOUDY:
        if (p < 970)
            event = RAIN_STARTS;
        else if (p < 990) {
            if (dice(1, 4) == 1)
                event = RAIN_STARTS;
        } else if (p > 1030 && dice(1, 4) == 1)
            event = CLOUDS_GO;
        break;
    case SKY_RAINING:
        if (p < 970) {
            if (dice(1, 4) == 1)
                event = LIGHTNING_STARTS;
        } else if (p > 1030)
            event = RAIN_STOPS;
        else if (p > 1010 && dice(1, 4) == 1)
            event = RAIN_STOPS;
        break;
    case SKY_LIGHTNING:
        if (p > 1010)
            event = LIGHTNING_STOPS;
        else if (p > 990 && dice(1, 4) == 1)
            event = LIGHTNING_STOPS;
        break;
    // An unknown sky becomes cloudless without a message.
    default: weather_info.sky = SKY_CLOUDLESS; break;
    }

    switch (event) {
    case CLOUDS_COME:
        send_to_outdoor("The sky starts to get cloudy.\n\r");
        weather_info.sky = SKY_CLOUDY;
        break;
    case RAIN_STARTS:
        send_to_outdoor("It starts to rain.\n\r");
        weather_info.sky = SKY_RAINING;
        break;
    case CLOUDS_GO:
        send_to_outdoor("The clouds disappear.\n\r");
        weather_info.sky = SKY_CLOUDLESS;
        break;
    case LIGHTNING_STARTS:
        send_to_outdoor("Lightning starts to show in the sky.\n\r");
        weather_info.sky = SKY_LIGHTNING;
        break;
    case RAIN_STOPS:
        send_to_outdoor("The rain stops.\n\r");
        weather_info.sky = SKY_CLOUDY;
        break;
    case LIGHTNING_STOPS:
        send_to_outdoor("The lightning stops.\n\r");
        weather_info.sky = SKY_RAINING;
        break;
    case NONE: break;
    }
}

void weather_and_time(int mode) {
    another_hour(mode);
    if (mode)
        weather_change();
}
