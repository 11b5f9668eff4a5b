// Room teleporters; the game loop calls the job every 10 pulses.
#pragma once

#include <vector>

void TeleportPulseStuff(int pulse);
// The job walks only the rooms with teleporter settings: the list is built at boot,
// and whatever changes a room's settings afterwards tells it about that room.
void build_teleport_list();
void teleport_room_changed(int room);
const std::vector<int> &teleport_rooms();
