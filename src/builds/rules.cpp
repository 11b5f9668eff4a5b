#include "builds/rules.h"

static const build_rules main_rules = {1};
static const build_rules second_rules = {2};
static const build_rules third_rules = {3};

const build_rules *rules = &main_rules;

void select_build(int build) {
    rules = build == 2 ? &second_rules : build == 3 ? &third_rules : &main_rules;
}
