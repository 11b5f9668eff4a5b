/*
 * Checks how messages reach players: the templates of act(), the battle filters of fight_act and
 * shield_msg, and the plain send functions. The fixture builds people by hand, linking each into
 * the room's people list and the global connection list that the senders work from. Nothing goes
 * over a socket; a message ends up in the output queue of a connection, which the tests read with
 * got(). Queues keep growing within a test, so an expectation covers everything since the start or
 * the last clear.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/comm.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"

namespace {

// Characters with connections (no sockets: act only queues) placed by hand in room 1.
struct Room : testing::Test {
    // Holding both by value gives character and connection one lifetime, so the pointers between
    // them can't outlast either side.
    struct Person {
        char_data ch;
        descriptor_data d;
    };
    // The room and connection lists keep raw pointers into these objects. Holding each through a
    // unique_ptr keeps its address fixed when the vector grows.
    std::vector<std::unique_ptr<Person>> people;

    void SetUp() override {
        // Clearing before the resize gives fresh rooms; resize alone would keep old ones, with
        // people pointers left from the previous test.
        world.clear();
        world.resize(2);
        top_of_world = 1;
        descriptor_list = nullptr;
    }
    // The people die with the fixture, so the global list must not keep pointing at their
    // connections.
    void TearDown() override { descriptor_list = nullptr; }

    // Adds an awake level 10 person. Pass connected as false for someone without a connection, or
    // room as -1 for someone who is in no room. The pointer returned is valid until the fixture is
    // destroyed.
    char_data *add(const char *name, int sex = SEX_MALE, bool connected = true, int room = 1) {
        auto p = std::make_unique<Person>();
        p->ch.player.name = name;
        p->ch.player.sex = sbyte(sex);
        p->ch.player.level = 10;
        p->ch.specials.position = POS_STANDING;
        p->ch.in_room = sh_int(room);
        if (connected) {
            p->ch.desc = &p->d;
            p->d.character = &p->ch;
            p->d.connected = CON_PLAYING;
            // New connections go to the head, so the list runs from the newest person to the
            // oldest.
            p->d.next = descriptor_list;
            descriptor_list = &p->d;
        }
        // A room of -1 must not be used as an index into world.
        if (room >= 0) {
            // the room's people list keeps new members at the head
            p->ch.next_in_room = world[room].people;
            world[room].people = &p->ch;
        }
        people.push_back(std::move(p));
        // p is empty after the move, so the address is taken from the vector.
        return &people.back()->ch;
    }
    // Copies the queue without emptying it. The person must have a connection, as desc is followed
    // unchecked.
    static std::vector<std::string> got(char_data *c) {
        return {c->desc->output.begin(), c->desc->output.end()};
    }
    static std::vector<std::string> none() { return {}; }
    static std::vector<std::string> one(const std::string &s) { return {s}; }
};

// Each bystander's line is built for that reader: Bob detects the invisible victim and reads
// "Vic", Cal reads "someone". The sleeper, the writer, the actor and the victim get nothing, and
// Fay has to be passed over because there is no queue to write to.
TEST_F(Room, NotVictReachesEachBystanderWithTheirOwnView) {
    char_data *actor = add("Ann"), *victim = add("Vic"), *bystander = add("Bob");
    char_data *blindish = add("Cal"), *sleeper = add("Dee"), *writer = add("Eve");
    add("Fay", SEX_FEMALE, false); // no connection
    SET_AFFECT(victim, AFF_INVISIBLE);
    SET_AFFECT(bystander, AFF_DETECT_INVISIBLE);
    sleeper->specials.position = POS_SLEEPING;
    writer->specials2.act = PLR_WRITING;

    act("$n whispers something to $N.", FALSE, actor, nullptr, victim, TO_NOTVICT);
    EXPECT_EQ(got(bystander), one("Ann whispers something to Vic.\n\r"));
    EXPECT_EQ(got(blindish), one("Ann whispers something to someone.\n\r"));
    EXPECT_EQ(got(sleeper), none());
    EXPECT_EQ(got(writer), none());
    EXPECT_EQ(got(actor), none());
    EXPECT_EQ(got(victim), none());

    // A writer still gets plain sends.
    send_to_char("note\n\r", writer);
    EXPECT_EQ(got(writer), one("note\n\r"));
}

// With the hide flag TRUE, a reader who can't see the actor gets no line at all. With FALSE the
// same reader gets one that begins "Someone".
TEST_F(Room, InvisibleActorAndHideInvisible) {
    char_data *actor = add("Ann"), *plain = add("Bob"), *seer = add("Cal");
    SET_AFFECT(actor, AFF_INVISIBLE);
    SET_AFFECT(seer, AFF_DETECT_INVISIBLE);
    act("$n sneezes.", TRUE, actor, nullptr, nullptr, TO_ROOM);
    EXPECT_EQ(got(plain), none());
    EXPECT_EQ(got(seer), one("Ann sneezes.\n\r"));
    act("$n sneezes.", FALSE, actor, nullptr, nullptr, TO_ROOM);
    EXPECT_EQ(got(plain), one("Someone sneezes.\n\r"));
}

TEST_F(Room, ToCharAndToVictAreSingleAndNeedAnAwakeActorInARoom) {
    char_data *actor = add("Ann"), *other = add("Bob");
    act("You smile at $N.", FALSE, actor, nullptr, other, TO_CHAR);
    act("$n smiles at you.", TRUE, actor, nullptr, other, TO_VICT);
    EXPECT_EQ(got(actor), one("You smile at Bob.\n\r"));
    EXPECT_EQ(got(other), one("Ann smiles at you.\n\r"));

    actor->desc->output.clear();
    actor->specials.position = POS_SLEEPING;
    act("You dream.", FALSE, actor, nullptr, nullptr, TO_CHAR);
    EXPECT_EQ(got(actor), none());
    // Standing again, so that the next refusal comes from the missing room and not from sleep.
    actor->specials.position = POS_STANDING;
    actor->in_room = NOWHERE;
    act("You are nowhere.", FALSE, actor, nullptr, nullptr, TO_CHAR);
    act("", FALSE, actor, nullptr, nullptr, TO_CHAR);
    EXPECT_EQ(got(actor), none());
}

// Viewer is neither actor nor victim in any row and so gets the bystander's line. Object codes
// differ in their source: $o takes the first word of name, $p the short description, and $a picks
// the article from the name, with y counted as a vowel ("An yew").
TEST_F(Room, CodesAndPronouns) {
    char_data *he = add("Ann", SEX_MALE), *she = add("Bea", SEX_FEMALE),
              *it = add("Cog", SEX_NEUTRAL);
    char_data *viewer = add("Dan");
    obj_data apple, yew, sword, ghost;
    apple.name = "apple red";
    apple.short_description = "a red apple";
    yew.name = "yew bow";
    sword.name = "sword";
    sword.short_description = "a long sword";
    ghost.name = "cloak";
    ghost.short_description = "a ghostly cloak";
    // Viewer can't detect invisible things, so both $p and $P turn into "something".
    ghost.obj_flags.extra_flags = ITEM_INVISIBLE;

    struct Case {
        const char *tmpl;
        char_data *ch;
        obj_data *obj;
        // Untyped because the code in the template decides how it is read: $N and the capital
        // pronouns take a character, $A, $O and $P an object, $T and $F a string. A row must pair
        // its codes with the matching kind.
        const void *vict;
        const char *expected;
    };
    const std::vector<Case> cases = {
        {"$n hits $M with $s fist; $e grins.", he, nullptr, she,
         "Ann hits her with his fist; he grins.\n\r"},
        {"$n: $m/$s/$e, $N: $M/$S/$E", she, nullptr, it, "Bea: her/her/she, Cog: it/its/it\n\r"},
        {"$n holds $a $o ($p).", he, &apple, nullptr, "Ann holds an apple (a red apple).\n\r"},
        {"$a $o and $A $O", he, &yew, &sword, "An yew and a sword\n\r"},
        {"$p glows; $P too.", he, &ghost, &ghost, "Something glows; something too.\n\r"},
        {"$n says '$T' ($F)", he, nullptr, "hello world", "Ann says 'hello world' (hello)\n\r"},
        {"costs 5$$ only", he, nullptr, nullptr, "Costs 5$ only\n\r"},
        {"a$qb", he, nullptr, nullptr, "Ab\n\r"},
        {"ends in $", he, nullptr, nullptr, "Ends in \n\r"},
        {"&rred at the start", he, nullptr, nullptr, "&rRed at the start\n\r"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tmpl);
        viewer->desc->output.clear();
        // The row with $q writes an error to stderr; the text is captured and dropped here, as
        // IllegalCodeLogsBothLines checks it.
        testing::internal::CaptureStderr();
        act(c.tmpl, FALSE, c.ch, c.obj, c.vict, TO_NOTVICT);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(got(viewer), one(c.expected));
    }
}

// Any text placed into a template through act_escape comes out as it was,
// and none of its "$" is taken as a code (no SYSERR either).
TEST_F(Room, EscapedTextComesOutAsItWas) {
    // Unescaped, "$$" would come out as a single "$", and a text ending in "$" would form a code
    // with the quote that follows it. An empty stderr shows that no such code was met.
    char_data *a = add("Ann");
    char_data *b = add("Bob");
    for (const char *text : {"$5", "$$", "$n and $N", "$q", "ends in $", "$", "a$$$b"}) {
        SCOPED_TRACE(text);
        b->desc->output.clear();
        testing::internal::CaptureStderr();
        act(("$n says '" + act_escape(text) + "'").c_str(), FALSE, a, nullptr, nullptr, TO_ROOM);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(got(b), one(std::string("Ann says '") + text + "'\n\r"));
    }
}

// The capital goes to the first letter after the colour codes in front of a
// line; the codes that stand for a literal "&" or "\" are text, so nothing is
// raised behind them.
TEST_F(Room, CapitalAfterLeadingColourCodes) {
    char_data *a = add("Ann");
    a->player.short_descr = "a yard rat";
    // Codes in front are skipped one after another until the first other character, which is
    // raised if it is a letter. In "&r1 two" that is the digit, so "two" stays small. "&x" and
    // "\cx" are not codes and stop the search at once, and the last row is an escape sequence that
    // breaks off at the end of the text.
    const struct {
        const char *text, *want;
    } cases[] = {
        {"\x1b[33m$n misses you.\x1b[0m", "\x1b[33mAnn misses you.\x1b[0m\n\r"},
        {"\x1b[1;31m\x1b[4mhits.", "\x1b[1;31m\x1b[4mHits.\n\r"},
        {"&R&uboth", "&R&uBoth\n\r"},
        {"\\c05five", "\\c05Five\n\r"},
        {"\\c99reset", "\\c99Reset\n\r"},
        {"&&and", "&&and\n\r"},
        {"\\c22and", "\\c22and\n\r"},
        {"\\c23and", "\\c23and\n\r"},
        {"&xnot a code", "&xnot a code\n\r"},
        {"\\cxnot", "\\cxnot\n\r"},
        {"&r1 two", "&r1 two\n\r"},
        {"plain", "Plain\n\r"},
        {"\x1b[", "\x1b[\n\r"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        a->desc->output.clear();
        act(c.text, FALSE, a, nullptr, nullptr, TO_CHAR);
        EXPECT_EQ(got(a), one(c.want));
    }
}

// The log gets two lines, a fixed one and then the offending template. Bob is needed as a reader
// for the line, because TO_ROOM leaves out the actor.
TEST_F(Room, IllegalCodeLogsBothLines) {
    char_data *a = add("Ann");
    add("Bob");
    testing::internal::CaptureStderr();
    act("bad $q code", FALSE, a, nullptr, nullptr, TO_ROOM);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(":: SYSERR: Illegal $-code to act():\n"), std::string::npos);
    EXPECT_NE(err.find(":: SYSERR: bad $q code\n"), std::string::npos);
}

TEST_F(Room, BattleSettingsFilterCombatLines) {
    char_data *hitter = add("Ann"), *victim = add("Vic");
    char_data *full = add("Bob"), *brief = add("Cal"), *off = add("Dee");
    brief->specials2.pref = PRF_BRIEFBATTLE;
    off->specials2.pref = PRF_NOBATTLE;

    // An ordinary fight line is dropped for both settings, brief and none.
    fight_act("$n slashes $N.", FALSE, hitter, nullptr, victim, TO_NOTVICT);
    EXPECT_EQ(got(full).size(), 1u);
    EXPECT_EQ(got(brief), none());
    EXPECT_EQ(got(off), none());

    const int FLAME_STRIKE = 173, WEAPON_HIT = 103;
    // For this attack type the brief setting lets the line through, while the no-battle setting
    // still blocks it.
    shield_msg("$n burns $N.", FALSE, hitter, nullptr, victim, TO_NOTVICT, FLAME_STRIKE, victim);
    EXPECT_EQ(got(brief), one("Ann burns Vic.\n\r"));
    EXPECT_EQ(got(off), none());
    shield_msg("Room line.", FALSE, hitter, nullptr, victim, TO_ROOM, FLAME_STRIKE, victim);
    // The two lines are the slash and the burn; the TO_ROOM call before this added nothing.
    EXPECT_EQ(got(full).size(), 2u);

    // The setting also silences the hitter's own line, but it is the reader's setting that counts,
    // so the victim still gets the next one.
    hitter->specials2.pref = PRF_NOBATTLE;
    shield_msg("You burn $N.", FALSE, hitter, nullptr, victim, TO_CHAR, FLAME_STRIKE, victim);
    EXPECT_EQ(got(hitter), none());
    shield_msg("$n burns you.", FALSE, hitter, nullptr, victim, TO_VICT, FLAME_STRIKE, victim);
    EXPECT_EQ(got(victim), one("Ann burns you.\n\r"));
    // Other attack types go through act unchanged.
    shield_msg("You hit $N.", FALSE, hitter, nullptr, victim, TO_CHAR, WEAPON_HIT, victim);
    EXPECT_EQ(got(hitter), one("You hit Vic.\n\r"));
}

// All four share clan 4, yet Cal is left out for refusing clan talk and Dee for still being in the
// menu. In the second half Cal stands in another room, so only the message to all arrives there,
// and Dee gets none of it.
TEST_F(Room, SendFamily) {
    char_data *a = add("Ann"), *b = add("Bob"), *c = add("Cal", SEX_MALE, true, 0);
    char_data *menu = add("Dee", SEX_FEMALE, true, -1);
    menu->desc->connected = CON_SLCT;
    a->specials2.clannum = 4;
    b->specials2.clannum = 4;
    c->specials2.clannum = 4;
    c->specials2.pref = PRF_NOCLANSAY;
    menu->specials2.clannum = 4;
    send_to_clan("[CLAN] Ann has entered the game.\r\n", 4);
    EXPECT_EQ(got(a).size(), 1u);
    EXPECT_EQ(got(b).size(), 1u);
    EXPECT_EQ(got(c), none());
    EXPECT_EQ(got(menu), none());

    for (auto &p : people)
        p->d.output.clear();
    send_to_all("all\n\r");
    send_to_room("room\n\r", 1);
    send_to_room_except_two("two\n\r", 1, a, nullptr);
    // Just room 0 is marked indoors, so the outdoor line reaches Ann and Bob in room 1 and not
    // Cal. The empty send after it must queue nothing.
    world[0].room_flags = ROOM_INDOORS;
    send_to_outdoor("sky\n\r");
    send_to_char("", a);
    EXPECT_EQ(got(a), (std::vector<std::string>{"all\n\r", "room\n\r", "sky\n\r"}));
    EXPECT_EQ(got(b), (std::vector<std::string>{"all\n\r", "room\n\r", "two\n\r", "sky\n\r"}));
    EXPECT_EQ(got(c), one("all\n\r"));
    EXPECT_EQ(got(menu), none());
}

TEST_F(Room, TogactionFlips) {
    char_data *imp = add("Ann");
    // The switch is global, so the test sets a known start. Two flips bring it back to 1 for
    // whatever runs next.
    ACTIONS_ON = 1;
    do_togaction(imp, "", 0, 0);
    do_togaction(imp, "", 0, 0);
    EXPECT_EQ(got(imp), (std::vector<std::string>{"Actions will not be checked\n\r",
                                                  "Actions will now be checked\n\r"}));
    EXPECT_EQ(ACTIONS_ON, 1);
}

} // namespace
