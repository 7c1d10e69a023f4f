#pragma once

#include "analysis/compute/Payoff.h"
#include "analysis/compute/PayoffSurvey.h"
#include "analysis/types/NumberStyle.h"
#include "catalog/Catalog.h"

#include <QString>
#include <QStringList>

#include <vector>

// The payoff tables as the command line and the window write them. A value
// that does not exist is "none" for a missing break-even ("no fight" where
// neither side can damage the other) and for a tech that never pays, "-" for
// the figures that need both break-evens; null in JSON, an empty field in CSV.

namespace PayoffColumn {
enum : int { Tech, Without, With, UnitsSaved, ValueSaved, TechCost, Net, PaysFrom, Count };
} // namespace PayoffColumn
// "Tech", "Without", "With", "Units saved", "Value saved", "Tech cost", "Net",
// "Pays from".
QStringList PayoffHeader();
// The JSON keys and CSV header names, in column order: "tech",
// "quantity_without", "quantity_with", "units_saved", "value_saved",
// "tech_cost", "net", "pays_from".
QStringList PayoffKeys();
// One row's cells; a row that could not be fought reads "error" for both
// quantities and "-" after them.
QStringList PayoffRowTexts(const PayoffRow& row, NumberStyle style);
// An aligned text table with a header line, numbers plain and right-aligned.
QString PayoffTable(const std::vector<PayoffRow>& rows);
// One JSON array of objects with exactly the keys of PayoffKeys.
QString PayoffJson(const std::vector<PayoffRow>& rows);
// The CSV header line, then a line per row.
QString PayoffCsv(const std::vector<PayoffRow>& rows);

namespace PayoffSurveyColumn {
enum : int { Unit, Tech, Matchups, Pays, OnlyWith, MedianNet, Best, BestNet, Count };
} // namespace PayoffSurveyColumn
// "Unit", "Tech", "Matchups", "Pays", "Only with", "Median net", "Pays most
// against", "Best net".
QStringList PayoffSurveyHeader();
// The JSON keys and CSV header names: "unit", "tech", "matchups", "pays",
// "only_with", "median_net", "best_civ", "best_unit", "best_net".
QStringList PayoffSurveyKeys();
// The enemy as "Goat Rider (Belmori)", "-" without one; the median "-"
// without a net.
QStringList PayoffSurveyRowTexts(const Catalog& catalog, const PayoffSurveyRow& row,
                                 NumberStyle style);
QString PayoffSurveyTable(const Catalog& catalog, const std::vector<PayoffSurveyRow>& rows);
QString PayoffSurveyJson(const Catalog& catalog, const std::vector<PayoffSurveyRow>& rows);
QString PayoffSurveyCsv(const Catalog& catalog, const std::vector<PayoffSurveyRow>& rows);
