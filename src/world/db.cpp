// The boot: world tables, index files, the string share table, the text files,
// the identifier counter, the ITEMS report and the vrellbooth list.
#include "builds/rules.h"
#include "world/db.h"
#include "world/teleport.h"
#include "combat/messages.h"
#include "combat/fight.h"
#include "world/constants.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <forward_list>
#include <string_view>
#include <functional>
#include <vector>
#include <unistd.h>

#include "core/comm.h"
#include "core/interpreter.h"
#include "core/ban.h"
#include "core/help.h"
#include "commands/act.social.h"
#include "commands/quests.h"
#include "mobiles/spec_assign.h"
#include "world/clans.h"
#include "world/vote.h"
#include "core/utils.h"
#include "world/filefmt.h"
#include "magic/follower_protos.h"
#include "magic/spells.h"
#include "world/weather.h"
#include "mobiles/rating.h"
#include "mobiles/shop.h"
#include "world/zone_reset.h"
#include "world/zones.h"
#include "world/handler.h"
#include "world/playerfile.h"

std::vector<room_data> world;
int top_of_world = -1;
std::vector<char_data> mob_proto;
std::vector<index_data> mob_index;
int top_of_mobt = -1;
std::vector<obj_data> obj_proto;
std::vector<index_data> obj_index;
int top_of_objt = -1;
std::vector<zone_data> zone_table;
int top_of_zone_table = -1;

char_data *character_list = nullptr;
obj_data *object_list = nullptr;

time_info_data time_info;
time_t boot_time = 0;

std::string news, credits, motd, imotd, help, info, wizlist, immlist, policies, handbook,
    handbook2, handbook3, qhandbook, background, wiznews;
FILE *help_fl = nullptr, *wizhelp_fl = nullptr;

std::vector<vrell_data> vrell_dat;
int top_of_vrell = -1;

// ---------------------------------------------------------------------------
// Fatal boot errors. Flush what was printed so the log shows how far we got.

void (*boot_abort_hook)() = nullptr;

void boot_abort() {
    fflush(stdout);
    fflush(stderr);
    if (boot_abort_hook) boot_abort_hook();
    abort();
}

void boot_format_error(const std::string &what) {
    log("SYSERR: Format error in " + what);
    boot_abort();
}

// ---------------------------------------------------------------------------
// Low-level readers shared by the world-file readers.

// One thread reads the world files, so the reads below take no stream lock.

bool fread_line(FILE *fl, std::string &line, bool *had_eol) {
    line.clear();
    int c;
    bool any = false;
    while ((c = getc_unlocked(fl)) != EOF) {
        any = true;
        if (c == '\n') {
            if (had_eol)
                *had_eol = true;
            return true;
        }
        line.push_back(char(c));
    }
    if (had_eol)
        *had_eol = false;
    return any;
}

