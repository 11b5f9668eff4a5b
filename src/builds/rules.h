// What the second and third builds change, gathered in one record that each
// program's main selects before anything else runs.
#pragma once

struct build_rules {
    int build; // 1 main, 2 second, 3 third
};

extern const build_rules *rules;
void select_build(int build);
