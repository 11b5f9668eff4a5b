// The world records: characters, objects, rooms, zones, prototypes' index rows,
// affects, followers and the connection record. Plain structs with public fields;
// widths are part of the player-file layout, so they stay as declared.
#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <vector>

typedef int8_t sbyte;
typedef uint8_t ubyte;
typedef int16_t sh_int;
typedef uint16_t ush_int;

constexpr int MAX_SKILLS = 300;    // skill and spell numbers 0-299
constexpr int MAX_WEAR = 21;       // equipment slots 0-20
constexpr int NUM_OF_DIRS = 10;    // exits per room
constexpr int MAX_OBJ_AFFECT = 5;  // modifiers per object
constexpr int MAX_PIECES = 10;     // pieces of an assembled object
constexpr int NUM_IMMUNE = 10;     // immunity fractions for apply locations 41-50
constexpr int MAX_INPUT_LENGTH = 256;
constexpr int MAX_RAW_INPUT_LENGTH = 8192;
constexpr int MAX_STRING_LENGTH = 8192;
constexpr int MAX_ALIASES = 30;
constexpr int MAX_ACTIONS = 5;

constexpr sh_int NOWHERE = -1;
constexpr sh_int NOTHING = -1;

struct char_data;
struct obj_data;
struct descriptor_data;
struct viewlog_data;

// Handler shapes shared by the whole server.
typedef void (*command_proc)(char_data *ch, const char *argument, int cmd, int subcmd);
typedef int (*special_proc)(char_data *ch, int cmd, const char *argument);

// ---------------------------------------------------------------------------
// Small records

struct extra_descr_data {
    std::string keyword;
    std::string description;
};

struct time_data {
    int32_t birth = 0;
    int32_t logon = 0;
    int32_t played = 0;
};

struct time_info_data {
    sbyte hours = 0;
    sbyte day = 0;
    sbyte month = 0;
    sh_int year = 0;
};

struct affected_type {
    int32_t type = 0;
    sh_int duration = 0; // ticks left; -1 permanent
    int32_t modifier = 0;
    int32_t location = 0;
    int32_t bitvector = 0; // word index in the top six bits, mask in the low 26
    affected_type *next = nullptr;
};

struct follow_type {
    char_data *follower = nullptr;
    follow_type *next = nullptr;
};

struct memory_rec_struct {
    int32_t id = 0;
    memory_rec_struct *next = nullptr;
};

struct alias_str {
    char name[12] = {};
    char comm[82] = {};
    int32_t args = 0;
    sh_int coms = 0;
    alias_str *pnext = nullptr;
};

struct action_str {
    char trigger[82] = {};
    char comm[82] = {};
    action_str *pnext = nullptr;
};

// ---------------------------------------------------------------------------
// Characters

struct char_player_data {
    std::string name;
    std::string short_descr;
    std::string long_descr;
    std::string description;
    std::string title;
    sbyte sex = 0;
    sbyte race = 0;
    sbyte level = 0;
    time_data time;
};

struct char_ability_data {
    sbyte str = 0;
    sbyte str_add = 0;
    sbyte intel = 0;
    sbyte wis = 0;
    sbyte dex = 0;
    sbyte con = 0;
};

struct char_point_data {
    sh_int mana = 0;
    sh_int max_mana = 0;
    sh_int hit = 0;
    sh_int max_hit = 0;
    sh_int move = 0;
    sh_int max_move = 0;
    sh_int ac_body = 0;
    sh_int ac_head = 0;
    sh_int ac_arms = 0;
    sh_int ac_legs = 0;
    int32_t exp = 0;
    sbyte hitroll = 0;
    sbyte damroll = 0;
};

struct char_special_data {
    char_data *fighting = nullptr;
    char_data *hunting = nullptr;
    int32_t hunt_kill = 0;
    int32_t hunt_kill_toggle = 0;
    int32_t hunt_kill_homeroom = 0;
    void *special_data = nullptr;
    int32_t ignore_idnum = 0;
    int32_t reply_num = 0;
    char_data *protecting = nullptr;
    char_data *consent = nullptr;
    int32_t aff_bits[4] = {};
    sbyte position = 0;
    sbyte default_pos = 0;
    int32_t carry_weight = 0;
    int32_t carry_items = 0;
    int32_t timer = 0;
    sh_int was_in_room = 0;
    sbyte damnodice = 0;
    sbyte damsizedice = 0;
    sbyte last_direction = 0;
    int32_t attack_type = 0;
    sh_int invis_level = 0;
    int32_t generic = 0;
    int32_t sphere = 0;
    memory_rec_struct *memory = nullptr;
    void *regrecord = nullptr;
    float adj_immune[NUM_IMMUNE] = {};
};

