/*
 * An empty type whose header includes nothing, so Rule.h can include it.
 */
#pragma once

struct Fight {};
