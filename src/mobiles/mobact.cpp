#include "mobiles/mobact.h"

#include "core/utils.h"

void remember(char_data *ch, char_data *victim) {
    if (!IS_NPC(ch) || IS_NPC(victim)) return;
    const int32_t id = victim->specials2.idnum;
    for (memory_rec_struct *m = ch->specials.memory; m; m = m->next)
        if (m->id == id) return;
    auto *m = new memory_rec_struct;
    m->id = id;
    m->next = ch->specials.memory;
    ch->specials.memory = m;
}

void forget(char_data *ch, char_data *victim) {
    const int32_t id = IS_NPC(victim) ? -1 : victim->specials2.idnum;
    for (memory_rec_struct **link = &ch->specials.memory; *link; link = &(*link)->next) {
        if ((*link)->id != id) continue;
        memory_rec_struct *m = *link;
        *link = m->next;
        delete m;
        return;
    }
}

void clearMemory(char_data *ch) {
    while (memory_rec_struct *m = ch->specials.memory) {
        ch->specials.memory = m->next;
        delete m;
    }
}
