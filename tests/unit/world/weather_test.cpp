// The game clock and the weather.
#include <gtest/gtest.h>

#include "core/utils.h"
#include "world/weather.h"

TEST(ResetTime, SunlightFollowsTheHour) {
    const int hours[][2] = {{4, SUN_DARK},   {5, SUN_RISE}, {6, SUN_LIGHT}, {20, SUN_LIGHT},
                            {21, SUN_SET},  {22, SUN_DARK}, {23, SUN_DARK}, {0, SUN_DARK}};
    testing::internal::CaptureStderr();
    for (const auto &h : hours) {
        // A game hour lasts 75 seconds, and adding 74 picks its last second. For hour 5 the offset
        // is 449, and 449 / 75 rounds down to 5, so a conversion that rounded to the nearest hour
        // would fail here.
        reset_time_at(BEGINNING_OF_TIME + h[0] * 75 + 74);
        EXPECT_EQ(time_info.hours, h[0]);
        EXPECT_EQ(weather_info.sunlight, h[1]) << h[0];
        EXPECT_EQ(weather_info.change, 0);
        // No seed is set in this test, so the rolled pressure can be checked by its range but not
        // by an exact value.
        EXPECT_GE(weather_info.pressure, 961);
        EXPECT_LE(weather_info.pressure, 1040);
    }
    testing::internal::GetCapturedStderr();
}

TEST(ResetTime, SkyFromPressureAndTheLogLine) {
    set_random_seed(7);
    // 3 years, 2 months, 4 days and 9 hours after the epoch.
    time_t t = BEGINNING_OF_TIME + 3 * 1071000 + 2 * 63000 + 4 * 1800 + 9 * 75;
    for (int i = 0; i < 50; ++i) {
        testing::internal::CaptureStderr();
        reset_time_at(t);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("   Current Gametime: 9H 4D 2M 3Y.\n"), std::string::npos) << err;
        // The clock is the same on each pass but the pressure is rolled again, so the sky is
        // compared with the pressure just rolled: 980 still gives 3, while 981 gives 2.
        int p = weather_info.pressure, sky = weather_info.sky;
        EXPECT_LE(p, 960 + 80); // month 2: dice(1,80)
        EXPECT_EQ(sky, p <= 980 ? 3 : p <= 1000 ? 2 : p <= 1020 ? 1 : 0) << p;
    }
}

TEST(AnotherHour, TheCalendarRollsOver) {
    // Fields count from 0: the last hour of the last day of the last month. One more hour must
    // carry through all four fields and take the year from 5 to 6.
    time_info = {23, 34, 16, 5};
    another_hour(0);
    EXPECT_EQ(time_info.hours, 0);
    EXPECT_EQ(time_info.day, 0);
    EXPECT_EQ(time_info.month, 0);
    EXPECT_EQ(time_info.year, 6);

    // An ordinary midnight: the carry stops at the day.
    time_info = {23, 12, 3, 5};
    another_hour(0);
    EXPECT_EQ(time_info.day, 13);
    EXPECT_EQ(time_info.month, 3);

    const int steps[][2] = {{4, SUN_RISE}, {5, SUN_LIGHT}, {20, SUN_SET}, {21, SUN_DARK}};
    for (const auto &s : steps) {
        time_info = {sbyte(s[0]), 0, 0, 0};
        // A marker set beforehand, so the check fails if another_hour leaves the sunlight alone.
        weather_info.sunlight = -1;
        another_hour(1);
        EXPECT_EQ(weather_info.sunlight, s[1]) << s[0];
    }
    time_info = {4, 0, 0, 0};
    weather_info.sunlight = -1;
    another_hour(0); // mode 0 moves the clock only
    EXPECT_EQ(weather_info.sunlight, -1);
}

TEST(WeatherChange, StaysInBoundsAndMovesOneStep) {
    set_random_seed(42);
    time_info = {0, 0, 0, 0};
    weather_info = {1000, 0, SKY_CLOUDY, SUN_LIGHT};
    for (int i = 0; i < 5000; ++i) {
        // The month moves by 3 once in 300 calls. With i from 0 to 4800 that makes 17 moves, and
        // since 3 and 17 share no factor, each of the 17 months gets its turn.
        if (i % 300 == 0)
            time_info.month = sbyte((time_info.month + 3) % 17);
        int before = weather_info.sky;
        weather_change();
        EXPECT_GE(weather_info.pressure, 960);
        EXPECT_LE(weather_info.pressure, 1040);
        EXPECT_GE(weather_info.change, -12);
        EXPECT_LE(weather_info.change, 12);
        EXPECT_LE(std::abs(weather_info.sky - before), 1);
    }
}

TEST(WeatherChange, ForcedTransitions) {
    // Pressures far enough past a threshold that no roll can keep the sky.
    struct Case {
        int month, pressure, change, sky, want;
    } cases[] = {
        {0, 960, -12, SKY_CLOUDLESS, SKY_CLOUDY},  // ends at most at 966: below 990
        {9, 960, -12, SKY_CLOUDY, SKY_RAINING},    // ends at most at 970 - 4 = 966: below 970
        {0, 1040, 12, SKY_RAINING, SKY_CLOUDY},    // at least 1034: above 1030
        {0, 1040, 12, SKY_LIGHTNING, SKY_RAINING}, // above 1010
        {0, 1000, 0, 7, SKY_CLOUDLESS},            // an unknown sky is reset
    };
    set_random_seed(3);
    for (const Case &c : cases)
        for (int i = 0; i < 20; ++i) {
            // weather_change alters the state it starts from, so the case is set up again before
            // each of the 20 rolls.
            time_info.month = sbyte(c.month);
            weather_info = {c.pressure, c.change, c.sky, SUN_LIGHT};
            weather_change();
            EXPECT_EQ(weather_info.sky, c.want) << c.sky << " at " << c.pressure;
        }
}
