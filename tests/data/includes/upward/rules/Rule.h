/*
 * An empty type whose header depends on the one for Fight.
 */
#pragma once

#include "battle/Fight.h"

struct Rule {};
