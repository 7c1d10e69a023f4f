/*
 * An empty type whose header pulls in the Command header.
 */
#pragma once

#include "cli/Command.h"

struct Window {};
