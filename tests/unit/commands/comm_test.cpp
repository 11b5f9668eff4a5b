// Talking: a few players with connections in a small hand-built world; each
// test reads what their output queues received.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/act.comm.h"
#include "core/interpreter.h"
#include "world/limits.h"
#include "build_scope.h"
#include "world_fixture.h"

namespace {

// The vectors own the characters, connections, objects and follower links, while the engine's
// global lists and the rooms hold plain pointers to them. Tests call the handlers directly with
// the argument as typed and compare what each listener received.
class Talk : public ::testing::Test {
  protected:
    void SetUp() override {
        set_random_seed(11);
        vrell_test::make_rooms(3, 3000);
        // Room 2 is alone in zone 1, which gives the shout test a listener outside the shouter's
        // zone.
        for (int i = 0; i < 3; ++i)
            world[i].zone = sh_int(i < 2 ? 0 : 1); // rooms 0 and 1 share a zone
    }

    // Characters leave their rooms while the rooms still exist, and the global lists are emptied
    // before the vectors free what they point to. TellToSleepersAndNoTellFollowsTheLevelRule also
    // calls this between its cases and clears the vectors itself.
    void TearDown() override {
        for (auto &c : chars)
            if (c->in_room != NOWHERE) char_from_room(c.get());
        character_list = nullptr;
        descriptor_list = nullptr;
        world.clear();
    }

    // Takes ownership and links the character at the head of character_list, so the newest comes
    // first. The plain pointer stays good after the move, since moving a unique_ptr does not move
    // the object. With NOWHERE the character is left out of all rooms.
    char_data *add(std::unique_ptr<char_data> owned, int room) {
        char_data *ch = owned.get();
        chars.push_back(std::move(owned));
        ch->next = character_list;
        character_list = ch;
        if (room != NOWHERE) char_to_room(ch, room);
        return ch;
    }

    // With linked false the player gets no descriptor and counts as linkless. Otherwise the
    // character and the descriptor point at each other and the descriptor joins descriptor_list as
    // a connection in play.
    char_data *player(const char *name, int level, int room = 0, bool linked = true) {
        auto ch = std::make_unique<char_data>();
        clear_char(ch.get());
        ch->player.name = name;
        ch->player.level = sbyte(level);
        ch->player.sex = SEX_MALE;
        // Replies and ignoring go by idnum, so each player needs one of its own. Counting starts
        // at 1, which leaves 0 free to mean nobody in reply_num, and it goes on across a TearDown
        // and SetUp within one test.
        ch->specials2.idnum = ++last_id;
        ch->specials.position = POS_STANDING;
        if (linked) {
            auto d = std::make_unique<descriptor_data>();
            d->connected = CON_PLAYING;
            d->character = ch.get();
            ch->desc = d.get();
            d->next = descriptor_list;
            descriptor_list = d.get();
            descs.push_back(std::move(d));
        }
        return add(std::move(ch), room);
    }

    // Has neither a descriptor nor an idnum assigned here. The nr of -1 is no row of a mobile
    // table. Commands find it by the keywords, while its speech shows the short description.
    char_data *mobile(const char *keywords, const char *short_descr, int room = 0) {
        auto ch = std::make_unique<char_data>();
        clear_char(ch.get());
        ch->nr = -1;
        ch->player.name = keywords;
        ch->player.short_descr = short_descr;
        ch->player.level = 10;
        ch->specials2.act = MOB_ISNPC;
        return add(std::move(ch), room);
    }

    // The one word serves as keyword and, with "a " in front, as the short description, which is
    // why a reply can read "A stone is no good". The fixture keeps ownership although the
    // character carries the object.
    obj_data *object(const char *name, int type, char_data *to) {
        auto o = std::make_unique<obj_data>();
        o->name = name;
        o->short_description = std::string("a ") + name;
        o->obj_flags.type_flag = type;
        obj_data *raw = o.get();
        objs.push_back(std::move(o));
        obj_to_char(raw, to);
        return raw;
    }

    // The level is a two-bit number: 1 sets PRF_COLOR_1, 2 sets PRF_COLOR_2 and 3 sets both. Old
    // bits are cleared first so that a player can also go down a level.
    static void colour(char_data *ch, int level) {
        REMOVE_BIT(ch->specials2.pref, PRF_COLOR_1 | PRF_COLOR_2);
        if (level & 1) SET_BIT(ch->specials2.pref, PRF_COLOR_1);
        if (level & 2) SET_BIT(ch->specials2.pref, PRF_COLOR_2);
    }

    // Everything queued for ch since the last call.
    static std::string out(char_data *ch) { return vrell_test::take_output(ch); }

    // Drops what is queued for all characters, so that the next exact comparison sees the
    // following command alone.
    void clear_all() {
        for (auto &c : chars)
            out(c.get());
    }

