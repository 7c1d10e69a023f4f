#pragma once

#include "analysis/Matrix.h"

#include <vector>

// A matrix whose units take no techs: each row and column unit fights the same
// way against every enemy (effective statistics, quantity, value, bonus list),
// so that is worked out once per unit, and a cell only combines two of them:
// the bonus multipliers, the hit damages, the distance, the counted fight.
// Cells with tech sets (a unit's techs depend on its enemy), with a unit whose
// statistics or bonus list cannot be used, go the per-cell way of
// FightMatrixCell. Either way a cell is exactly what FightMatrixCell gives.
class PreparedMatrix {
public:
    PreparedMatrix(const Catalog& catalog, const MatrixQuery& query,
                   const std::vector<MatrixUnit>& rows, const std::vector<MatrixUnit>& columns);

    // The cell of rows[row] against columns[column].
    MatrixCell Fight(qint64 index, size_t row, size_t column) const;

    // False: every cell takes the per-cell way.
    bool Prepared() const { return prepared_; }

private:
    struct Entry {
        bool Readable = true;
        float Multiplier = 1;
        int Target = -1; // the key its target names; -1: no unit's
    };
    struct Unit {
        MatrixUnit Where;
        bool Ready = false; // false: this unit's cells take the per-cell way
        UnitRecord Effective;
        Combatant Fighter; // Effective without its texts, and the quantity
        double Value = 0;
        std::vector<Entry> Bonus;
        int Keys[3] = {-1, -1, -1}; // its type, name and civilization in lower case
    };

    static bool multiplier(const Unit& attacker, const Unit& defender, float* value);
    MatrixCell perCell(qint64 index, const Unit& row, const Unit& column) const;

    const Catalog& catalog_;
    const MatrixQuery& query_;
    bool prepared_ = false;
    std::vector<Unit> rows_;
    std::vector<Unit> columns_;
};
