#pragma once

// floor(budget ÷ unit value), clamped to 1..100; a unit of value 0 or less: 100.
int BudgetQuantity(double budget, double unitValue);