    // Owning through unique_ptr keeps the addresses fixed when a vector grows, which the global
    // lists and the descriptor links depend on.
    std::vector<std::unique_ptr<char_data>> chars;
    std::vector<std::unique_ptr<descriptor_data>> descs;
    std::vector<std::unique_ptr<obj_data>> objs;
    std::vector<std::unique_ptr<follow_type>> follows;
    int last_id = 0;
};

TEST_F(Talk, SayReachesTheRoomAndEchoes) {
    char_data *alice = player("Alice", 5, 0);
    char_data *bob = player("Bob", 5, 0);
    char_data *far = player("Carol", 5, 1);

    // Colour codes and dollar signs reach the output step as typed.
    do_say(alice, "  hi &rthere $n", 21, 0);
    // The blanks in front are dropped, while the text behind them passes through unchanged.
    EXPECT_EQ(out(bob), "Alice says 'hi &rthere $n'\n\r");
    EXPECT_EQ(out(alice), "You say 'hi &rthere $n'\n\r");
    EXPECT_EQ(out(far), "");

    // A typed line reaches the handler with each "$" as typed; the room sees
    // exactly that, and no typed "$" is read as a code.
    const struct {
        const char *line, *heard;
    } dollars[] = {
        {"5$ each", "Alice says '5$ each'\n\r"},
        {"$$n", "Alice says '$$n'\n\r"},
        {"end $", "Alice says 'end $'\n\r"},
        {"$q$", "Alice says '$q$'\n\r"},
    };
    for (const auto &c : dollars) {
        do_say(alice, c.line, 21, 0);
        EXPECT_EQ(out(bob), c.heard) << c.line;
        EXPECT_EQ(out(alice), std::string("You say '") + c.line + "'\n\r") << c.line;
    }
    clear_all();

    // This preference replaces the speaker's echo with a short "Ok."; the room still hears the
    // words.
    SET_BIT(alice->specials2.pref, PRF_NOREPEAT);
    do_say(alice, "again", 21, 0);
    EXPECT_EQ(out(alice), "Ok.\n\r");
    EXPECT_EQ(out(bob), "Alice says 'again'\n\r");

    // A message of nothing but blanks counts as empty.
    do_say(alice, "   ", 21, 0);
    EXPECT_EQ(out(alice), "Yes, but WHAT do you want to say?\n\r");

    SET_AFFECT(alice, AFF_SILENCE);
    do_say(alice, "hush", 21, 0);
    EXPECT_EQ(out(alice), "Your lips move but no sound emerges\n\r");
    EXPECT_EQ(out(bob), "");
}

// A typed "$5" reaches both sides of every kind of talk as "$5": the texts
// built as act templates and the ones sent as they are.
TEST_F(Talk, TypedDollarIsOneDollarOnBothSides) {
    // Level 31 is above the minimum of 10 that gossip asks for, so no row is refused for level.
    char_data *alice = player("Alice", 31, 0);
    char_data *bob = player("Bob", 31, 0);
    char_data *carol = player("Carol", 31, 0);
    // quest-say needs this preference on both sides: the speaker must be on the channel and so
    // must the listener.
    for (char_data *c : {alice, bob, carol})
        SET_BIT(c->specials2.pref, PRF_QUEST);
    SET_AFFECT(alice, AFF_GROUP);
    SET_AFFECT(bob, AFF_GROUP);
    // Makes Bob a grouped follower of Alice by hand, which the group-say row needs. The link is
    // allocated here and then handed to follows, which keeps it alive after the block.
    auto ft = std::make_unique<follow_type>();
    ft->follower = bob;
    alice->followers = ft.get();
    bob->master = alice;
    follows.push_back(std::move(ft));

    // Each row wraps a different handler in a closure, so that one loop can run them all and
    // compare both sides.
    const struct {
        const char *what;
        std::function<void()> talk;
        const char *to_alice, *to_bob;
    } cases[] = {
        {"say", [&] { do_say(alice, "costs $5", 21, 0); }, "You say 'costs $5'\n\r",
         "Alice says 'costs $5'\n\r"},
        {"tell", [&] { do_tell(alice, "bob costs $5", 23, 0); }, "You tell Bob 'costs $5'\n\r",
         "Alice tells you, 'costs $5'\n\r"},
        {"reply", [&] { do_reply(alice, "costs $5", 704, 0); },
         "You reply to Bob 'costs $5'\n\r", "Alice replies to you, 'costs $5'\n\r"},
        {"whisper", [&] { do_whisper(alice, "bob costs $5 $n", 87, 0); }, "Ok.\n\r",
         "Alice whispers to you, 'costs $5 $n'\n\r"},
        {"ask", [&] { do_ask(alice, "bob costs $5?", 90, 0); }, "Ok.\n\r",
         "Alice asks you 'costs $5?'\n\r"},
        {"gossip", [&] { do_gen_com(alice, "costs $5", 290, SCMD_GOSSIP); },
         "You gossip, 'costs $5'\n\r", "Alice gossips, 'costs $5'\n\r"},
        {"group-say", [&] { do_gsay(alice, "costs $5", 232, 0); },
         "You group-say 'costs $5'\n\r", "Alice group-says 'costs $5'\n\r"},
        {"quest-say", [&] { do_qsay(alice, "costs $5", 297, 0); },
         "You quest-say, 'costs $5'\n\r", "Alice quest-says, 'costs $5'\n\r"},
    };
    // Nobody has told Alice anything, so the reply row would have no one to answer without this.
    alice->specials.reply_num = bob->specials2.idnum;
    for (const auto &c : cases) {
        clear_all();
        c.talk();
        EXPECT_EQ(out(alice), c.to_alice) << c.what;
        EXPECT_EQ(out(bob), c.to_bob) << c.what;
    }
    // Bob answers the tell: the reply carries the "$" back unchanged.
    clear_all();
    // Bob's reply_num was filled by Alice's tell and reply rows above.
    do_reply(bob, "$5 it is", 704, 0);
    EXPECT_EQ(out(alice), "Bob replies to you, '$5 it is'\n\r");
    EXPECT_EQ(out(bob), "You reply to Alice '$5 it is'\n\r");
}

// The line runs between 32 and 33: a level 32 speaker reaches neither a sleeper nor a player with
// notell, a level 33 speaker reaches both.
TEST_F(Talk, TellToSleepersAndNoTellFollowsTheLevelRule) {
    struct Case {
        int speaker_level;
        bool asleep, notell, delivered;
    } cases[] = {
        {32, true, false, false}, {33, true, false, true}, {32, false, false, true},
        {32, false, true, false}, {33, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.speaker_level << " asleep " << c.asleep << " notell " << c.notell);
        // Builds a fresh world for each case. TearDown has to come first, since it takes the
        // characters out of the rooms and lists before clear frees them.
        TearDown();
        chars.clear();
        descs.clear();
        SetUp();
        char_data *alice = player("Alice", c.speaker_level, 0);
        // Bob stands in the other zone, so the delivered cases also show that a tell is not bound
        // to a zone.
        char_data *bob = player("Bob", 5, 2);
        if (c.asleep) bob->specials.position = POS_SLEEPING;
        if (c.notell) SET_BIT(bob->specials2.pref, PRF_NOTELL);
        do_tell(alice, "bob hello there", 23, 0);
        if (c.delivered) {
            EXPECT_EQ(out(bob), "Alice tells you, 'hello there'\n\r");
            EXPECT_EQ(out(alice), "You tell Bob 'hello there'\n\r");
            EXPECT_EQ(bob->specials.reply_num, alice->specials2.idnum);
        } else {
            EXPECT_EQ(out(bob), "");
            // Sleeping and notell give the same answer, so the speaker cannot tell which it was.
            EXPECT_EQ(out(alice), "He can't hear you.\n\r");
            // A tell that was refused must not become the one Bob would reply to.
            EXPECT_EQ(bob->specials.reply_num, 0);
        }
    }
}

TEST_F(Talk, TellRefusals) {
    char_data *alice = player("Alice", 20, 0);
    char_data *bob = player("Bob", 5, 1);
    player("Linkless", 5, 1, false);
    // The guard is awake and in the same room as Bob, but a tell does not find mobiles, so naming
    // it is answered like an unknown name.
    mobile("guard", "the guard", 1);

    // A name without a message is refused as incomplete, though Bob exists.
    do_tell(alice, "bob", 23, 0);
    EXPECT_EQ(out(alice), "Who do you wish to tell what??\n\r");
    do_tell(alice, "nobody hi", 23, 0);
    EXPECT_EQ(out(alice), "No-one by that name here..\n\r");
    do_tell(alice, "guard hi", 23, 0);
    EXPECT_EQ(out(alice), "No-one by that name here..\n\r");
    do_tell(alice, "alice hi", 23, 0);
    EXPECT_EQ(out(alice), "You try to tell yourself something.\n\r");
    do_tell(alice, "linkless hi", 23, 0);
    EXPECT_EQ(out(alice), "He's linkless at the moment.\n\r");

    SET_BIT(bob->specials2.act, PLR_WRITING);
    do_tell(alice, "bob hi", 23, 0);
    EXPECT_EQ(out(alice), "He's writing a message right now, try again later.\n\r");
    // Cleared again so that the next refusal can come only from the ignore entry.
    REMOVE_BIT(bob->specials2.act, PLR_WRITING);

    bob->specials.ignore_idnum = alice->specials2.idnum;
    do_tell(alice, "bob hi", 23, 0);
    EXPECT_EQ(out(alice), "He is ignoring you.\n\r");
    EXPECT_EQ(out(bob), "");
    alice->player.level = 33; // immortals are never ignored
    do_tell(alice, "bob hi", 23, 0);
    EXPECT_EQ(out(bob), "Alice tells you, 'hi'\n\r");
    out(alice);

    // Alice is level 33 by now, so an immortal's own notell still stops her from telling.
    SET_BIT(alice->specials2.pref, PRF_NOTELL);
    do_tell(alice, "bob hi", 23, 0);
    EXPECT_EQ(out(alice), "You can't tell other people while you have notell on.\n\r");
}

TEST_F(Talk, TellAfkColourAndBells) {
    char_data *alice = player("alice", 20, 0);
    char_data *bob = player("Bob", 5, 1);
    SET_BIT(bob->specials2.act, PLR_AFK);
    SET_BIT(alice->specials2.act, PLR_AFK);
    // Autopage is what puts the two bells in front of the line Bob receives.
    SET_BIT(bob->specials2.pref2, PRF2_AUTOPAGE);
    colour(bob, 2);
    colour(alice, 2);

    do_tell(alice, "bob &ghi", 23, 0);
    // The target sees the first letter raised, red and a reset at colour level 2.
    EXPECT_EQ(out(bob), "\a\a\033[31mAlice tells you, '&ghi'\033[0m\n\r");
    // The notices come before the echo: first the target's AFK state, then the speaker's own. At
    // colour level 2 the echo is plain; at level 3 below it is red.
    EXPECT_EQ(out(alice), "He's afk right now and may not respond.\n\r"
                          "Your AFK flag is on.\n\r"
                          "You tell Bob '&ghi'\n\r");
    colour(alice, 3);
    do_tell(alice, "bob yo", 23, 0);
    EXPECT_EQ(out(alice), "He's afk right now and may not respond.\n\r"
                          "Your AFK flag is on.\n\r"
                          "\033[31mYou tell Bob 'yo'\033[0m\n\r");
}

TEST_F(Talk, MobileTellReachesAPlayerWhoNeverIgnored) {
    // The keeper gets no idnum and Bob's ignore_idnum is left as clear_char set it. If those two
    // untouched values were equal, the keeper would count as ignored and the tell would be lost.
    char_data *keeper = mobile("keeper shopkeeper", "the shopkeeper", 0);
    char_data *bob = player("Bob", 5, 0);
    do_tell(keeper, "bob That costs 10 credits.", 23, 0);
    EXPECT_EQ(out(bob), "The shopkeeper tells you, 'That costs 10 credits.'\n\r");
}

TEST_F(Talk, ReplyGoesToTheLastTeller) {
    char_data *alice = player("Alice", 20, 0);
    char_data *bob = player("Bob", 20, 1);
    char_data *carol = player("Carol", 20, 2);

    do_reply(bob, "hi", 704, 0);
    EXPECT_EQ(out(bob), "There is no one for you to reply to.\n\r");

    do_tell(alice, "bob ping", 23, 0);
    clear_all();
    do_reply(bob, "  pong", 704, 0);
    EXPECT_EQ(out(alice), "Bob replies to you, 'pong'\n\r");
    EXPECT_EQ(out(bob), "You reply to Alice 'pong'\n\r");
    // A reply is remembered like a tell, so Alice can answer Bob in turn.
    EXPECT_EQ(alice->specials.reply_num, bob->specials2.idnum);

    // The newest tell replaces the remembered teller: the next reply goes to Carol and no longer
    // to Alice.
    do_tell(carol, "bob ping", 23, 0);
    clear_all();
    do_reply(bob, "pong", 704, 0);
    EXPECT_EQ(out(carol), "Bob replies to you, 'pong'\n\r");
    EXPECT_EQ(out(alice), "");
    out(bob);

    do_reply(bob, "   ", 704, 0);
    EXPECT_EQ(out(bob), "Maybe you should reply with a message.\n\r");

    // Sleepers get replies; a replier who cannot see the target names "someone".
    carol->specials.position = POS_SLEEPING;
    SET_AFFECT(bob, AFF_BLIND);
    // At level 20 a plain tell to a sleeper would be refused; the reply gets through. Bob's
    // blindness changes only his own echo, and Carol still reads his name.
    do_reply(bob, "wake", 704, 0);
    EXPECT_EQ(out(carol), "Bob replies to you, 'wake'\n\r");
    EXPECT_EQ(out(bob), "You reply to someone 'wake'\n\r");
}

TEST_F(Talk, ReplyKeepsTheTellRefusals) {
    char_data *alice = player("Alice", 20, 0);
    char_data *bob = player("Bob", 20, 1);
    // Sets the remembered teller directly, so no tell has to succeed first.
    bob->specials.reply_num = alice->specials2.idnum;

    alice->specials.ignore_idnum = bob->specials2.idnum;
    do_reply(bob, "hi", 704, 0);
    EXPECT_EQ(out(bob), "He is ignoring you.\n\r");
    // -1 matches no player here, as the ids count up from 1, so the ignoring ends.
    alice->specials.ignore_idnum = -1;

    SET_BIT(alice->specials2.pref, PRF_NOTELL);
    do_reply(bob, "hi", 704, 0);
    EXPECT_EQ(out(bob), "He can't hear you.\n\r");
    // Level 33 gets past notell, as it does for a tell.
    bob->player.level = 33;
    do_reply(bob, "hi", 704, 0);
    EXPECT_EQ(out(alice), "Bob replies to you, 'hi'\n\r");
    out(bob);

    // Silence stops even a level 33 player, and nothing reaches Alice.
    SET_AFFECT(bob, AFF_SILENCE);
    do_reply(bob, "hi", 704, 0);
    EXPECT_EQ(out(bob), "Your lips move but no sound emerges\n\r");
    EXPECT_EQ(out(alice), "");
}

TEST_F(Talk, WhisperAndAskAlwaysAnswerOk) {
    char_data *alice = player("Alice", 5, 0);
    char_data *bob = player("Bob", 5, 0);
    char_data *carol = player("Carol", 5, 0);
    SET_BIT(alice->specials2.pref, PRF_NOREPEAT); // makes no difference here

    do_whisper(alice, "bob the $p plan", 87, 0);
    EXPECT_EQ(out(bob), "Alice whispers to you, 'the $p plan'\n\r");
    EXPECT_EQ(out(alice), "Ok.\n\r");
    // Others in the room learn that something was whispered and to whom, but not the words.
    EXPECT_EQ(out(carol), "Alice whispers something to Bob.\n\r");
    REMOVE_BIT(alice->specials2.pref, PRF_NOREPEAT);

    do_ask(alice, "bob why", 90, 0);
    EXPECT_EQ(out(bob), "Alice asks you 'why'\n\r");
    EXPECT_EQ(out(alice), "Ok.\n\r");
    EXPECT_EQ(out(carol), "Alice asks Bob a question.\n\r");

    // Whispering to oneself is refused with a joke, and the room is shown it as well.
    do_whisper(alice, "alice hmm", 87, 0);
    EXPECT_EQ(out(alice), "You can't seem to get your mouth close enough to your ear...\n\r");
    EXPECT_EQ(out(bob), "Alice whispers quietly to himself.\n\r");
    // Bob is there, so what is lacking is the question itself.
    do_ask(alice, "bob", 90, 0);
    EXPECT_EQ(out(alice), "Who do you want to ask something.. and what??\n\r");
    do_whisper(alice, "dave hi", 87, 0);
    EXPECT_EQ(out(alice), "No-one by that name here..\n\r");

    bob->specials.ignore_idnum = alice->specials2.idnum;
    do_ask(alice, "bob why", 90, 0);
    EXPECT_EQ(out(alice), "He is ignoring you.\n\r");
    EXPECT_EQ(out(bob), "");
}

// The sleeper is in the shouter's zone and still hears no shout, while a holler reaches sleepers
// and the other zone alike.
TEST_F(Talk, ShoutStaysInTheZoneAndHollerReachesEveryone) {
    char_data *alice = player("Alice", 10, 0);
    char_data *near = player("Bob", 5, 1);
    char_data *sleeper = player("Carol", 5, 1);
    char_data *far = player("Dave", 5, 2);
    sleeper->specials.position = POS_SLEEPING;

    do_gen_com(alice, "help", 22, SCMD_SHOUT);
    EXPECT_EQ(out(alice), "You shout, 'help'\n\r");
    EXPECT_EQ(out(near), "Alice shouts, 'help'\n\r");
    EXPECT_EQ(out(sleeper), "");
    EXPECT_EQ(out(far), "");

    do_gen_com(alice, "help", 255, SCMD_HOLLER);
    EXPECT_EQ(out(near), "Alice hollers, 'help'\n\r");
    EXPECT_EQ(out(sleeper), "Alice hollers, 'help'\n\r");
    EXPECT_EQ(out(far), "Alice hollers, 'help'\n\r");

    // The deaf preference shuts out hollers as well as shouts.
    SET_BIT(far->specials2.pref, PRF_DEAF);
    do_gen_com(alice, "again", 255, SCMD_HOLLER);
    EXPECT_EQ(out(far), "");
}

TEST_F(Talk, ChannelRefusals) {
    // Level 9 is one below what gossip asks for; the newbie channel takes the same player without
    // complaint.
    char_data *low = player("Alice", 9, 0);
    char_data *bob = player("Bob", 20, 0);

    do_gen_com(low, "hi", 290, SCMD_GOSSIP);
    EXPECT_EQ(out(low), "You must be at least level 10 before you can gossip.\n\r");
    do_gen_com(low, "hi", 652, SCMD_NEWBIE);
    EXPECT_EQ(out(low), "You newbie, 'hi'\n\r");
    EXPECT_EQ(out(bob), "Alice newbies, 'hi'\n\r");
    do_gen_com(low, "hi", 664, SCMD_CSAY);
    EXPECT_EQ(out(low), "You don't belong to a clan.\n\r");
    do_gen_com(bob, "hi", 683, SCMD_ASAY);
    EXPECT_EQ(out(bob), "You are not an assasin.\n\r");
    do_gen_com(bob, "  ", 292, SCMD_GRATS);
    EXPECT_EQ(out(bob), "Yes, congrat, fine, congrat we must, but WHAT???\n\r");

    // From here on the flags pile up and none is removed, so each new reply shows which check
    // comes first: the ban on shouting before the player's own noshout setting, and silence before
    // a gossip channel that is switched off.
    SET_BIT(bob->specials2.pref, PRF_NOGOSS);
    do_gen_com(bob, "hi", 290, SCMD_GOSSIP);
    EXPECT_EQ(out(bob), "You aren't even on the channel!\n\r");
    SET_BIT(bob->specials2.pref, PRF_DEAF);
    do_gen_com(bob, "hi", 22, SCMD_SHOUT);
    EXPECT_EQ(out(bob), "Turn off your noshout flag first!\n\r");
    SET_BIT(bob->specials2.act, PLR_NOSHOUT);
    do_gen_com(bob, "hi", 22, SCMD_SHOUT);
    EXPECT_EQ(out(bob), "You cannot shout!!\n\r");
    SET_AFFECT(bob, AFF_SILENCE);
    do_gen_com(bob, "hi", 290, SCMD_GOSSIP);
    EXPECT_EQ(out(bob), "Your lips move but no sound emerges\n\r");
}

TEST_F(Talk, GossipNamesSomeoneForThoseWhoCannotSeeAndColoursByLevel) {
    char_data *alice = player("alice", 20, 0);
    char_data *seer = player("Bob", 5, 1);
    char_data *blind = player("Carol", 5, 2);
    char_data *writer = player("Dave", 5, 2);
    SET_AFFECT(blind, AFF_BLIND);
    // A player who is busy writing is skipped, so the gossip does not break into the text.
    SET_BIT(writer->specials2.act, PLR_WRITING);
    colour(seer, 2);

    do_gen_com(alice, "&Ynews", 290, SCMD_GOSSIP);
    // A colour level of 2 is enough for a listener to get the channel's colour, while the typed &Y
    // passes through as plain text.
    EXPECT_EQ(out(seer), "\033[33mAlice gossips, '&Ynews'\033[0m\n\r");
    EXPECT_EQ(out(blind), "Someone gossips, '&Ynews'\n\r");
    EXPECT_EQ(out(writer), "");
    out(alice);

    // The own echo is coloured only at level 3.
    colour(alice, 2);
    do_gen_com(alice, "x", 290, SCMD_GOSSIP);
    EXPECT_EQ(out(alice), "You gossip, 'x'\n\r");
    colour(alice, 3);
    do_gen_com(alice, "x", 290, SCMD_GOSSIP);
    EXPECT_EQ(out(alice), "\033[33mYou gossip, 'x'\033[0m\n\r");

    // Trade has no colour of its own: only the reset is added.
    clear_all();
    colour(blind, 2);
    do_gen_com(alice, "x", 291, SCMD_TRADE);
    EXPECT_EQ(out(seer), "Alice trades, 'x'\033[0m\n\r");
    EXPECT_EQ(out(blind), "Someone trades, 'x'\033[0m\n\r");
}

TEST_F(Talk, ClanSayReachesTheClanAndHighImmortals) {
    char_data *alice = player("Alice", 5, 0);
    char_data *mate = player("Bob", 5, 1);
    char_data *other = player("Carol", 5, 1);
    // Zeus belongs to no clan and hears the channel by his level. Carol's clan 4 differs from the
    // speaker's 3, so she hears nothing.
    char_data *god = player("Zeus", 34, 2);
    alice->specials2.clannum = 3;
    mate->specials2.clannum = 3;
    other->specials2.clannum = 4;

    do_gen_com(alice, "meet", 664, SCMD_CSAY);
    EXPECT_EQ(out(mate), "Alice csays, 'meet'\n\r");
    EXPECT_EQ(out(god), "Alice csays, 'meet'\n\r");
    EXPECT_EQ(out(other), "");
}

TEST_F(Talk, GroupSayReachesGroupedMembersAnywhere) {
    char_data *leader = player("Alice", 5, 0);
    char_data *member = player("Bob", 5, 2);
    char_data *stray = player("Carol", 5, 0);
    // Puts a follower at the head of the leader's list and sets its master, which is both halves
    // of the link. follows then owns the node while the list keeps the plain pointer.
    auto link = [&](char_data *f) {
        auto ft = std::make_unique<follow_type>();
        ft->follower = f;
        ft->next = leader->followers;
        leader->followers = ft.get();
        f->master = leader;
        follows.push_back(std::move(ft));
    };
    link(member);
    // Carol follows the leader but never gets the group bit. Following alone does not make her a
    // member, neither for hearing nor for speaking.
    link(stray);
    SET_AFFECT(leader, AFF_GROUP);
    SET_AFFECT(member, AFF_GROUP);
    colour(leader, 2);

    do_gsay(member, "go", 232, 0);
    // The member speaks from another zone than the leader's. The colour is reset before the
    // closing quote, so that quote and the line end are plain.
    EXPECT_EQ(out(leader), "\033[32mBob group-says 'go\033[0m'\n\r");
    EXPECT_EQ(out(member), "You group-say 'go'\n\r");
    EXPECT_EQ(out(stray), "");

    do_gsay(stray, "me too", 232, 0);
    EXPECT_EQ(out(stray), "But you are not the member of a group!\n\r");
}

TEST_F(Talk, QuestAndInformationChannels) {
    char_data *alice = player("Alice", 31, 0);
    char_data *bob = player("Bob", 5, 1);
    char_data *sleeper = player("Carol", 5, 1);
    sleeper->specials.position = POS_SLEEPING;
    for (char_data *c : {alice, bob, sleeper}) {
        SET_BIT(c->specials2.pref, PRF_QUEST);
        SET_BIT(c->specials2.pref2, PRF2_INFO);
    }

    do_qsay(alice, "find it", 297, 0);
    EXPECT_EQ(out(alice), "You quest-say, 'find it'\n\r");
    EXPECT_EQ(out(bob), "Alice quest-says, 'find it'\n\r");
    EXPECT_EQ(out(sleeper), "");

    // At level 31 the list holds just the options open to that level. Names are padded to 12
    // columns, four to a row.
    do_nsay(alice, "", 726, 0);
    EXPECT_EQ(out(alice), "Usage: nsay <option>\n\rOptions available:\n\r"
                          "quest       bye         hi          \n\r");
    // The abbreviation matches a real option that is above level 31, which gets another reply than
    // a word matching no option.
    do_nsay(alice, "sd", 726, 0);
    EXPECT_EQ(out(alice), "You are not godly enough for that!\n\r");
    do_nsay(alice, "zzz", 726, 0);
    EXPECT_EQ(out(alice), "Ummm, duh! Choose an option.\n\r");
    // One letter is enough to pick bye, and the speaker receives the same line as the listeners.
    do_nsay(alice, "b", 726, 0);
    EXPECT_EQ(out(alice), "<Alice: See ya later all! Have fun!>\n\r");
    EXPECT_EQ(out(bob), "<Alice: See ya later all! Have fun!>\n\r");

    alice->player.level = 36;
    do_nsay(alice, "", 726, 0);
    EXPECT_EQ(out(alice), "Usage: nsay <option>\n\rOptions available:\n\r"
                          "quest       sd1         sd5         sd10        \n\r"
                          "sd0         news        bye         hi          \n\r"
                          "qann        \n\r");
    colour(bob, 3);
    do_nsay(alice, "qann", 726, 0);
    EXPECT_EQ(out(bob), "\033[35m<Alice: AQuest: Kill mob 0!>\033[0m\n\r");

    // Whoever has turned the information channel off cannot speak on it either.
    REMOVE_BIT(bob->specials2.pref2, PRF2_INFO);
    do_nsay(bob, "hi", 726, 0);
    EXPECT_EQ(out(bob), "You aren't even aware of system information!\n\r");
}

// The second and third builds have no qann option: never listed, it falls on the end row.
TEST_F(Talk, NsayOptionsByBuild) {
    char_data *alice = player("Alice", 36, 0);
    SET_BIT(alice->specials2.pref2, PRF2_INFO);
    struct {
        int build;
        const char *list_end, *qann;
    } cases[] = {
        {1, "sd0         news        bye         hi          \n\rqann        \n\r",
         "<Alice: AQuest: Kill mob 0!>\n\r"},
        {2, "sd0         news        bye         hi          \n\r\n\r",
         "Ummm, duh! Choose an option.\n\r"},
        {3, "sd0         news        bye         hi          \n\r\n\r",
         "Ummm, duh! Choose an option.\n\r"},
    };
    // The list is closed with a line break whatever its length. Eight options fill two rows of
    // four exactly, so the second and third builds end on an empty line, while the ninth option of
    // the first build starts a row of its own.
    for (const auto &c : cases) {
        vrell_test::BuildScope build(c.build);
        SCOPED_TRACE(c.build);
        do_nsay(alice, "", 726, 0);
        EXPECT_EQ(out(alice), std::string("Usage: nsay <option>\n\rOptions available:\n\r"
                                          "quest       sd1         sd5         sd10        \n\r") +
                                  c.list_end);
        do_nsay(alice, "qann", 726, 0);
        EXPECT_EQ(out(alice), c.qann);
        // In the first build "q" fits both quest and qann; the quest text shows that the earlier
        // option wins.
        do_nsay(alice, "q", 726, 0);
        EXPECT_EQ(out(alice), "<Alice: ANNOUNCEMENT: Quest starting, turn on the Quest channel!>\n\r");
        // "sd1" is also the beginning of "sd10" and must pick the one-minute text, with its
        // singular "minute".
        do_nsay(alice, "sd1", 726, 0);
        EXPECT_EQ(out(alice), "<Alice: SHUTDOWN: T-Minus |1|minute for Mud Shutdown!>\n\r");
        do_nsay(alice, "sd10", 726, 0);
        EXPECT_EQ(out(alice), "<Alice: SHUTDOWN: T-Minus |10|minutes for Mud Shutdown!>\n\r");
    }
}

TEST_F(Talk, DeathNoticesOnTheInformationChannel) {
    char_data *killer = player("Alice", 20, 0);
    char_data *victim = player("Bob", 5, 0);
    char_data *hearer = player("Carol", 5, 1);
    // Bob's own information preference stays off, which is why he hears nothing of the notice
    // about himself.
    SET_BIT(killer->specials2.pref2, PRF2_INFO);
    SET_BIT(hearer->specials2.pref2, PRF2_INFO);

    gen_nfo(victim, nullptr, 1);
    EXPECT_EQ(out(hearer),
              "<An unearthly scream is heard as the Grim Reaper rips Bob's soul away!>\n\r");
    EXPECT_EQ(out(killer),
              "<An unearthly scream is heard as the Grim Reaper rips Bob's soul away!>\n\r");
    EXPECT_EQ(out(victim), "");

    // The texts follow the two draws, taken whatever the type.
    set_random_seed(5);
    // Plays the draws ahead of time: the first call takes one number from 1 to 4 and one from 1 to
    // 2, so the second call's text comes from the third draw. If the call with type 3 drew
    // nothing, the texts would no longer match.
    number(1, 4);
    number(1, 2);
    const int second = number(1, 4);
    set_random_seed(5);
    gen_nfo(victim, nullptr, 3); // sends nothing, but draws
    gen_nfo(killer, victim, 0);
    const char *const kills[] = {"<Alice just brutally slew Bob!>\n\r",
                                 "<Alice holds Bob's heart aloft and shouts, 'FATALITY!'>\n\r",
                                 "<Alice just chopped Bob into little itty bitty pieces!>\n\r",
                                 "<A bell tolls for Bob!>\n\r"};
    // The draw runs from 1 to 4 and the array from 0 to 3.
    EXPECT_EQ(out(hearer), kills[second - 1]);
    // Alice has the channel on, so her empty queue shows that the killer is left out of her own
    // notice.
    EXPECT_EQ(out(killer), "");
}

// The notice goes out while the dead player still stands where it fell, so it
// does not hang on where the revival puts it.
TEST_F(Talk, PermanentDeathNoticeIsHeard) {
    char_data *victim = player("Bob", 5, 0);
    char_data *hearer = player("Carol", 5, 1);
    SET_BIT(hearer->specials2.pref2, PRF2_INFO);
    // Runs once with a real start room and once with none.
    for (int start : {2, int(NOWHERE)}) {
        r_mortal_start_room = start;
        // Undoes the previous round, so that the flag checked below was set by this death.
        REMOVE_BIT(victim->specials2.act, PLR_PERMDEAD);
        // Bob has to stand in a room when he dies, whatever the previous revival did with him.
        if (victim->in_room == NOWHERE) char_to_room(victim, 0);
        clear_all();
        kill_pc_forever(victim);
        EXPECT_TRUE(PLR_FLAGGED(victim, PLR_PERMDEAD));
        EXPECT_EQ(out(hearer),
                  "<An unearthly scream is heard as the Grim Reaper rips Bob's soul away!>\n\r")
            << "start room " << start;
        const std::string seen = out(victim);
        EXPECT_NE(seen.find("Ahhh the pain!  Your life slips away...\n\r"
                            "You die permanantly!  R.I.P.\n\r"),
                  std::string::npos);
    }
    // r_mortal_start_room is global and would otherwise carry over into later tests.
    r_mortal_start_room = NOWHERE;
}

TEST_F(Talk, PageOneOrAll) {
    char_data *alice = player("Alice", 34, 0);
    char_data *bob = player("Bob", 5, 2);
    bob->specials.position = POS_SLEEPING;

    // Paging all includes the pager herself, and sleepers are woken by it just the same.
    do_page(alice, "all wake up", 294, 0);
    EXPECT_EQ(out(alice), "\a\a*Alice* wake up\n\r");
    EXPECT_EQ(out(bob), "\a\a*Alice* wake up\n\r");

    do_page(alice, "bob psst", 294, 0);
    EXPECT_EQ(out(bob), "\a\a*Alice* psst\n\r");
    // A page to one player is also echoed to the sender, with the bells.
    EXPECT_EQ(out(alice), "\a\a*Alice* psst\n\r");
    do_page(alice, "nobody psst", 294, 0);
    EXPECT_EQ(out(alice), "There is no such person in the game!\n\r");

    // Paging all works at level 34 and is refused at 33. The capitals show that the word is
    // recognised in either case, as it would otherwise be taken for an unknown name.
    alice->player.level = 33;
    do_page(alice, "ALL hi", 294, 0);
    EXPECT_EQ(out(alice), "You will never be godly enough to do that!\n\r");
    EXPECT_EQ(out(bob), "");
}

TEST_F(Talk, WriteStartsTheEditorOnABlankNote) {
    char_data *alice = player("Alice", 5, 0);
    char_data *bob = player("Bob", 5, 0);
    obj_data *note = object("note", ITEM_NOTE, alice);

    // Alice carries the note but no quill yet, so the pen is what the reply complains about.
    do_write(alice, "note quill", 153, 0);
    EXPECT_EQ(out(alice), "You have no quill.\n\r");
    do_write(alice, "note", 153, 0);
    EXPECT_EQ(out(alice), "You can't write with a note alone.\n\r");
    do_write(alice, "", 153, 0);
    EXPECT_EQ(out(alice), "Write?  With what?  ON what?  What are you trying to do?!?\n\r");

    // An object she does carry still has to be a pen to be written with.
    object("stone", ITEM_OTHER, alice);
    do_write(alice, "note stone", 153, 0);
    EXPECT_EQ(out(alice), "A stone is no good for writing with.\n\r");

    object("quill", ITEM_PEN, alice);
    // Any text in action_description marks the note as written on, and a used note is refused.
    note->action_description = "old words\n\r";
    do_write(alice, "note quill", 153, 0);
    EXPECT_EQ(out(alice), "There's something written on it already.\n\r");
    note->action_description.clear();

    do_write(alice, "note quill", 153, 0);
    EXPECT_EQ(out(alice), "Ok.. go ahead and write.. end the note with a @.\n\r");
    EXPECT_EQ(out(bob), "Alice begins to jot down a note.\n\r");
    // The editor works straight on the note's own string, up to 1000 characters, so the note has
    // to stay alive for as long as the editing lasts.
    EXPECT_EQ(alice->desc->str, &note->action_description);
    EXPECT_EQ(alice->desc->max_str, 1000);
    EXPECT_TRUE(PLR_FLAGGED(alice, PLR_WRITING));
}

} // namespace
