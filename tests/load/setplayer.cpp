// Sets a stored player's level and credits, for the load driver's set-up: the kill test
// needs an immortal, a clan founder and players who can pay to join. Run it while the
// server is down, so no character in the game overwrites the change.
// Usage: setplayer DATADIR NAME LEVEL CREDITS
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "world/db.h"
#include "world/playerfile.h"
#include "world/structs.h"

int main(int argc, char **argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s DATADIR NAME LEVEL CREDITS\n", argv[0]);
        return 2;
    }
    if (chdir(argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    descriptor_data scratch; // the password hash lands on a connection
    auto *ch = new char_data;
    clear_char(ch);
    ch->desc = &scratch;
    bool ok = LoadCharV4(argv[2], ch, LOAD_PLAYER) == 0 && !ch->player.name.empty();
    if (ok) {
        ch->player.level = sbyte(std::atoi(argv[3]));
        ch->points.exp = std::atoi(argv[4]);
        if (ch->points.max_hit <= 0) ch->points.max_hit = ch->points.hit = 100;
        ok = SaveCharV4(ch, 1, 0, -1) == 1;
    }
    ch->desc = nullptr;
    free_char(ch);
    if (!ok) std::fprintf(stderr, "%s: no such player, or the save failed\n", argv[2]);
    return ok ? 0 : 1;
}
