/*
 * Total passes its argument through a temporary Order and returns it unchanged.
 */
#include "Price.h"

#include "Order.h"

int Total(int count) {
    return Order{count}.Count;
}