namespace {
// isspace in the "C" locale the server runs in, without the call.
inline bool is_space(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
} // namespace

bool fread_word(FILE *fl, std::string &word) {
    word.clear();
    int c;
    do
        c = getc_unlocked(fl);
    while (c != EOF && is_space(c));
    if (c == EOF)
        return false;
    while (c != EOF && !is_space(c)) {
        word.push_back(char(c));
        c = getc_unlocked(fl);
    }
    if (c != EOF)
        ungetc(c, fl);
    return true;
}

bool parse_long(const std::string &s, long &value) {
    if (s.empty())
        return false;
    errno = 0;
    char *end = nullptr;
    value = strtol(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

bool fread_long(FILE *fl, long &value) {
    std::string tok;
    return fread_word(fl, tok) && parse_long(tok, value);
}

long fread_number(FILE *fl, const std::string &label, const char *field, long lo, long hi) {
    long v;
    if (!fread_long(fl, v))
        boot_format_error(sformat("%s: expected a number for %s", label.c_str(), field));
    if (v < lo || v > hi)
        boot_format_error(sformat("%s: %s %ld does not fit (%ld to %ld)", label.c_str(), field, v,
                                  lo, hi));
    return v;
}

void fread_to_eol(FILE *fl) {
    int c;
    while ((c = getc_unlocked(fl)) != EOF && c != '\n') {
    }
}

// ---------------------------------------------------------------------------
// The string share table: 20 buckets by byte sum modulo 19 (so bucket 19 stays
// empty). Texts are never released: records everywhere hold copies of them.

namespace {
constexpr int SHARE_BUCKETS = 20;
std::forward_list<std::string> rdesc_hash[SHARE_BUCKETS];
// The buckets are long lists in a big world; this index finds a text at once. It is
// open addressing over one array, so a look-up touches one slot and, on a match,
// the text: the boot looks up every text it reads.
class text_index {
  public:
    const std::string *find(std::string_view text, size_t hash) const {
        if (slots_.empty()) return nullptr;
        for (size_t i = hash & mask(); slots_[i].text; i = (i + 1) & mask())
            if (slots_[i].hash == hash && *slots_[i].text == text) return slots_[i].text;
        return nullptr;
    }
    void insert(const std::string *text, size_t hash) {
        if ((used_ + 1) * 2 > slots_.size()) grow((used_ + 1) * 2);
        place(text, hash);
        ++used_;
    }
    // Room for this many texts in all without growing.
    void reserve(size_t texts) {
        if (texts * 2 > slots_.size()) grow(texts * 2);
    }
    size_t size() const { return used_; }
    void clear() {
        slots_.clear();
        slots_.shrink_to_fit();
        used_ = 0;
    }

  private:
    struct slot {
        size_t hash = 0;
        const std::string *text = nullptr;
    };
    std::vector<slot> slots_;
    size_t used_ = 0;

    size_t mask() const { return slots_.size() - 1; }
    void place(const std::string *text, size_t hash) {
        size_t i = hash & mask();
        while (slots_[i].text)
            i = (i + 1) & mask();
        slots_[i] = {hash, text};
    }
    void grow(size_t at_least) {
        size_t n = 64;
        while (n < at_least)
            n *= 2;
        std::vector<slot> old = std::move(slots_);
        slots_.assign(n, slot{});
        for (const slot &s : old)
            if (s.text) place(s.text, s.hash);
    }
};

text_index share_index;
size_t share_count = 0;
const std::string no_text;

// Distinct texts a room, mobile or object brings, about: its names and descriptions
// and a room's exits. The share table is sized from the record counts with it, so
// that it does not grow and rehash through the boot.
constexpr size_t TEXTS_PER_RECORD = 4;

void expect_shared_texts(size_t more) {
    share_index.reserve(share_index.size() + more);
}

int share_bucket(const std::string &s) {
    unsigned long sum = 0;
    for (unsigned char c : s)
        sum += c;
    return int(sum % 19);
}
} // namespace

long bytes_saved = 0;

void clear_share_table() {
    share_index.clear();
    for (auto &b : rdesc_hash)
        b.clear();
    share_count = 0;
    bytes_saved = 0;
}

size_t share_table_size() { return share_count; }

const std::string &fread_string(FILE *fl, const char *error) {
    std::string text, line;
    for (;;) {
        bool eol = false;
        if (!fread_line(fl, line, &eol) || !eol) {
            // A last line without its line end is as broken as a missing one.
            fprintf(stderr, "fread_string: format error at or near %s\n", error);
            boot_abort();
        }
        size_t last = line.find_last_not_of(" \t\r\f\v");
        bool done = last != std::string::npos && line[last] == '~';
        if (done)
            line.erase(last);
        if (text.size() + line.size() + (done ? 0 : 2) > size_t(MAX_STRING_LENGTH)) {
            log("SYSERR: fread_string: string too large (db)");
            boot_abort();
        }
        text += line;
        if (done)
            break;
        text += "\n\r";
    }
    if (text.empty())
        return no_text;
    const size_t hash = std::hash<std::string_view>{}(text);
    if (const std::string *found = share_index.find(text, hash)) {
        bytes_saved += long(text.size());
        return *found;
    }
    auto &bucket = rdesc_hash[share_bucket(text)];
    bucket.push_front(std::move(text));
    ++share_count;
    // Nodes never move, so the index may point at the stored text itself.
    share_index.insert(&bucket.front(), hash);
    return bucket.front();
}

// ---------------------------------------------------------------------------
// Text files.

int file_to_string(const char *name, std::string &buf) {
    buf.clear();
    FILE *fl = fopen(name, "r");
    if (!fl) {
        perror(sformat("Error reading %s", name).c_str());
        return -1;
    }
    int c;
    while ((c = getc_unlocked(fl)) != EOF) {
        buf.push_back(char(c));
        if (c == '\n')
            buf.push_back('\r');
        if (buf.size() > 8190) {
            log("SYSERR: fl->strng: string too big (db, file_to_string)");
            buf.clear();
            fclose(fl);
            return -1;
        }
    }
    fclose(fl);
    return 0;
}

int file_to_string_alloc(const char *name, std::string &target) {
    std::string temp;
    if (file_to_string(name, temp) < 0)
        return -1;
    target = std::move(temp);
    return 0;
}

namespace {
struct text_file {
    const char *word; // the word of the reboot command
    const char *path;
    std::string *text;
};

// Boot order; `reboot all` reads wiznews before background.
const text_file boot_texts[] = {
    {"news", "text/news", &news},
    {"credits", "text/credits", &credits},
    {"motd", "text/motd", &motd},
    {"imotd", "text/imotd", &imotd},
    {"help", "text/help", &help},
    {"info", "text/info", &info},
    {"wizlist", "text/wizlist", &wizlist},
    {"immlist", "text/immlist", &immlist},
    {"policy", "text/policies", &policies},
    {"handbook", "text/handbook", &handbook},
    {"handbook2", "text/handbook2", &handbook2},
    {"handbook3", "text/handbook3", &handbook3},
    {"qhandbook", "text/qhandbook", &qhandbook},
    {"background", "text/background", &background},
    {"wiznews", "text/wiznews", &wiznews},
};
constexpr int NUM_TEXTS = sizeof(boot_texts) / sizeof(boot_texts[0]);

// A build without the immortals' news neither reads it nor knows its word.
bool known_text(const text_file &t) {
    return rules().wiznews_text || t.text != &wiznews;
}

void read_boot_texts(bool reboot_order) {
    for (int i = 0; i < NUM_TEXTS; ++i) {
        int k = i;
        if (reboot_order && i >= NUM_TEXTS - 2)
            k = i == NUM_TEXTS - 2 ? NUM_TEXTS - 1 : NUM_TEXTS - 2;
        if (!known_text(boot_texts[k])) continue;
        file_to_string_alloc(boot_texts[k].path, *boot_texts[k].text);
    }
}

// Opens one help file and builds its index; false when it cannot be opened.
bool open_help_file(const char *path, FILE *&fl, bool wiz) {
    if (!(fl = fopen(path, "r")))
        return false;
    if (wiz)
        wizhelp_index = build_help_index(fl, top_of_wizhelpt);
    else
        help_index = build_help_index(fl, top_of_helpt);
    return true;
}
} // namespace

// ---------------------------------------------------------------------------
// Index files.

namespace {
const char *const boot_prefix[] = {"world/wld", "world/mob", "world/obj", "world/zon",
                                   "world/shp", "world/qst", "world/vrell"};

// Names listed in an index, up to the first beginning with '$'.
std::vector<std::string> read_index(FILE *index) {
    std::vector<std::string> names;
    char word[256];
    while (fscanf(index, " %255s", word) == 1 && word[0] != '$')
        names.emplace_back(word);
    return names;
}

FILE *open_listed(const std::string &path) {
    FILE *fl = fopen(path.c_str(), "r");
    if (!fl) {
        perror(path.c_str());
        boot_abort();
    }
    return fl;
}

void vrell_verify() {
    for (int i = 0; i <= top_of_vrell; ++i)
        vrell_dat[i].next = i < top_of_vrell ? &vrell_dat[i + 1] : nullptr;
    for (int i = 0; i <= top_of_vrell; ++i)
        log(sformat("Final Vrell verification: %s %d", vrell_dat[i].z_name.c_str(),
                    vrell_dat[i].number));
}
} // namespace

int count_hash_records(FILE *fl) {
    // A "#" line directly followed by the '$' end string is the end record, not a
    // record, and a file may end in a bare '$'; either way the count is the records.
    // The file is read in blocks: the boot reads every world file twice.
    int count = 0;
    bool pending = false;
    std::string line;
    auto take = [&] {
        size_t p = line.find_first_not_of(" \t\r");
        if (pending && p != std::string::npos && line[p] == '$')
            --count;
        pending = false;
        if (!line.empty() && line[0] == '#') {
            ++count;
            pending = true;
        }
        line.clear();
    };
    std::vector<char> block(65536);
    bool open_line = false;
    size_t n;
    while ((n = fread(block.data(), 1, block.size(), fl)) > 0) {
        const char *p = block.data(), *end = p + n;
        while (p < end) {
            const char *eol = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
            line.append(p, eol ? eol : end);
            if (!eol) {
                open_line = true;
                break;
            }
            take();
            open_line = false;
            p = eol + 1;
        }
    }
    if (open_line) take(); // a last line without its line end
    return count;
}

void index_boot(int mode) {
    std::string prefix = boot_prefix[mode];
    std::string index_path = prefix + "/" + (mini_mud ? "index.mini" : "index");
    FILE *index = fopen(index_path.c_str(), "r");
    if (!index) {
        perror(sformat("Error opening index file '%s'", index_path.c_str()).c_str());
        boot_abort();
    }
    std::vector<std::string> names = read_index(index);
    fclose(index);

    if (mode != DB_BOOT_SHP) {
        long rec_count = 0;
        for (const std::string &name : names) {
            FILE *fl = open_listed(prefix + "/" + name);
            rec_count += mode == DB_BOOT_ZON ? 1 : count_hash_records(fl);
            fclose(fl);
        }
        if (rec_count <= 0) {
            log("SYSERR: boot error - 0 records counted");
            boot_abort();
        }
        // The readers append, so the tables end up sized by what was read.
        size_t want = size_t(rec_count) + 1;
        switch (mode) {
        case DB_BOOT_WLD:
            world.reserve(world.size() + want);
            expect_shared_texts(want * TEXTS_PER_RECORD);
            break;
        case DB_BOOT_MOB:
            mob_proto.reserve(mob_proto.size() + want);
            mob_index.reserve(mob_index.size() + want);
            expect_shared_texts(want * TEXTS_PER_RECORD);
            break;
        case DB_BOOT_OBJ:
            obj_proto.reserve(obj_proto.size() + want);
            obj_index.reserve(obj_index.size() + want);
            expect_shared_texts(want * TEXTS_PER_RECORD);
            break;
        case DB_BOOT_ZON:
            zone_table.reserve(zone_table.size() + want);
            expect_shared_texts(want);
            break;
        case DB_BOOT_VRL: vrell_dat.reserve(vrell_dat.size() + want); break;
        default: break;
        }
    }

    for (const std::string &name : names) {
        printf("reading %s\n", name.c_str());
        std::string path = prefix + "/" + name;
        FILE *fl = open_listed(path);
        switch (mode) {
        case DB_BOOT_WLD: load_rooms(fl, path.c_str()); break;
        case DB_BOOT_MOB: load_mobiles(fl, path.c_str()); break;
        case DB_BOOT_OBJ: load_objects(fl, path.c_str()); break;
        case DB_BOOT_ZON: load_zones(fl, path.c_str()); break;
        case DB_BOOT_SHP: boot_the_shops(fl, path.c_str()); break;
        case DB_BOOT_QST: load_quest(fl, path.c_str()); break;
        case DB_BOOT_VRL: load_vrell(fl, path.c_str()); break;
        default: break;
        }
        fclose(fl);
    }
    if (mode == DB_BOOT_VRL)
        vrell_verify();
    RateAllObjs();
}

// ---------------------------------------------------------------------------
// The boot.

void boot_db() {
    clear_share_table();
    log("Boot db -- BEGIN.");

    log("Resetting the game time:");
    reset_time();

    log("Reading news, credits, help, bground, info & motds.");
    read_boot_texts(false);

    log("Opening help file.");
    if (!open_help_file("text/help_table", help_fl, false))
        log("   Could not open help file.");
    log("Opening wiz help file.");
    if (!open_help_file("text/wizhelp_table", wizhelp_fl, true))
        log("   Could not open wiz help file.");

    log("Loading zone table.");
    index_boot(DB_BOOT_ZON);
    log("Zone table load ok.");

    log("Loading rooms.");
    index_boot(DB_BOOT_WLD);

    log("Loading Quest Data.");
    index_boot(DB_BOOT_QST);

    log("Renumbering rooms.");
    renum_world();
    build_teleport_list();

    log("Checking start rooms.");
    check_start_rooms();

    log("Loading mobs and generating index.");
    index_boot(DB_BOOT_MOB);

    log("Loading objs and generating index.");
    index_boot(DB_BOOT_OBJ);

    log("Initializing voting booths.");
    init_vote();

    log("Renumbering zone table.");
    renum_zone_table();
    check_zone_commands();

    log("Loading fight messages.");
    load_messages();

    log("Loading social messages.");
    boot_social_messages();

    if (!no_specials) {
        log("Loading shops.");
        index_boot(DB_BOOT_SHP);
    }

    log("Loading Vrellbooth data.");
    index_boot(DB_BOOT_VRL);

    log("Assigning function pointers:");
    if (!no_specials) {
        log("   Shopkeepers.");
        assign_the_shopkeepers();
        log("   Mobiles.");
        assign_mobiles();
        log("   Objects.");
        assign_objects();
        log("   Rooms.");
        assign_rooms();
    }
    log("   Commands.");
    assign_command_pointers();
    if (!check_named_commands(command)) boot_abort();
    log("   Spells.");
    assign_spell_pointers();
    find_follower_prototypes();

    log("Sorting command list.");
    sort_commands();

    log("Reading banned site and invalid-name list.");
    load_banned();
    Read_Invalid_List();

    set_zone_bounds();

    for (int i = 0; i <= top_of_zone_table; ++i) {
        int first = i == 0 ? 0 : zone_table[i - 1].top + 1;
        log(sformat("Resetting %s (rooms %d-%d).", zone_table[i].name.c_str(), first,
                    zone_table[i].top));
        if (zone_table[i].version == 1)
            reset_zoneV1(i);
        else
            reset_zoneV2(i);
    }

    log("Reading Clan data.");
    // A change of several files that a stop cut short is finished before anything reads them.
    replay_file_journal();
    LoadClans();
    remove_stale_player_temporaries();

    clear_reset_queue();
    boot_time = time(nullptr);
    log("Boot db -- DONE.");
    log(sformat("Saved %ld bytes due to string share hash.\n", bytes_saved));
}

// ---------------------------------------------------------------------------
// The reboot command: rereads texts and help indexes at run time.

void do_reboot(char_data *ch, const char *argument, int, int) {
    std::string arg;
    one_argument(argument, arg);

    if (arg == "all" || (!arg.empty() && arg[0] == '*')) {
        read_boot_texts(true);
    } else if (arg == "helpindex" || arg == "wizhelpindex") {
        bool wiz = arg == "wizhelpindex";
        FILE *&fl = wiz ? wizhelp_fl : help_fl;
        if (fl)
            fclose(fl);
        fl = nullptr;
        (wiz ? wizhelp_index : help_index).clear();
        (wiz ? top_of_wizhelpt : top_of_helpt) = -1;
        if (!open_help_file(wiz ? "text/wizhelp_table" : "text/help_table", fl, wiz))
            return;
    } else if (arg == "clans") {
        send_to_char("Reloading clan data file.\n\r", ch);
        clear_clans();
        LoadClans();
        send_to_char("Clans reloaded, type roster to check them.\n\r", ch);
    } else {
        const text_file *hit = nullptr;
        for (const text_file &t : boot_texts)
            if (arg == t.word && known_text(t))
                hit = &t;
        if (!hit) {
            send_to_char("Unknown reboot option.\n\r", ch);
            send_to_char("options: helpindex, background, handbook3, handbook2, handbook,policy\n\r",
                         ch);
            send_to_char("         wizlist,immlist,news,credits,motd,imotd,help,info.\n\r", ch);
            return;
        }
        file_to_string_alloc(hit->path, *hit->text);
    }
    send_to_char("Okay.\n\r", ch);
}

// ---------------------------------------------------------------------------
// Player identifiers.

int32_t next_idnum() {
    const char *path = "database/next_idnum";
    errno = 0;
    long long last = -1;
    if (FILE *fl = fopen(path, "r")) {
        if (fscanf(fl, " %lld", &last) != 1)
            last = -1;
        fclose(fl);
    }
    long long next = last + 1;
    bool ok = last >= 0 && next > 0 && next <= INT32_MAX;
    if (ok) {
        // Synced and renamed over the old file: a crash never leaves it half written,
        // nor hands out a number already given.
        ok = write_file_atomic(path, sformat("%lld\n", next));
    }
    if (!ok) {
        // At run time (a full disk) the new character is refused; the game goes on.
        log(sformat("SYSERR: could not retrieve next id number: %s",
                    errno ? std::strerror(errno) : "no valid number in the file"));
        return -1;
    }
    return int32_t(next);
}

// ---------------------------------------------------------------------------
// Object ratings and the ITEMS report.

void RateAllObjs() {
    static const struct {
        int bit;
        const char *word;
    } first_words[] = {{1, "RING "},  {2, "NECK "},   {3, "BODY "},   {4, "HEAD "},  {5, "LEGS "},
                       {6, "FEET "},  {7, "HANDS "},  {8, "ARMS "},   {9, "SHIELD "}, {10, "ABOUT "},
                       {11, "WAIST "}, {12, "WRIST "}, {13, "WIELD "}, {14, "HOLD "}},
      last_words[] = {{16, "FACE "}, {17, "EARS "}, {18, "PIN "}};

    // Without the report the ratings are still needed by the prototypes.
    FILE *fl = fopen("ITEMS", "w");
    for (size_t i = 0; i < obj_proto.size(); ++i) {
        obj_data &obj = obj_proto[i];
        std::string line;
        for (const auto &w : first_words)
            if (IS_SET(obj.obj_flags.wear_flags, BIT(w.bit)))
                line += w.word;
        switch (obj.obj_flags.type_flag) {
        case ITEM_LIGHT: line += "LIGHT "; break;
        case ITEM_KEY: line += "KEY "; break;
        case ITEM_CONTAINER:
        case ITEM_DRINKCON: line += "CONTAIN "; break;
        default: break;
        }
        for (const auto &w : last_words)
            if (IS_SET(obj.obj_flags.wear_flags, BIT(w.bit)))
                line += w.word;
        int rating = rate_item(&obj);
        // The condition field is 16-bit and gets 100 added: hold the rating so it cannot wrap.
        obj.damage = sh_int(std::clamp(rating, int(SHRT_MIN), int(SHRT_MAX) - 100));
        int vnum = i < obj_index.size() ? obj_index[i].virtual_nr : -1;
        line += sformat("%3d - ", rating) + obj.short_description + sformat(" - %d\n", vnum);
        if (fl)
            fputs(line.c_str(), fl);
        obj.damage = sh_int(obj.damage + 100);
    }
    if (fl)
        fclose(fl);
}

// ---------------------------------------------------------------------------
// The vrellbooth list: appended in file order across every file of the index.

void load_vrell(FILE *fl, const char *filename) {
    for (;;) {
        long room;
        std::string line;
        // " #%d": the room vnum.
        int c;
        do
            c = getc_unlocked(fl);
        while (c != EOF && isspace(c));
        if (c != '#')
            boot_format_error(sformat("vrell file %s: expected '#' line", filename));
        std::string label = sformat("vrell file %s", filename);
        room = fread_number(fl, label, "room", SHRT_MIN, LONG_MAX);
        fread_to_eol(fl);
        label = sformat("vrell #%ld", room);
        const std::string &name = fread_string(fl, label.c_str());
        if (!name.empty() && name[0] == '$')
            return;
        if (room > SHRT_MAX)
            boot_format_error(label + ": room vnum does not fit");
        vrell_data v;
        v.number = sh_int(room);
        v.z_name = name;
        v.min_level = sh_int(fread_number(fl, label, "minimum level", SHRT_MIN, SHRT_MAX));
        v.max_level = sh_int(fread_number(fl, label, "maximum level", SHRT_MIN, SHRT_MAX));
        fread_to_eol(fl);
        do
            c = getc_unlocked(fl);
        while (c != EOF && isspace(c));
        if (c != '#')
            boot_format_error(label + ": expected the second '#' line");
        fread_to_eol(fl);
        fread_string(fl, label.c_str());
        vrell_dat.push_back(std::move(v));
        top_of_vrell = int(vrell_dat.size()) - 1;
    }
}

// ---------------------------------------------------------------------------
// Back to the state before the boot.

void reset_world_db() {
    // Instances first, while the rooms they stand in still exist.
    for (char_data *ch = character_list, *next; ch; ch = next) {
        next = ch->next;
        if (ch->extracted)
            continue;
        ch->desc = nullptr;
        if (ch->in_room != NOWHERE) {
            extract_char(ch);
        } else {
            char_from_charlist(ch);
            free_char(ch);
        }
    }
    for (obj_data *o = object_list, *next; o; o = next) {
        next = o->next;
        if (!o->extracted)
            extract_obj(o);
    }
    release_extracted();
    character_list = nullptr;
    object_list = nullptr;
    combat_list = combat_next_dude = nullptr;
    free_messages();

    world.clear();
    top_of_world = -1;
    build_teleport_list();
    mob_proto.clear();
    mob_index.clear();
    top_of_mobt = -1;
    obj_proto.clear();
    obj_index.clear();
    top_of_objt = -1;
    zone_table.clear();
    top_of_zone_table = -1;
    clear_zone_commands();
    clear_reset_queue();
    reset_room_reader();
    vrell_dat.clear();
    top_of_vrell = -1;
    quest_table.clear();
    clear_shops();

    for (const text_file &t : boot_texts)
        t.text->clear();
    for (FILE **fl : {&help_fl, &wizhelp_fl})
        if (*fl) {
            fclose(*fl);
            *fl = nullptr;
        }
    help_index.clear();
    wizhelp_index.clear();
    top_of_helpt = top_of_wizhelpt = -1;
    clear_share_table();
}