struct char_special2_data {
    int32_t idnum = 0;
    sh_int load_room = 0;
    int32_t alignment = 0;
    int32_t act = 0;
    int32_t pref = 0;
    int32_t pref2 = 0;
    int32_t wimp_level = 0;
    sbyte freeze_level = 0;
    ubyte bad_pws = 0;
    sh_int apply_saving_throw[5] = {};
    char poofIn[80] = {};
    char poofOut[80] = {};
    sh_int clannum = 0;
    sh_int remortnum = 0;
    int32_t questpnts = 0;
    float immune[NUM_IMMUNE] = {};
    // The third build's record carries these two; nothing reads or writes them and no
    // build saves them (clan membership is clannum and CLANLEADER).
    sh_int clan = 0;
    ubyte clanlevel = 0;
};

struct char_data {
    sh_int nr = 0;
    sh_int in_room = NOWHERE;
    ush_int reg_status = 0;
    char reg_key[14] = {};
    char tmp_host[31] = {};
    char tmp_pwd[11] = {};
    char_player_data player;
    char_ability_data abilities;
    char_ability_data tmpabilities;
    char_point_data points;
    char_special_data specials;
    char_special2_data specials2;
    std::vector<ubyte> skills; // players: MAX_SKILLS entries; empty means no table
    affected_type *affected = nullptr;
    obj_data *equipment[MAX_WEAR] = {};
    obj_data *carrying = nullptr;
    descriptor_data *desc = nullptr;
    char_data *next_in_room = nullptr;
    char_data *next = nullptr;
    char_data *next_fighting = nullptr;
    follow_type *followers = nullptr;
    char_data *master = nullptr;
    alias_str *aliases = nullptr;
    int32_t num_aliases = 0;
    action_str *actions = nullptr;
    int32_t num_actions = 0;
    int64_t mob_kill_stat = 0;
    int32_t num_mob_kills = 0;
    int32_t player_rating = 0;
    int32_t num_dts = 0;
    int32_t num_deaths = 0;
    int32_t ass_kills = 0;
    int32_t ass_deaths = 0;

    // Saved object records whose prototype this world lacks (a partial world), kept byte
    // for byte and written back with the objects, so they return with the full world.
    std::string kept_records;
    int32_t num_kept_records = 0;
    // Live only: when its objects were last written (an object mark), and the players
    // whose objects it received since, with the mark of each hand-over.
    uint64_t objects_written = 0;
    std::vector<std::pair<int32_t, uint64_t>> objects_from;

    // Live only: set by extract_char; the record is released after the pass.
    bool extracted = false;
    // Live only: counts deaths and extractions, so a caller can tell its victim
    // came back (see still_here).
    uint32_t life = 0;
};

// ---------------------------------------------------------------------------
// Objects

struct obj_flag_data {
    int32_t value[4] = {};
    int32_t type_flag = 0;
    int32_t wear_flags = 0;
    int32_t extra_flags = 0;
    int32_t weight = 0;
    int32_t init_weight = 0;
    int32_t cost = 0;
    int32_t timer = 0;
    int32_t bitvector = 0;
    int32_t pieces[MAX_PIECES] = {};
    int32_t numpieces = 0;
};

struct obj_affected_type {
    int32_t location = 0;
    int32_t modifier = 0;
};

struct obj_data {
    sh_int item_number = NOTHING;
    sh_int in_room = NOWHERE;
    ush_int owned = 0;
    sh_int damage = 0;
    sh_int rating = 0;
    obj_flag_data obj_flags;
    obj_affected_type affected[MAX_OBJ_AFFECT];
    std::string name;
    std::string description;
    std::string short_description;
    std::string action_description;
    std::vector<extra_descr_data> ex_description; // front is the head of the list
    char_data *carried_by = nullptr;
    obj_data *in_obj = nullptr;
    obj_data *contains = nullptr;
    obj_data *next_content = nullptr;
    obj_data *next = nullptr;

