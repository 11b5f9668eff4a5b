#include "magic/follower_protos.h"

#include "core/utils.h"
#include "magic/spells.h"
#include "magic/transport.h"
#include "world/db.h"

namespace {

bool corpse_missing = false, pet_missing = false;

bool missing(int vnum, const char *spell) {
    if (real_mobile(vnum) >= 0) return false;
    log(sformat("SYSERR: mobile %d is missing: %s can make no follower.", vnum, spell));
    return true;
}

} // namespace

void find_follower_prototypes() {
    corpse_missing = missing(ANIMATED_CORPSE_VNUM, "animate dead");
    pet_missing = missing(MONSUMI_PET_VNUM, "monsumi");
}

bool follower_prototype_missing(int spell) {
    if (spell == SPELL_ANIMATE_DEAD) return corpse_missing;
    if (spell == SPELL_MONSUMI) return pet_missing;
    return false;
}
