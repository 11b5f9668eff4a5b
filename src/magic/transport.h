// Transport spells.
#pragma once

#include "world/structs.h"

// Sends the victim to the recall room (virtual number 1000); the recall command
// is this spell and nothing more.
void spell_word_of_recall(sbyte level, char_data *ch, char_data *victim, obj_data *obj);

constexpr int RECALL_ROOM_VNUM = 1000;
// The mobiles animate dead and monsumi make, and the zombie master whose own
// animations are stronger.
constexpr int ANIMATED_CORPSE_VNUM = 40096;
constexpr int MONSUMI_PET_VNUM = 40097;
constexpr int ZOMBIE_MASTER_VNUM = 26097;

// Haste on the victim, unless it is hasted already.
void spell_haste(sbyte level, char_data *ch, char_data *victim, obj_data *obj);
// Haste on every unhasted member of ch's group in its room while ch has the mana.
void spell_group_haste(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_fly(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_group_fly(int level, char_data *ch, char_data *victim, obj_data *obj);

// Teleport moves the victim (ch when there is none) to a random room.
void spell_teleport(int level, char_data *ch, char_data *victim, obj_data *obj);
// Succor moves ch to the victim; summon moves the victim to ch.
void spell_succor(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_summon(int level, char_data *ch, char_data *victim, obj_data *obj);
// Raises the corpse obj as a charmed follower of ch.
void spell_animate_dead(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_monsumi(int level, char_data *ch, char_data *victim, obj_data *obj);

// A room teleport may land in.
bool teleport_may_land(int room);
// A random such room, or -1 when the world has none (a bounded number of draws,
// then one walk over the table).
int random_teleport_room();
// Whether ch may move the player victim by summon or teleport without player
// killing: the victim accepts summoning or is a killer.
bool consents_to_move(const char_data *victim);
