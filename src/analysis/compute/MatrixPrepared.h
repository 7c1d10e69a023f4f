#pragma once

#include "analysis/types/MatrixCell.h"
#include "analysis/types/MatrixQuery.h"
#include "analysis/types/MatrixUnit.h"
#include "catalog/Catalog.h"

#include <QStringList>

#include <atomic>
#include <vector>

// A matrix whose units are worked out once, not once per cell: each row and
// column unit's techs, effective statistics, quantity, value and bonus list.
// A unit's techs depend on its enemy only through the techs restricted to
// some enemies, so a unit has one such "variant" for each combination of its
// restricted techs that some enemy admits (just one when it has none, or
// takes no techs), and a cell only combines two variants: the bonus
// multipliers, the hit damages, the distance, the counted fight. Cells with a
// unit whose statistics or bonus list cannot be used go the per-cell way of
// FightMatrixCell. Either way a cell is exactly what FightMatrixCell gives.
class PreparedMatrix {
public:
    PreparedMatrix(const Catalog& catalog, const MatrixQuery& query,
                   const std::vector<MatrixUnit>& rows, const std::vector<MatrixUnit>& columns);

    // The cell of rows[row] against columns[column].
    MatrixCell Fight(qint64 index, size_t row, size_t column) const;
    // The cells fought so far that took the per-cell way.
    qint64 Fallbacks() const { return fallbacks_.load(std::memory_order_relaxed); }

private:
    struct Entry {
        bool Readable = true;
        float Multiplier = 1;
        int Target = -1; // the key its target names; -1: no unit's
    };
    // The unit with the techs it takes against enemies that admit the same of
    // its restricted techs.
    struct Variant {
        quint64 Admitted = 0; // bit k: its k-th restricted tech applies
        bool Ready = false;   // false: its cells take the per-cell way
        UnitRecord Effective;
        Combatant Fighter; // Effective without its texts, and the quantity
        double Value = 0;
        std::vector<Entry> Bonus;
        QStringList Techs; // Names of the techs it takes
    };
    struct Unit {
        MatrixUnit Where;
        int Keys[3] = {-1, -1, -1}; // its type, name and civilization in lower case
        // The restrictions of its restricted techs, in the order its tech list
        // names them (indices into restrictions_); empty without a tech set.
        std::vector<int> Restricted;
        std::vector<Variant> Variants; // empty: every cell takes the per-cell way
    };
    using Admits = std::vector<std::vector<char>>; // [restriction][enemy]

    static bool multiplier(const Variant& attacker, const Unit& defender, float* value);
    static const Variant* variant(const Unit& unit, const Admits& admits, size_t enemy);
    MatrixCell perCell(qint64 index, const Unit& row, const Unit& column) const;

    const Catalog& catalog_;
    const MatrixQuery& query_;
    std::vector<Unit> rows_;
    std::vector<Unit> columns_;
    QStringList restrictions_; // the distinct enemy lists of restricted techs
    Admits rowsAdmit_;         // of the rows' restrictions, by column
    Admits columnsAdmit_;      // of the columns' restrictions, by row
    mutable std::atomic<qint64> fallbacks_{0};
};
