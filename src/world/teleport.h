// Room teleporters; the game loop calls the job every 10 pulses.
#pragma once

void TeleportPulseStuff(int pulse);
