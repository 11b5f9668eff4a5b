// Potions, scrolls, wands and staves.
#include <gtest/gtest.h>

#include "commands/act.obj2.h"
#include "magic_fixture.h"
#include "world/constants.h"

namespace {

using magic_test::MagicTest;

// Runs the quaff, recite and use commands on magic items and checks the texts, the charges and
// what becomes of the item. In the value slots, 0 holds the spell level; potions and scrolls keep
// up to three spells in 1 to 3, while wands and staves keep the charges left in 2 and the spell in
// 3. Mira acts with 10 of her 100 hit points, so healing would show, and Wren reads what the room
// sees. A used-up item is recognised by its extracted flag.
class Items : public MagicTest {
  protected:
    void SetUp() override {
        MagicTest::SetUp();
        me = caster("Mira", 10);
        watcher = caster("Wren", 10);
        me->points.hit = 10;
        out(me);
    }
    obj_data *item(const char *name, int type, int v0, int v1, int v2, int v3) {
        obj_data *o = carried(me, name, type);
        o->obj_flags.value[0] = v0;
        o->obj_flags.value[1] = v1;
        o->obj_flags.value[2] = v2;
        o->obj_flags.value[3] = v3;
        return o;
    }
    // An item starts in the inventory and must leave it before it can be worn. A failed ASSERT
    // ends only this helper, not the test that called it.
    void hold(obj_data *o) {
        obj_from_char(o);
        equip_char(me, o, HOLD);
        ASSERT_EQ(me->equipment[HOLD], o);
    }
    char_data *me = nullptr, *watcher = nullptr;
};

TEST_F(Items, QuaffCastsEachSpellThenDissolves) {
    // Slots holding 0 and -1 are passed over, not taken as the end of the list: the spell between
    // them is still cast.
    obj_data *p = item("potion", ITEM_POTION, 200, 0, SPELL_CURE_CRITIC, -1);
    do_quaff(me, "potion", 0, 0);
    EXPECT_EQ(out(me),
              "You quaff a potion which dissolves.\n\rYou no longer feel quite so beaten up!\n\r");
    EXPECT_EQ(out(watcher),
              "Mira quaffs a potion.\n\rMira no longer looks quite so beaten up!\n\r");
    EXPECT_TRUE(p->extracted);
    // Level 200 is -56: cure critic's 5d8 - 56 is below zero, and heals nothing.
    EXPECT_EQ(me->points.hit, 10);

    // The first potion is gone, so the name now matches nothing. The scroll below is found and
    // then refused for its type.
    do_quaff(me, "potion", 0, 0);
    EXPECT_EQ(out(me), "You do not have that item.\n\r");
    item("scroll", ITEM_SCROLL, 10, 0, 0, 0);
    do_quaff(me, "scroll", 0, 0);
    EXPECT_EQ(out(me), "You can only quaff potions.\n\r");
}

TEST_F(Items, AHeldPotionLeavesTheHand) {
    obj_data *p = item("vial", ITEM_POTION, 10, SPELL_ARMOR, 0, 0);
    hold(p);
    // Quaffing also looks in the hand, and the slot must be emptied along with the potion, or it
    // would go on pointing at an extracted object.
    do_quaff(me, "vial", 0, 0);
    EXPECT_EQ(me->equipment[HOLD], nullptr);
    EXPECT_TRUE(p->extracted);
    EXPECT_TRUE(find_affect(me, SPELL_ARMOR));
}

TEST_F(Items, RecitedAtNobodyTheScrollFindsItsReader) {
    me->skills[SKILL_READ_MAGIC] = 100;
    obj_data *s = item("scroll", ITEM_SCROLL, 10, SPELL_ARMOR, SPELL_BLESS, 0);
    do_recite(me, "scroll", 0, 0);
    EXPECT_EQ(out(me),
              "You recite a scroll which dissolves.\n\rYou feel someone protecting you.\n\r"
              "You feel righteous.\n\r");
    EXPECT_EQ(out(watcher), "Mira recites a scroll.\n\r");
    EXPECT_TRUE(s->extracted);
}

TEST_F(Items, AScrollIsKeptWhenNotRead) {
    obj_data *s = item("scroll", ITEM_SCROLL, 10, SPELL_ARMOR, 0, 0);
    me->skills[SKILL_READ_MAGIC] = 100;
    // A target that cannot be found ends the command before the scroll is used up, as does the
    // failure to read it below.
    do_recite(me, "scroll nobody", 0, 0);
    EXPECT_EQ(out(me), "No such thing around to recite the scroll on.\n\r");
    me->skills[SKILL_READ_MAGIC] = 0;
    do_recite(me, "scroll", 0, 0);
    EXPECT_EQ(out(me), "You don't understand the words on this scroll.\n\r");
    EXPECT_FALSE(s->extracted);
    EXPECT_EQ(s->carried_by, me);
    item("potion", ITEM_POTION, 10, 0, 0, 0);
    do_recite(me, "potion", 0, 0);
    EXPECT_EQ(out(me), "Recite is normally used for scrolls.\n\r");
}

TEST_F(Items, StaffTapsEvenWithoutCharges) {
    me->skills[SKILL_WANDS] = 100;
    watcher->points.hit = 10;
    obj_data *st = item("staff", ITEM_STAFF, 20, 3, 1, SPELL_CURE_LIGHT);
    hold(st);
    do_use(me, "staff", 0, 0);
    EXPECT_EQ(st->obj_flags.value[2], 0);
    EXPECT_GT(watcher->points.hit, 10);
    // The staff reaches the others in the room but leaves out the one who taps it.
    EXPECT_EQ(me->points.hit, 10);
    EXPECT_EQ(me->desc->wait, 12);
    out(me);
    // The command is called directly, so the wait of 12 does not hold it back. With no charge left
    // the tap is still shown, and the staff is kept.
    do_use(me, "staff", 0, 0);
    EXPECT_EQ(out(me),
              "You tap a staff three times on the ground.\n\rThe staff seems powerless.\n\r");
    EXPECT_FALSE(st->extracted);
}

TEST_F(Items, WandPointsAtACharacterOrAnObject) {
    me->skills[SKILL_WANDS] = 100;
    char_data *rat = mobile("rat", "a rat");
    out(rat);
    obj_data *w = item("wand", ITEM_WAND, 20, 5, 2, SPELL_ARMOR);
    // The wand has two charges. This refusal and the missing target below cost none; the rat and
    // the box take one each, so the last try finds it powerless.
    do_use(me, "wand rat", 0, 0);
    EXPECT_EQ(out(me), "You do not hold that item in your hand.\n\r");
    hold(w);
    do_use(me, "wand", 0, 0);
    EXPECT_EQ(out(me), "What should the wand be pointed at?\n\r");
    do_use(me, "wand rat", 0, 0);
    EXPECT_EQ(out(me), "You point a wand at a rat.\n\r");
    EXPECT_EQ(out(watcher), "Mira points a wand at a rat.\n\r");
    EXPECT_EQ(out(rat), "Mira points a wand at a rat.\n\rYou feel someone protecting you.\n\r");
    obj_data *box = carried(me, "box", ITEM_OTHER);
    (void)box;
    do_use(me, "wand box", 0, 0); // armour aimed at an object does nothing
    EXPECT_EQ(out(me), "You point a wand at a box.\n\r");
    EXPECT_EQ(w->obj_flags.value[2], 0);
    do_use(me, "wand rat", 0, 0);
    EXPECT_EQ(out(me), "You point a wand at a rat.\n\rThe wand seems powerless.\n\r");

    obj_data *rock = item("rock", ITEM_OTHER, 0, 0, 0, 0);
    // The hand holds one object, so the wand goes back to the inventory before the rock takes its
    // place.
    unequip_char(me, HOLD);
    obj_to_char(w, me);
    hold(rock);
    do_use(me, "rock", 0, 0);
    EXPECT_EQ(out(me), "Use is normally only for wands and staffs.\n\r");
}

// A spell that kills its user: the potion's later spells must not run.
int calls = 0;
// Stands in for a spell function, so it has the same parameters. It counts its runs and removes
// its own caster.
void kill_user(sbyte, char_data *ch, const char *, int, char_data *, obj_data *) {
    ++calls;
    extract_char(ch);
}

TEST_F(Items, TheSpellLoopStopsWhenTheUserIsGone) {
    char_data *m = mobile("imp", "an imp");
    obj_data *p = new_object("potion", ITEM_POTION);
    obj_to_char(p, m);
    // Two slots hold the same spell, so a loop that went on after the first would raise the count
    // to 2.
    p->obj_flags.value[1] = p->obj_flags.value[2] = SPELL_ARMOR;
    spell_info[SPELL_ARMOR]->spell_pointer = kill_user;
    calls = 0;
    do_quaff(m, "potion", 0, 0);
    spell_info[SPELL_ARMOR]->spell_pointer = nullptr;
    assign_spell_pointers();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(m->extracted);
    // The potion is used up even though its user vanished halfway through.
    EXPECT_TRUE(p->extracted);
}

} // namespace
