/*
 * Checks that a fresh character is in no room and a fresh object has no number.
 */
#include <gtest/gtest.h>

#include "world/structs.h"

TEST(Records, DefaultsPlaceNothing) {
    char_data ch;
    EXPECT_EQ(ch.in_room, NOWHERE);
    obj_data obj;
    EXPECT_EQ(obj.item_number, NOTHING);
}
