/*
 * An empty type whose header includes nothing else.
 */
#pragma once

struct Command {};
