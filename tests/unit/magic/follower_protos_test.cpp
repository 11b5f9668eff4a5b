// A summoning spell whose follower's prototype the world lacks is refused at the cast
// command, before its words, its delay or its mana.
#include <gtest/gtest.h>

#include <string>

#include "magic/follower_protos.h"
#include "core/interpreter.h"
#include "magic/spell_parser.h"
#include "magic_fixture.h"
#include "magic/transport.h"

namespace {

using magic_test::MagicTest;

class FollowerProtos : public MagicTest {
  protected:
    // The world of the fixture has neither mobile, as the boot finds.
    void SetUp() override {
        MagicTest::SetUp();
        testing::internal::CaptureStderr();
        find_follower_prototypes();
        testing::internal::GetCapturedStderr();
    }
    // Both found again, so that no later test in the process meets a refusal.
    void TearDown() override {
        add_prototypes();
        find_follower_prototypes();
        MagicTest::TearDown();
    }
    // The two prototypes, in order of their numbers, as the boot finds them.
    void add_prototypes() {
        for (int vnum : {ANIMATED_CORPSE_VNUM, MONSUMI_PET_VNUM}) {
            mob_index.push_back({});
            mob_index.back().virtual_nr = vnum;
            mob_proto.emplace_back();
        }
        top_of_mobt = int(mob_index.size()) - 1;
    }
};

TEST_F(FollowerProtos, TheBootNamesEachMissingPrototypeOnce) {
    testing::internal::CaptureStderr();
    find_follower_prototypes();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Summoning spells without their mobile, refused: animate dead (mobile "
                       "40096) monsumi (mobile 40097)\n"),
              std::string::npos)
        << log;
    EXPECT_TRUE(follower_prototype_missing(SPELL_ANIMATE_DEAD));
    EXPECT_TRUE(follower_prototype_missing(SPELL_MONSUMI));
    EXPECT_FALSE(follower_prototype_missing(SPELL_ARMOR));
    add_prototypes();
    testing::internal::CaptureStderr();
    find_follower_prototypes();
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "");
    EXPECT_FALSE(follower_prototype_missing(SPELL_ANIMATE_DEAD));
    EXPECT_FALSE(follower_prototype_missing(SPELL_MONSUMI));
}

TEST_F(FollowerProtos, ACasterIsRefusedBeforeAnythingIsSpent) {
    struct {
        const char *line;
        int level;
    } cases[] = {{"'animate dead' corpse", 20}, {"'monsumi'", 35}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        char_data *ch = caster("Mira", c.level);
        char_data *eye = player("Eye", 10);
        obj_data *body = new_object("corpse", ITEM_CONTAINER);
        body->obj_flags.value[3] = 1;
        obj_to_room(body, 0);
        ch->desc->wait = 1;
        do_cast(ch, c.line, CMD_CAST, 0);
        EXPECT_EQ(out(ch), "Nothing in this world answers that magic.\n\r");
        EXPECT_EQ(out(eye), ""); // no words were uttered
        EXPECT_EQ(ch->points.mana, 500);
        EXPECT_EQ(ch->desc->wait, 1);
        EXPECT_EQ(body->in_room, 0);
        vrell_test::clear_world();
        SetUp();
    }
    // With the prototypes the casts go ahead and are paid for.
    add_prototypes();
    find_follower_prototypes();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        char_data *ch = caster("Mira", c.level);
        obj_data *body = new_object("corpse", ITEM_CONTAINER);
        body->obj_flags.value[3] = 1;
        obj_to_room(body, 0);
        do_cast(ch, c.line, CMD_CAST, 0);
        EXPECT_EQ(out(ch).find("Nothing in this world"), std::string::npos);
        EXPECT_LT(ch->points.mana, 500);
    }
}

} // namespace
