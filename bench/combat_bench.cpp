// Fights at scale: boots the data directory given (the generated world of bench/run),
// starts 200 fights between pairs of its mobiles, each pair in a room of its own, and
// runs 400 combat rounds. Reports the processor time of one round (mean and worst).
// usage: combat_bench LIBDIR [FIGHTS] [ROUNDS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#include <vector>

#include "combat/fight.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"

namespace {

double cpu_ms() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// A fighter that lasts the whole run.
void harden(char_data *ch) {
    ch->points.max_hit = ch->points.hit = 30000;
    ch->specials2.act &= ~(MOB_WIMPY | MOB_MEMORY);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: combat_bench LIBDIR [FIGHTS] [ROUNDS]\n");
        return 2;
    }
    const int fights = argc > 2 ? atoi(argv[2]) : 200;
    const int rounds = argc > 3 ? atoi(argv[3]) : 400;
    if (chdir(argv[1]) != 0) {
        perror(argv[1]);
        return 1;
    }
    set_random_seed(1);
    boot_db();
    if (top_of_mobt < 0 || top_of_world < fights) {
        fprintf(stderr, "the world is too small for %d fights\n", fights);
        return 1;
    }
    for (int i = 0; i < fights; ++i) {
        char_data *a = read_mobile(i % (top_of_mobt + 1), REAL);
        char_data *b = read_mobile((i + 1) % (top_of_mobt + 1), REAL);
        const int room = 1 + i * (top_of_world / (fights + 1));
        char_to_room(a, room);
        char_to_room(b, room);
        harden(a);
        harden(b);
        if (i % 4 == 0) SET_AFFECT(a, AFF_HASTE);
        if (i % 8 == 0) a->specials2.act |= MOB_THIT;
        if (!a->specials.fighting) set_fighting(a, b);
        if (!b->specials.fighting) set_fighting(b, a);
    }
    std::vector<double> times;
    times.reserve(size_t(rounds));
    for (int r = 0; r < rounds; ++r) {
        const double t0 = cpu_ms();
        perform_violence();
        times.push_back(cpu_ms() - t0);
        release_extracted();
    }
    int still = 0;
    for (char_data *k = combat_list; k; k = k->next_fighting)
        ++still;
    double sum = 0, worst = 0;
    for (double t : times) {
        sum += t;
        worst = std::max(worst, t);
    }
    printf("combat: %d fights, %d rounds, %d fighters at the end\n", fights, rounds, still);
    printf("cpu per combat round: %.3f ms mean, %.3f ms worst\n", sum / rounds, worst);
    return 0;
}
