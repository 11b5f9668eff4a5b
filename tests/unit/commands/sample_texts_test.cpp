// The sample's help, immortal help and socials cover the command table of every build:
// each command a mortal can type has a help entry under its own name, each immortal
// command a wizhelp entry, and each social a record of its own with every form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "commands/act.movement.h"
#include "commands/act.social.h"
#include "core/help.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "build_scope.h"

namespace {

struct sample_index {
    std::vector<help_index_element> index;
    int top = -1;
    FILE *fl = nullptr;
    explicit sample_index(const char *path) {
        fl = fopen(path, "r");
        if (fl) index = build_help_index(fl, top);
    }
    ~sample_index() {
        if (fl) fclose(fl);
    }
    // The entry found for a word must carry that word itself, not a longer one it
    // abbreviates. "at" is a fill word, which no keyword line can hold: a keyword
    // beginning "at_" stands for it.
    bool covers(const std::string &name) const {
        const int hit = help_search(index, top, name.c_str());
        if (hit < 0) return false;
        const std::string &key = index[size_t(hit)].keyword;
        if (fill_word(name.c_str())) return key.rfind(name + "_", 0) == 0;
        return str_cmp(key.c_str(), name.c_str()) == 0;
    }
};

struct command_ref {
    int number;
    std::string name;
    int level;
    bool social;
};

// The typeable commands of the running build's table.
std::vector<command_ref> table_commands() {
    assign_command_pointers();
    std::vector<command_ref> list;
    for (int i = 1; i < MAX_CMD_LIST && command[i - 1][0] != '\n'; ++i) {
        const command_info &c = cmd_info[i];
        if (!c.command_pointer || !*command[i - 1] || c.command_pointer == do_move) continue;
        list.push_back({i, command[i - 1], c.minimum_level, c.is_social != 0});
    }
    return list;
}

TEST(SampleTexts, HelpAndWizhelpCoverEveryCommandOfEachBuild) {
    const sample_index help(VRELL_SAMPLE "/text/help_table");
    const sample_index wizhelp(VRELL_SAMPLE "/text/wizhelp_table");
    ASSERT_TRUE(help.fl && wizhelp.fl);
    for (int build = 1; build <= 3; ++build) {
        vrell_test::BuildScope scope(build);
        int mortal = 0, immortal = 0;
        for (const command_ref &c : table_commands()) {
            if (c.social) continue;
            if (c.level <= 30) {
                ++mortal;
                EXPECT_TRUE(help.covers(c.name)) << "build " << build << ": help " << c.name;
            } else {
                ++immortal;
                EXPECT_TRUE(wizhelp.covers(c.name))
                    << "build " << build << ": wizhelp " << c.name << " (level " << c.level << ")";
            }
        }
        EXPECT_GT(mortal, 150);
        EXPECT_GT(immortal, 80);
    }
}

// The words of the first hour that are no command have entries, and every entry fits
// the help reply and, but for the rules, one page of the pager: a longer one would
// hold the player's next command at the pager prompt.
TEST(SampleTexts, HelpTopicsBeyondTheCommandNames) {
    const sample_index help(VRELL_SAMPLE "/text/help_table");
    ASSERT_TRUE(help.fl);
    for (const char *topic : {"board", "note", "booth", "credits", "rules", "quit"})
        EXPECT_TRUE(help.covers(topic)) << topic;
    for (const help_index_element &e : help.index) {
        const std::string entry = help_read_entry(help.fl, e.pos);
        EXPECT_LT(entry.size(), 8000u) << e.keyword;
        const long lines = std::count(entry.begin(), entry.end(), '\n');
        if (e.keyword != "rules" && e.keyword != "conduct") {
            EXPECT_LE(lines, 22) << e.keyword;
        }
    }
}

// Codes act would fill in, by the text's place: the actor's own texts go out as they
// are, the room's without a target know only the actor.
bool codes_fit(const std::optional<std::string> &text, const std::string &allowed) {
    if (!text) return true;
    for (size_t i = 0; i < text->size(); ++i)
        if ((*text)[i] == '$' && (i + 1 == text->size() || allowed.find((*text)[i + 1]) == std::string::npos))
            return false;
    return true;
}

TEST(SampleTexts, EverySocialHasItsOwnRecordWithEveryForm) {
    SOCIALS_FILE = VRELL_SAMPLE "/misc/socials";
    boot_social_messages();
    SOCIALS_FILE = "misc/socials";
    ASSERT_GE(list_top, 0);
    std::map<std::string, std::string> first_owner; // a text and the social that has it
    int socials = 0;
    for (const command_ref &c : table_commands()) {
        if (!c.social) continue;
        ++socials;
        SCOPED_TRACE(c.name);
        const int nr = find_action(c.number);
        ASSERT_GE(nr, 0) << "no record";
        const social_messg &m = soc_mess_list[size_t(nr)];
        const std::optional<std::string> *forms[] = {&m.char_no_arg, &m.others_no_arg,
                                                     &m.char_found,  &m.others_found,
                                                     &m.vict_found,  &m.not_found,
                                                     &m.char_auto,   &m.others_auto};
        for (const auto *f : forms)
            EXPECT_TRUE(f->has_value() && !(*f)->empty()) << "a form is missing";
        EXPECT_TRUE(codes_fit(m.char_no_arg, "") && codes_fit(m.not_found, "") &&
                    codes_fit(m.char_auto, ""));
        EXPECT_TRUE(codes_fit(m.others_no_arg, "nmse") && codes_fit(m.others_auto, "nmse"));
        EXPECT_TRUE(codes_fit(m.char_found, "nmseNMSE") && codes_fit(m.others_found, "nmseNMSE") &&
                    codes_fit(m.vict_found, "nmseNMSE"));
        for (const auto *text : {&m.char_no_arg, &m.char_found, &m.others_found})
            if (text->has_value()) {
                auto [it, fresh] = first_owner.emplace(**text, c.name);
                EXPECT_TRUE(fresh) << "shares \"" << **text << "\" with " << it->second;
            }
    }
    EXPECT_EQ(socials, 418);
}

} // namespace
