/*
 * Declares a gold amount, zero by default, and Total, without needing Order.
 */
#pragma once

struct Price {
    int Gold = 0;
};
int Total(int count);
