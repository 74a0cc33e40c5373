// This year's payroll and constants databases as a new edition ships them: no employers yet, the
// general set of wage components, the zero set of social funds, the pension schemes, parameters,
// the administrator account, and the sector premium percentages of the year.

#include "demo/DemoTables.h"

namespace pxl::schema::demo {

void writeEdition2024(Database& db)
{
    Insert param(db, "dbparams", {"param_cd", "param_value"});
    static constexpr std::pair<std::string_view, std::string_view> Params[] = {
        {"convversie", "202401"},       {"pensioenfondsen", "2024-01-01"},
        {"sectorpremie", "2024-01-01"}, {"herstelpercentages", "2024-01-01"},
        {"gebruik_oude_kleuren", "N"},  {"loonstrook_lettertype", "Calibri"},
        {"wml_controle", "Y"},
    };
    for (const auto& [key, value] : Params)
        param.text(key).text(value).insert();

    Insert user(db, "Gebruikers", {"Id", "Naam", "Wachtwoord", "VolledigeNaam", "Beheerder", "DatumAanv"});
    user.integer(1).text("beheerder").text("").text("Beheerder").yesNo(true).date(Date{2023, 12, 1}).insert();

    writeGeneralWageComponents(db, 0, 2024);
    writeZeroSetFunds(db, zeroSetFunds2024(), 2024);
    writePensionSchemes(db, pensionSchemes2024());
    writeAutonumberCounters(db);
}

void writeConstants2024(Database& db)
{
    Insert row(db, "SectorpremiePercentages", {"SectorCode", "Omschrijving", "PercWGA", "PercZWFlex"});
    for (const Sector& sector : sectors())
        row.integer(sector.code)
            .text(sector.omschrijving)
            .real(sectorWga(sector.code, 2024))
            .real(sectorZwFlex(sector.code, 2024))
            .insert();
}

} // namespace pxl::schema::demo