    // Live only: the player it last left (idnum, 0 for none) and when (see handler's
    // object marks), so a receiver's save can bring that player's file up to date.
    int32_t left_player = 0;
    uint64_t left_at = 0;

    // Live only: set by extract_obj; the record is released after the pass.
    bool extracted = false;
};

// ---------------------------------------------------------------------------
// Rooms and zones

struct room_direction_data {
    std::string general_description;
    std::string keyword;
    sh_int exit_info = 0;
    sh_int key = 0;
    sh_int to_room = NOWHERE;
    int32_t action_cmd = 0;
    std::string action_desc;
};

struct room_data {
    sh_int number = 0;
    sh_int zone = 0;
    sh_int sector_type = 0;
    sh_int zone_flag = 0;
    int32_t tele_time = 0;
    int32_t tele_targ = 0;
    int32_t tele_mask = 0;
    int32_t tele_cnt = 0;
    int32_t tele_range_beg = 0;
    int32_t tele_range_end = 0;
    int32_t tele_inc = 0;
    std::string name;
    std::string description;
    std::vector<extra_descr_data> ex_description;
    std::unique_ptr<room_direction_data> dir_option[NUM_OF_DIRS];
    int32_t room_flags = 0;
    int32_t light = 0;
    special_proc funct = nullptr;
    obj_data *contents = nullptr;
    char_data *people = nullptr;
};

struct reset_cmd {
    int32_t cmd = 0;
    void *pmob = nullptr;
    void *pobj = nullptr;
    int32_t if_flag = 0;
    int32_t arg1 = 0;
    int32_t arg2 = 0;
    int32_t arg3 = 0;
    int32_t prob = -1;
    reset_cmd *pnext = nullptr;
    reset_cmd *pifcmd = nullptr;
    reset_cmd *pelsecmd = nullptr;
    int32_t line = 0; // line of the zone file, for log lines
};

struct zone_data {
    std::string name;
    int32_t version = 0;
    int32_t lifespan = 0;
    int32_t age = 0;
    int32_t top = 0;
    int32_t zone_type = 0;
    int32_t reset_mode = 0;
    int32_t number = 0;
    int32_t real_beg = 0;
    int32_t real_end = 0;
    reset_cmd *pcmds = nullptr;
};

struct index_data {
    int32_t virtual_nr = 0; // "virtual" is a keyword here
    int32_t number = 0;
    special_proc func = nullptr;
};

// ---------------------------------------------------------------------------
// Connections

typedef std::deque<std::string> txt_q;

struct snoop_data {
    char_data *snooping = nullptr;
    char_data *snoop_by = nullptr;
};

struct descriptor_data {
    // What every pass reads of every connection comes first, in one cache line, so the
    // walks of the connection list touch as little memory as they can.
    descriptor_data *next = nullptr;
    int descriptor = -1;
    int connected = 0;
    int wait = 0;
    // Passes since this connection last gave a line.
    int idle_passes = 0;
    // Passes since this connection last left the game (or arrived), while outside it.
    int outside_passes = 0;
    int prompt_mode = 0;
    char_data *character = nullptr;
    std::string *str = nullptr;  // text the line editor appends to
    long showstr_point = -1;     // offset into showstr_head; -1 when not paging
    // Line end that closed the last read when its partner may follow in the next one.
    char half_eol = 0;
    bool str_one_line = false;   // the text is one line: a name, short description, title
    ubyte bad_pws = 0;
    txt_q output;
    txt_q input;
    // Output not yet taken by the socket (EAGAIN); written first next pass.
    std::string pending_out;
    // The raw input lives apart, so the records stay small and the list walks touch few
    // pages; whether it still holds a whole line is known without reading it.
    std::unique_ptr<char[]> buf = std::make_unique<char[]>(MAX_RAW_INPUT_LENGTH);
    bool line_held = false;
    char_data *original = nullptr;
    snoop_data snoop;
    viewlog_data *pviewlog = nullptr;
    int max_str = 0;
    int desc_num = 0;
    time_t login_time = 0;
    std::string name; // letter recipient while writing mail
    std::string showstr_head;    // the pager's own copy of the text
    char host[50] = {};
    char pwd[11] = {};
    char last_input[255] = {};
};
