// The save-file world with what the community code needs beside it: the board,
// vote and locker folders, and a board object.
#pragma once

#include "../../fixtures/players/persist_world.h"
#include "world/boards.h"
#include "world/clans.h"
#include "world/mail.h"
#include "world/vote.h"
#include "world/objsave.h"

namespace community_fixture {
using namespace persist_fixture;

constexpr int MORT_BOARD = 3099;
constexpr int HALL = 4; // the room everyone stands in (vnum 1000)

class CommunityWorld : public PersistWorld {
  protected:
    void SetUp() override {
        PersistWorld::SetUp();
        for (const char *d : {"boards", "misc", "text", "plrobjs/clanlock"})
            std::filesystem::create_directories(d);
        add_proto(MORT_BOARD, ITEM_OTHER, "a bulletin board");
        obj_proto[real_object(MORT_BOARD)].obj_flags.wear_flags = 0;
        mail_clock = fixed_clock;
        vote_data = vote_dat();
        vote_results.clear();
        voting_toggle = 1;
    }
    void TearDown() override {
        forget_boards();
        clear_clans();
        vote_results.clear();
        vote_data = vote_dat();
        for (index_data &ix : mob_index)
            ix.func = nullptr;
        descriptor_list = nullptr; // the connections go with their characters
        PersistWorld::TearDown();
    }

    obj_data *put_board() {
        obj_data *b = load(MORT_BOARD);
        obj_to_room(b, HALL);
        return b;
    }
    char_data *player_at(const char *name, int level) {
        char_data *ch = make_player(name);
        ch->player.level = sbyte(level);
        static int32_t next_id = 100;
        ch->specials2.idnum = next_id++;
        ch->desc->next = descriptor_list;
        descriptor_list = ch->desc;
        return ch;
    }
    static std::string take(char_data *ch) {
        std::string s = output_of(ch);
        clear_output(ch);
        return s;
    }
};

} // namespace community_fixture
