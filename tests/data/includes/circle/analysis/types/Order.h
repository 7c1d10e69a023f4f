/*
 * Holds one count, zero unless set, which Total fills.
 */
#pragma once

#include "analysis/types/Price.h"

struct Order {
    int Count = 0;
};
