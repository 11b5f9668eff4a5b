// Shops: the shop files, the keepers' procedure and the trade it handles.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "world/structs.h"

constexpr int MAX_PROD = 5, MAX_TRADE = 5;

struct shop_data {
    int producing[MAX_PROD] = {-1, -1, -1, -1, -1};
    float profit_buy = 1.0f;
    float profit_sell = 1.0f;
    sbyte type[MAX_TRADE] = {};
    std::string no_such_item1, no_such_item2, missing_cash1, missing_cash2, do_not_buy, message_buy,
        message_sell;
    int temper1 = 0, temper2 = 0;
    int keeper = -1;
    int with_who = 0;
    int in_room = 0;
    int open1 = 0, close1 = 0, open2 = 0, close2 = 0;
    int bankAccount = 0;
};

extern std::vector<shop_data> shop_index;
extern int number_of_shops;

void boot_the_shops(FILE *shop_f, const char *filename);
int shop_keeper(char_data *ch, int cmd, const char *arg);

void shopping_buy(const char *arg, char_data *ch, char_data *keeper, int shop_nr);
void shopping_sell(const char *arg, char_data *ch, char_data *keeper, int shop_nr);
void shopping_value(const char *arg, char_data *ch, char_data *keeper, int shop_nr);
void shopping_list(const char *arg, char_data *ch, char_data *keeper, int shop_nr);
void shopping_kill(const char *arg, char_data *ch, char_data *keeper, int shop_nr);
int is_ok(char_data *keeper, char_data *ch, int shop_nr);
int trade_with(const obj_data *item, int shop_nr);
int shop_producing(const obj_data *item, int shop_nr);

// What the shop asks of a player for an object, and what it pays for one.
int shop_selling_price(const obj_data *item, int shop_nr);
int shop_buying_price(const obj_data *item, int shop_nr);
// Empties the shop table (a new boot in the same process).
void clear_shops();
