// Runs a test's block under one build's rules and goes back to the main build's after,
// so tests sharing a process never see another build's choices.
#pragma once

#include "builds/rules.h"

namespace vrell_test {

struct BuildScope {
    explicit BuildScope(int build) { select_build(build); }
    ~BuildScope() { select_build(1); }
    BuildScope(const BuildScope &) = delete;
    BuildScope &operator=(const BuildScope &) = delete;
};

} // namespace vrell_test
