/*
 * Supplies a constant table that pairs an SQL expression over 2023 rows with the 2024 column it
 * ends up in, the rule for their difference and the bound of that rule per row. The entries hold
 * SQL fragments as plain text, and nothing is queried here. The shared order, filter and bound
 * constants and the taxData helper fill the table at compile time, and moneySources hands it out
 * as a read-only view.
 */
#include "report/MoneySources.h"

#include "report/MoneyTotals.h"

namespace pxl::run {

namespace {

// The second column decides between rows with the same Boekingsdatum.
constexpr const char* Cumulative = "Boekingsdatum DESC, Hersteldatum DESC";
constexpr const char* Version = "Ingangsdatum DESC, Hersteldatum DESC";
// Needs no second sort column: TaxRows admits just rows whose Hersteldatum equals their
// Ingangsdatum, so it could not break a tie.
constexpr const char* TaxVersion = "Ingangsdatum DESC";
// A NULL in one of these columns makes the condition not true in SQL, so such a row drops out.
constexpr const char* TaxRows = "Ingangsdatum = Hersteldatum AND Heffingstype = 0";
// Rounding to the nearest cent moves a value by half a cent at most: 12.344 becomes 12.34, a
// difference of 0.004.
constexpr double HalfCent = 0.005;
// Cutting can lose almost a whole cent, twice the bound of rounding: 12.349 becomes 12.34, a
// difference of 0.009.
constexpr double Cent = 0.01;

// The opening row of Cumulatieven: balances (accrual less withdrawal) and reserved amounts, rounded to
// cents; the employees' start values, cut to whole cents; the newest-row copies, carried unchanged; the tax
// data of the newest version (every row of its start date, as the tax-data step takes them), carried unchanged
// but for the social-insurance days of 2024.
constexpr MoneySource taxData(const char* column)
{
    // Leaves dropped2023 at its default nullptr. Designated initializers must follow the
    // declaration order of MoneySource.
    return {.table2023 = "HeffingsGegevens",
            .versionOrder = TaxVersion,
            .expression2023 = column,
            .table2024 = "HeffingsGegevens",
            .column2024 = column,
            .rule = moneyrule::Copied,
            .boundPerRow = 0,
            .onlyEmployeesTaken = false,
            .filter2023 = TaxRows,
            .newestOf = "Ingangsdatum"};
}

// The order of the entries is the order of the report. Most are positional, so a new member in the
// middle of MoneySource would shift their values. IFNULL in the balances keeps one missing side
// from making the result NULL: accrual 10 without a withdrawal gives 10. The CASE expressions have
// no ELSE, so they give NULL for rows that lose nothing. The svdagen entry is written out because
// it needs its own rule and a dropped part: 21.75 less 0.08 is 21.67, while other values drop
// nothing.
constexpr MoneySource Sources[] = {
    {"Cumulatieven", Cumulative, "IFNULL(CumOpbouwVakantiedagen, 0) - IFNULL(CumOpnameVakantiedagen, 0)",
     "Cumulatieven", "CumOpbouwVakantiedagen", moneyrule::RoundedToCents, HalfCent, false},
    {"Cumulatieven", Cumulative, "IFNULL(CumOpbouwVakantieUren, 0) - IFNULL(CumOpnameVakantieUren, 0)",
     "Cumulatieven", "CumOpbouwVakantieUren", moneyrule::RoundedToCents, HalfCent, false},
    {"Cumulatieven", Cumulative, "IFNULL(CumOpbouwADVuren, 0) - IFNULL(CumOpnameADVuren, 0)", "Cumulatieven",
     "CumOpbouwADVuren", moneyrule::RoundedToCents, HalfCent, false},
    {"Cumulatieven", Cumulative, "IFNULL(CumOpbouwMeeruren, 0) - IFNULL(CumOpnameMeeruren, 0)", "Cumulatieven",
     "CumOpbouwMeeruren", moneyrule::RoundedToCents, HalfCent, false},
    {"Cumulatieven", Cumulative, "CumgereserveerdVakantiegeld", "Cumulatieven", "CumgereserveerdVakantiegeld",
     moneyrule::RoundedToCents, HalfCent, false},
    {"Cumulatieven", Cumulative, "CumGereserveerdVakantiedagen", "Cumulatieven", "CumGereserveerdVakantiedagen",
     moneyrule::RoundedToCents, HalfCent, false},
    {"Cumulatieven", Cumulative, "CumGereserveerdFeestdagen", "Cumulatieven", "CumGereserveerdFeestdagen",
     moneyrule::RoundedToCents, HalfCent, false},
    {"Cumulatieven", Cumulative, "CumGereserveerdKortVerzuim", "Cumulatieven", "CumGereserveerdKortVerzuim",
     moneyrule::RoundedToCents, HalfCent, false},
    {"Cumulatieven", Cumulative, "CumgereserveerdVakantiegeld", "Werknemersgegevens", "StartVakantieGeld",
     moneyrule::CutToCents, Cent, true},
    {"Cumulatieven", Cumulative, "CumKolom14", "Werknemersgegevens", "JaarloonVorigJaar", moneyrule::CutToCents,
     Cent, true},
    {"Cumulatieven", Cumulative, "CumGereserveerdVakantiedagen", "Werknemersgegevens", "StartVakantiedagen",
     moneyrule::CutToCents, Cent, true},
    {"Cumulatieven", Cumulative, "CumGereserveerdFeestdagen", "Werknemersgegevens", "StartFeestdagen",
     moneyrule::CutToCents, Cent, true},
    {"Cumulatieven", Cumulative, "CumGereserveerdKortVerzuim", "Werknemersgegevens", "StartKortVerzuim",
     moneyrule::CutToCents, Cent, true},
    {"Uitbetalingswijze", Version, "BedragRekening1", "Uitbetalingswijze", "BedragRekening1", moneyrule::Copied, 0,
     false},
    {"Uitbetalingswijze", Version, "BedragRekening2", "Uitbetalingswijze", "BedragRekening2", moneyrule::Copied, 0,
     false},
    {"Uitbetalingswijze", Version, "BedragRekening3", "Uitbetalingswijze", "BedragRekening3",
     moneyrule::AccountWithoutNumber, 0, false,
     "CASE WHEN IFNULL(Rekeningnummer3, '') = '' AND IFNULL(IBANRekening3, '') = '' THEN BedragRekening3 END"},
    {"Uitbetalingswijze", Version, "BedragRekening4", "Uitbetalingswijze", "BedragRekening4",
     moneyrule::AccountWithoutNumber, 0, false,
     "CASE WHEN IFNULL(Rekeningnummer4, '') = '' AND IFNULL(IBANRekening4, '') = '' THEN BedragRekening4 END"},
    {"Beschikkinggegevens", Version, "Bedrag", "Beschikkinggegevens", "Bedrag", moneyrule::Copied, 0, false},
    {"Beschikkinggegevens", Version, "Percentage", "Beschikkinggegevens", "Percentage", moneyrule::Copied, 0, false},
    {"Afdrachtgegevens", Version, "WBSOUren", "Afdrachtgegevens", "WBSOUren", moneyrule::Copied, 0, false},
    taxData("Uurloon"),
    taxData("Periodeloon"),
    taxData("BrutoLoon"),
    taxData("LoonLB"),
    taxData("LoonSV"),
    taxData("LoonZvw"),
    taxData("Loonheffing"),
    {.table2023 = "HeffingsGegevens",
     .versionOrder = TaxVersion,
     .expression2023 = "svdagen",
     .table2024 = "HeffingsGegevens",
     .column2024 = "svdagen",
     .rule = moneyrule::SvDagen2024,
     .boundPerRow = 0,
     .onlyEmployeesTaken = false,
     .dropped2023 = "CASE WHEN svdagen = 21.75 THEN 0.08 END",
     .filter2023 = TaxRows,
     .newestOf = "Ingangsdatum"},
};

} // namespace

// The view points into an array with static storage, so it stays valid for the whole program and
// the caller owns nothing.
std::span<const MoneySource> moneySources()
{
    // The span takes its length from the array, so an added entry is counted without further
    // changes.
    return Sources;
}

} // namespace pxl::run
