#include "TechDialog.h"

namespace {

constexpr int FirstBoxTop = 150;
constexpr int BoxStep = 300;
constexpr int HeightBelowLastBox = 700;
constexpr int SelectAllBottom = 600 + 375; // cmdSelectAll top + height
constexpr int HeightBelowSelectAll = 400;

} // namespace

TechDialog TechDialog::Open(const Matchup& matchup, Side side, const TechCatalog* catalog) {
    TechDialog dialog;
    dialog.side = side;
    const MatchupSide& mine = matchup.side(side);
    dialog.windowCaption =
        QStringLiteral("Avaiable upgrades for ") + mine.Unit.Name + QStringLiteral(" : ");
    if (catalog) {
        const QStringList applied = SplitTechNames(mine.Unit.TechCode);
        const MatchupSide& enemy = matchup.side(OtherSide(side));
        dialog.ShownTechs =
            ListTechs(*catalog, mine.Unit.TechList, enemy.Name, enemy.Type, enemy.Civ);
        for (const TechRecord& tech : dialog.ShownTechs) {
            dialog.captions.append(TechCaption(tech));
            // Ticks come back by exact name: the code holds the names as listed.
            dialog.ticked.push_back(applied.contains(tech.Name, Qt::CaseSensitive));
        }
    }
    // Nothing to list, whether the unit names no tech or none of its techs is
    // in the catalog for this enemy: no box to size the dialog by.
    dialog.noTech = dialog.ShownTechs.empty();
    return dialog;
}

void TechDialog::selectAll() {
    if (ticked.empty())
        return;
    // Decided once from box 0, before any box changes.
    const bool tick = !ticked.front();
    for (size_t i = 0; i < ticked.size(); ++i)
        ticked[i] = tick;
}

std::vector<TechRecord> TechDialog::tickedTechs() const {
    std::vector<TechRecord> techs;
    for (size_t i = 0; i < ShownTechs.size() && i < ticked.size(); ++i)
        if (ticked[i])
            techs.push_back(ShownTechs[i]);
    return techs;
}

int TechDialog::boxTop(int index) {
    return FirstBoxTop + BoxStep * index;
}

int TechDialog::height(int shownTechCount) {
    if (shownTechCount <= 0)
        return DesignedHeight;
    const int height = boxTop(shownTechCount - 1) + HeightBelowLastBox;
    if (SelectAllBottom > height)
        return SelectAllBottom + HeightBelowSelectAll;
    return height;
}
