#include "magic/follower_protos.h"

#include <string>

#include "core/utils.h"
#include "magic/spells.h"
#include "magic/transport.h"
#include "world/db.h"

namespace {

bool corpse_missing = false, pet_missing = false;

bool missing(int vnum, const char *spell, std::string &list) {
    if (real_mobile(vnum) >= 0) return false;
    list += sformat(" %s (mobile %d)", spell, vnum);
    return true;
}

} // namespace

void find_follower_prototypes() {
    std::string list;
    corpse_missing = missing(ANIMATED_CORPSE_VNUM, "animate dead", list);
    pet_missing = missing(MONSUMI_PET_VNUM, "monsumi", list);
    // A world without them is playable: the two spells are refused, as the boards
    // without their objects are disabled.
    if (!list.empty()) log("Summoning spells without their mobile, refused:" + list);
}

bool follower_prototype_missing(int spell) {
    if (spell == SPELL_ANIMATE_DEAD) return corpse_missing;
    if (spell == SPELL_MONSUMI) return pet_missing;
    return false;
}
