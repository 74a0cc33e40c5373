// The lookups that the conversion makes per employer, employee, fund or key find their rows through
// an index: no step scans a whole table once per row. Each case is a lookup as the conversion runs
// it, with the tables it may walk whole (the outer loop of a query that runs once per step).

#include "SchemaDatabases.h"
#include "SchemaProbe.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

using pxl::schema::Edition;
using pxl::test::editionName;
using pxl::test::SchemaProbe;
using pxl::test::sharedDatabase;

namespace {

// One statement with the edition whose schema it runs against. An empty mayWalk means that no
// table in the statement may be scanned, subqueries included.
struct LookupCase {
    Edition edition;
    // Kept in the form the conversion uses, with its ? parameters, because a small change in the
    // conditions or the order can lead SQLite to another plan. The tests judge only that plan and
    // not the rows that come back.
    std::string sql;
    // The names have to be spelled as SQLite prints them in the plan, upper and lower case
    // included. With an alias that is the alias: the query on Werkgever WG lists WG, and its inner
    // WG2 is left out because it must be searched. Listing several names does not allow several
    // scans; see planProblems.
    std::set<std::string> mayWalk; // tables or aliases that may be scanned whole
};

// Some cases ask more of the schema than an index on the employer number. LIKE '123456789%' can
// use an index only if the index ignores case as LIKE does, and only because the pattern does not
// start with a wildcard. A bare max(werkgeversnummer) passes when SQLite can read the end of an
// index. The comparison on substr(OmschrijvingLC, 13, 31) cannot use an ordinary index on that
// column, so the employer or fund number has to narrow the rows first. When the conversion gets a
// new lookup, add it here, with an empty set unless it is an outer loop.
const std::vector<LookupCase> Lookups = {
    // Employers.
    {Edition::Pxl2023,
     "SELECT Werkgeversnummer, Naam FROM Werkgever WHERE Werkgeversnummer = 7 ORDER BY Ingangsdatum DESC",
     {}},
    {Edition::Pxl2023,
     "SELECT WG.Werkgeversnummer, WG.Naam FROM Werkgever WG WHERE WG.Ingangsdatum IN "
     "(SELECT MAX(WG2.Ingangsdatum) FROM Werkgever WG2 WHERE WG.Werkgeversnummer = WG2.Werkgeversnummer) "
     "ORDER BY WG.Naam",
     {"WG"}},
    {Edition::Pxl2024,
     "SELECT DISTINCT werkgeversnummer, loonbelastingnummer, naam FROM werkgever "
     "WHERE loonbelastingnummer LIKE '123456789%'",
     {}},
    {Edition::Pxl2024, "SELECT max(werkgeversnummer) FROM werkgever", {}},
    {Edition::Pxl2023,
     "SELECT SUM(KolomBedrag) FROM BoekingsKolommen WHERE Werkgeversnummer = ? AND KolomBoeking = 14 AND "
     "Boekingsdatum <> ?",
     {}},
    {Edition::Pxl2023, "SELECT SUM(Bedrag) AS WerkkostenBedrag FROM Werkkosten WHERE Werkgeversnummer = ?", {}},
    {Edition::Pxl2023, "SELECT * FROM GrondslagWG WHERE Werkgeversnummer = 3 ORDER BY Ingangsdatum desc", {}},
    {Edition::Pxl2024, "SELECT Pensioenfonds_id FROM Pensioenfondsen WHERE Pensioenfonds_id = ? LIMIT 1", {}},
    {Edition::Constants, "SELECT * FROM SectorpremiePercentages WHERE SectorCode = 12", {}},

    // Employees.
    {Edition::Pxl2023,
     "SELECT DISTINCT Werknemersnummer, Naam FROM Werknemersgegevens WHERE Werkgeversnummer = ? AND "
     "Deleted = 0 ORDER BY Naam",
     {}},
    {Edition::Pxl2023,
     "SELECT NAAM, Tussenvoegsels, Voorletters, Werknemersnummer, DatumUitDienst FROM Werknemersgegevens "
     "WHERE Werkgeversnummer = ? AND Werknemersnummer = 12 ORDER BY IngangsDatum desc",
     {}},
    {Edition::Pxl2023,
     "SELECT * FROM Werknemersgegevens WHERE Werkgeversnummer = 1 ORDER BY Werknemersnummer, IngangsDatum "
     "desc, Hersteldatum desc",
     {}},
    {Edition::Pxl2024,
     "SELECT wn.Werknemersoort, wn.Loontijdvak, wn.SectorCd, wg.Naam, wn.CodeZvw, wn.CodeInvloedVpl, "
     "wn.PAPensioenfonds_id, wg.EigenRisicodragerWGA, wg.EigenRisicodragerZWFlex "
     "FROM Werknemersgegevens wn, Werkgever wg WHERE wn.Werkgeversnummer = wg.Werkgeversnummer "
     "AND wn.Werkgeversnummer = ? AND wn.Werknemersnummer = ?",
     {}},
    {Edition::Pxl2024,
     "UPDATE Werknemersgegevens SET StartVakantieGeld = ? / 100, JaarloonVorigJaar = ? / 100 "
     "WHERE Werkgeversnummer = 5 AND Werknemersnummer = ?",
     {}},
    {Edition::Pxl2023,
     "SELECT * FROM Cumulatieven WHERE Werkgeversnummer = 1 AND Werknemersnummer = 2 ORDER BY "
     "Boekingsdatum desc, Hersteldatum desc",
     {}},
    {Edition::Pxl2023,
     "SELECT * FROM Beschikkinggegevens WHERE Werkgeversnummer = 1 AND Werknemersnummer = 2 ORDER BY "
     "Ingangsdatum desc, Hersteldatum desc",
     {}},
    {Edition::Pxl2023,
     "SELECT * FROM GrondslagWN WHERE Werkgeversnummer = 1 AND Werknemersnummer = 2 ORDER BY Ingangsdatum "
     "desc, Hersteldatum desc",
     {}},
    {Edition::Pxl2023,
     "SELECT * FROM Uitbetalingswijze WHERE Werkgeversnummer = 1 AND Werknemersnummer = 2 ORDER BY "
     "Ingangsdatum desc, Hersteldatum desc",
     {}},
    {Edition::Pxl2023,
     "SELECT * FROM Afdrachtgegevens WHERE Werkgeversnummer = 1 AND Werknemersnummer = 2 ORDER BY "
     "Ingangsdatum desc, Hersteldatum desc",
     {}},
    {Edition::Pxl2023, "SELECT * FROM Boekingsgegevens WHERE Werkgeversnummer = 1 AND Werknemersnummer = 2", {}},
    {Edition::Pxl2023, "SELECT * FROM BoekingsKolommen WHERE Werkgeversnummer = 1 AND Werknemersnummer = 2", {}},
    {Edition::Pxl2023, "SELECT * FROM VCRCumulatieven WHERE Werkgeversnummer = 1 AND Werknemersnummer = 2", {}},
    {Edition::Pxl2023, "SELECT * FROM RekeningenWN WHERE Werkgeversnummer = 1 AND Werknemersnummer = 2", {}},
    {Edition::Pxl2023,
     "SELECT Id, DatumVerval, Wettelijk, VakantieDagen, VakantieUren, DatumOpbouw FROM OpgebouwdeVakantieDagen "
     "WHERE Werkgeversnummer = ? AND Werknemersnummer = ? ORDER BY DatumVerval, DatumOpbouw, Wettelijk",
     {}},
    {Edition::Pxl2024, "DELETE FROM OpgebouwdeVakantieDagen WHERE Werkgeversnummer = ? and Werknemersnummer = ?", {}},
    {Edition::Pxl2023,
     "SELECT WN.AfwijkendeVakantiedagenOpties, WN.DgnWettelijk, HG.Deeltijdpercentage "
     "FROM Werknemersgegevens WN LEFT JOIN Heffingsgegevens HG ON WN.Werkgeversnummer = HG.Werkgeversnummer "
     "AND WN.Werknemersnummer = HG.Werknemersnummer AND WN.Ingangsdatum = HG.Ingangsdatum "
     "AND WN.Hersteldatum = HG.Hersteldatum WHERE WN.Werkgeversnummer = ? AND WN.Werknemersnummer = ? "
     "AND HG.Heffingstype <> ? ORDER BY WN.Ingangsdatum desc, WN.HerstelDatum desc, HG.Heffingstype DESC",
     {}},
    {Edition::Pxl2024,
     "SELECT WG.Naam, WN.Naam FROM (Uitbetalingswijze UW INNER JOIN Werkgever WG "
     "ON UW.Werkgeversnummer = WG.Werkgeversnummer AND UW.Ingangsdatum = WG.Ingangsdatum) "
     "INNER JOIN Werknemersgegevens WN ON UW.Werkgeversnummer = WN.Werkgeversnummer "
     "AND UW.Werknemersnummer = WN.Werknemersnummer AND UW.Ingangsdatum = WN.Ingangsdatum "
     "AND UW.Hersteldatum = WN.Hersteldatum WHERE UW.Ingangsdatum = ? AND UW.Hersteldatum = UW.Ingangsdatum "
     "AND ((UW.RekeningSoortRekening1 = 3 AND UW.IBANRekening1 IS NULL) "
     "OR (UW.RekeningSoortRekening2 = 3 AND UW.IBANRekening2 IS NULL))",
     {"UW", "WN"}},

    // Wage components and social funds.
    {Edition::Pxl2023,
     "SELECT KolomnummerLC, LooncomponentnummerLC, OmschrijvingLC, PercentageLC FROM Looncomponenten "
     "WHERE Werkgeversnummer = 4 AND KolomnummerLC >= 0 AND LooncomponentnummerLC > 0 AND FondsnummerLC < 1 "
     "AND SystemLC <> -1 ORDER BY KolomnummerLC, LooncomponentnummerLC",
     {}},
    {Edition::Pxl2023,
     "SELECT * FROM Looncomponenten WHERE Werkgeversnummer = ? AND FondsnummerLC = ? "
     "AND substr(OmschrijvingLC, 13, 31) = ? ORDER BY OmschrijvingLC",
     {}},
    {Edition::Pxl2024,
     "SELECT max(looncomponentnummerLC) FROM looncomponenten WHERE werkgeversnummer = ? AND KolomnummerLC "
     "= ?",
     {}},
    {Edition::Pxl2024, "SELECT * FROM looncomponenten WHERE werkgeversnummer = 0", {}},
    {Edition::Pxl2023, "SELECT DISTINCT Fondsnummer, Omschrijving FROM SociaalFondsWG WHERE Werkgeversnummer = 3", {}},
    {Edition::Pxl2023,
     "SELECT * FROM SociaalFondsWG AS SF WHERE SF.Fondsnummer = ? AND SF.Werkgeversnummer IN "
     "(SELECT MAX(SF2.Werkgeversnummer) FROM SociaalFondsWG AS SF2 WHERE SF2.Fondsnummer = SF.Fondsnummer) "
     "ORDER BY Ingangsdatum DESC",
     {}},
    {Edition::Pxl2023,
     "SELECT * FROM SociaalFondsWG WHERE Fondsnummer = ? AND Werkgeversnummer = ? ORDER BY Ingangsdatum "
     "DESC",
     {}},
    {Edition::Pxl2024, "SELECT MAX(FondsNummer) FROM SociaalFondsWG WHERE Werkgeversnummer = 0", {}},
    {Edition::Pxl2024, "SELECT Fondsnummer FROM SociaalFondsWG WHERE Omschrijving = ? AND Werkgeversnummer = ?", {}},
    {Edition::Pxl2024,
     "SELECT * FROM SociaalFondsWG WHERE SociaalFondsWG.Ingangsdatum IN (SELECT MAX(Ingangsdatum) "
     "FROM SociaalFondsWG AS C WHERE SociaalFondsWG.Werkgeversnummer = C.Werkgeversnummer "
     "AND SociaalFondsWG.Fondsnummer = C.Fondsnummer) AND SociaalFondsWG.Werkgeversnummer = ? "
     "AND SociaalFondsWG.Fondsnummer = ?",
     {}},
    {Edition::Pxl2024,
     "SELECT DeelFondsCd AS ProductKenmerk, FormulePensioengevendLoon, ToetredingsLeeftijd, MomentVanToetreding, "
     "EindeOpbouwLeeftijd, RegelingVariant FROM Pensioenfondsen WHERE Pensioenfonds_id = ?",
     {}},
    {Edition::Pxl2023,
     "SELECT * FROM RekeningenWG WHERE Werkgeversnummer = 1 AND Kolomnummer = 3 AND Looncomponentnummer = 7",
     {}},

    // Tax lines.
    {Edition::Pxl2023,
     "SELECT * FROM HeffingsRegels WHERE (Werkgeversnummer = ?) AND (Werknemersnummer = ?) "
     "AND (Ingangsdatum = Hersteldatum) AND (Heffingstype = 0) "
     "ORDER by Ingangsdatum desc, Kolomnummer, Looncomponentnummer",
     {}},
    {Edition::Pxl2023,
     "SELECT * FROM HeffingsGegevens WHERE (Werkgeversnummer = ?) AND (Werknemersnummer = ?) "
     "AND (Ingangsdatum = Hersteldatum) AND (Heffingstype = 0) ORDER by Ingangsdatum desc",
     {}},
    {Edition::Pxl2023,
     "SELECT werknemersnummer, fondsnummer, MAX(deelname) AS maxdeelname FROM heffingsregels "
     "WHERE werkgeversnummer = ? AND fondsnummer > 0 AND ingangsdatum = ? AND heffingstype = 0 "
     "GROUP BY werknemersnummer, fondsnummer",
     {}},
    {Edition::Pxl2023,
     "SELECT 0 as Id, Hersteldatum, SUM(OpbouwVakantieDagen), SUM(OpbouwVakantieUren), SUM(OpnameVakantieDagen), "
     "SUM(OpnameVakantieUren) FROM HeffingsGegevens WHERE Werkgeversnummer = ? AND Werknemersnummer = ? "
     "AND HerstelDatum <= ? AND HerstelDatum >= ? AND IngangsDatum <= ? GROUP BY Hersteldatum ORDER BY Hersteldatum",
     {}},

    // Side tables.
    {Edition::Pxl2023, "SELECT * FROM GebruikerRechten WHERE GebruikerId = ?", {}},
    {Edition::Pxl2024, "SELECT Count(Id) As Aantal FROM Gebruikers WHERE Naam = ?", {}},
    {Edition::Pxl2024, "UPDATE Gebruikers SET Wachtwoord = ? WHERE Naam = ?", {}},
    {Edition::Pxl2024, "SELECT COUNT(*) AS aantal FROM kenmerk_waarden WHERE kenmerk_id = ?", {}},
    {Edition::Pxl2024, "SELECT param_value FROM dbparams WHERE param_cd = ?", {}},
    {Edition::Pxl2024, "UPDATE dbparams SET param_value = ? WHERE param_cd = ?", {}},
    {Edition::Pxl2024, "SELECT MAX(Nummer) AS MaxNummer FROM Autonummer_Werknemersgegevens", {}},
    {Edition::Pxl2024,
     "SELECT postbus_gebruiker, ws_gebruiker FROM MaandAangifteInstellingen WHERE Aangeversnummer = 1",
     {}},
    {Edition::Pxl2023,
     "SELECT * FROM SS_CAOFondsen WHERE (SS_CAOFondsen.IngangsDatum >= '2023-01-01') "
     "OR (SS_CAOFondsen.CAOFondsVersie IN (SELECT MAX(CF2.CAOFondsVersie) FROM SS_CAOFondsen AS CF2 "
     "WHERE CF2.CAOFondsNr = SS_CAOFondsen.CAOFondsNr) AND SS_CAOFondsen.IngangsDatum < '2023-01-01')",
     {"SS_CAOFondsen"}},

    // The overwrite guard per employer.
    {Edition::Pxl2024, "SELECT id FROM MaandAangifteCollectief WHERE werkgeversnummer = ? LIMIT 1", {}},
    {Edition::Pxl2024, "SELECT id FROM PA_MaandAangifteCollectief WHERE werkgeversnummer = ? LIMIT 1", {}},
    {Edition::Pxl2024, "SELECT id FROM UPA_MaandAangifteCollectief WHERE werkgeversnummer = ? LIMIT 1", {}},
    {Edition::Pxl2024, "SELECT id FROM Eerstedagsmelding WHERE werkgeversnummer = ? LIMIT 1", {}},
    {Edition::Pxl2024,
     "SELECT PensioenOpgWerkgever_id FROM PensioenOpgWerkgever WHERE werkgeversnummer = ? LIMIT 1",
     {}},
    {Edition::Pxl2024, "SELECT Werkgeversnummer FROM JOGBVWerkgevers WHERE werkgeversnummer = ? LIMIT 1", {}},
    {Edition::Pxl2024, "Delete from kenmerk_waarden where eigenaar_id1 = 7", {}},
};

// The tables from which the replacement of an employer deletes the employer's rows.
const std::vector<std::string> EmployerTables = {
    "Werkgever",          "Looncomponenten",        "SociaalFondsWG",         "GrondslagWG",
    "Grootboek",          "Werknemersgegevens",     "Uitbetalingswijze",      "Heffingsregels",
    "Heffingsgegevens",   "GrondslagWN",            "Eindheffinggegevens",    "Cumulatieven",
    "Boekingskolommen",   "Boekingsgegevens",       "Beschikkinggegevens",    "Afdrachtgegevens",
    "Instellingen",       "RekeningenWG",           "RekeningenWN",           "WerkkostenVorigJaar",
    "VCRCumulatieven",    "Terugboeklog",           "PA_TerugboekLog",        "UPA_TerugboekLog",
    "CorrectieOpdrachten", "PA_CorrectieOpdrachten", "UPA_CorrectieOpdrachten", "prUitbetaalBrief",
    "OpgebouwdeVakantieDagen", "EmailBestanden",    "LocksWerkgever",         "Werkkosten",
};

// The problems in a query plan: a whole-table scan of a table that may not be walked, more than one
// walk, and indexes that SQLite would have to build for the statement.
std::string planProblems(const SchemaProbe& db, const std::string& sql, const std::set<std::string>& mayWalk)
{
    // Each offending plan line is added on a line of its own, so an empty result means the plan is
    // accepted and a failing test prints exactly the steps to look at.
    std::string problems;
    // Counted over the whole plan, so a scan in a subquery adds to the same total as one in the
    // outer query.
    int walks = 0;
    for (const auto& detail : db.queryPlan(sql)) {
        std::istringstream words(detail);
        std::string verb, table;
        // Takes the second word as the table or alias, as in "SCAN WG" or "SEARCH WG2 USING INDEX
        // ...". A plan line with another word in that place would no longer match mayWalk.
        words >> verb >> table;
        // A scan that goes through an index from end to end also starts with SCAN and counts as a
        // walk, since it still visits every entry. SCAN CONSTANT ROW reads no table and is left
        // out. Other lines, such as USE TEMP B-TREE for a sort, are not scans, so a lookup may
        // sort the rows it has found.
        const bool scan = verb == "SCAN" && table != "CONSTANT";
        // Raised before the test below, so the first allowed scan sees 1 and passes while a second
        // one sees 2.
        walks += scan ? 1 : 0;
        // Take the query that may walk UW and WN. A plan of SCAN UW, SEARCH WG, SEARCH WN has one
        // walk and gives no problem. With SCAN UW, SCAN WN the second line is reported although WN
        // is allowed, because nested walks cost the product of both row counts: 1,000 by 1,000
        // rows is a million visits. An AUTOMATIC index is looked for in the text because its line
        // can start with SEARCH; SQLite builds such an index for the one statement and drops it
        // afterwards, so a lookup per row would pay for it again and again.
        if ((scan && (!mayWalk.count(table) || walks > 1)) || detail.find("AUTOMATIC") != std::string::npos)
            problems += "\n  " + detail;
    }
    return problems;
}

} // namespace

TEST(SchemaIndexes, LookupsPerEmployerEmployeeAndFundUseAnIndex)
{
    for (const auto& lookup : Lookups) {
        const SchemaProbe db(sharedDatabase(lookup.edition));
        // The plan comes from the schema of the case's own edition, so an index that exists only
        // in the other year does not help here.
        const std::string problems = planProblems(db, lookup.sql, lookup.mayWalk);
        // EXPECT and not ASSERT, so one run reports all lookups that lack an index.
        EXPECT_EQ(problems, "") << editionName(lookup.edition) << ": " << lookup.sql;
    }
}

TEST(SchemaIndexes, DeletingOneEmployerUsesAnIndexInEveryTable)
{
    // The constants edition is left out because these are the tables with rows per employer. A
    // name added to EmployerTables is tried in both years, so it needs a werkgeversnummer column
    // in both.
    for (const Edition edition : {Edition::Pxl2023, Edition::Pxl2024}) {
        const SchemaProbe db(sharedDatabase(edition));
        for (const auto& table : EmployerTables) {
            // Employer 7 does not have to exist, since choosing an index takes no matching row.
            // The number is the only condition, so a table passes when it has an index that starts
            // with Werkgeversnummer; an index with that column in second place does not give a
            // direct search.
            const std::string sql = "Delete from " + table + " where werkgeversnummer = 7";
            // The empty set allows no walk at all. Replacing one employer runs such a delete for
            // table after table, and a scan in any of them would grow with the rows of all the
            // other employers.
            EXPECT_EQ(planProblems(db, sql, {}), "") << editionName(edition) << ": " << sql;
        }
    }
}

// The plan tests accept whichever index SQLite picks. This one fixes the exact key of the tables
// that keep several dated versions of a record, so that the version order comes with the index.
TEST(SchemaIndexes, VersionedTablesHaveTheirVersionKeyIndexed)
{
    // The order of the columns matters: first those a lookup compares for equality, then the dates
    // it sorts on. For WHERE Werkgeversnummer = 1 AND Werknemersnummer = 2 ORDER BY Ingangsdatum
    // desc, Hersteldatum desc, SQLite can read the four-column index backwards and finds the
    // newest version first without a sort. Cumulatieven has Boekingsdatum in the place of
    // Ingangsdatum, and the employer tables have no employee number or Hersteldatum in their key.
    const std::vector<std::pair<std::string, std::vector<std::string>>> keys = {
        {"Werkgever", {"Werkgeversnummer", "Ingangsdatum"}},
        {"Werknemersgegevens", {"Werkgeversnummer", "Werknemersnummer", "Ingangsdatum", "Hersteldatum"}},
        {"HeffingsRegels", {"Werkgeversnummer", "Werknemersnummer", "Ingangsdatum", "Hersteldatum"}},
        {"HeffingsGegevens", {"Werkgeversnummer", "Werknemersnummer", "Ingangsdatum", "Hersteldatum"}},
        {"Uitbetalingswijze", {"Werkgeversnummer", "Werknemersnummer", "Ingangsdatum", "Hersteldatum"}},
        {"Beschikkinggegevens", {"Werkgeversnummer", "Werknemersnummer", "Ingangsdatum", "Hersteldatum"}},
        {"GrondslagWN", {"Werkgeversnummer", "Werknemersnummer", "Ingangsdatum", "Hersteldatum"}},
        {"Afdrachtgegevens", {"Werkgeversnummer", "Werknemersnummer", "Ingangsdatum", "Hersteldatum"}},
        {"GrondslagWG", {"Werkgeversnummer", "Ingangsdatum"}},
        {"Cumulatieven", {"Werkgeversnummer", "Werknemersnummer", "Boekingsdatum", "Hersteldatum"}},
        {"SociaalFondsWG", {"Werkgeversnummer", "Fondsnummer", "Ingangsdatum"}},
    };
    for (const Edition edition : {Edition::Pxl2023, Edition::Pxl2024}) {
        const SchemaProbe db(sharedDatabase(edition));
        for (const auto& [table, key] : keys) {
            // Stays false for a table without indexes, so a missing index fails the test just as a
            // wrong one does.
            bool found = false;
            // Compares the whole list: the same columns in another order, or with one more at the
            // end, do not count as the key. The names are compared as plain strings, so the
            // spelling above has to match what indexColumns returns. A table may have further
            // indexes, as one match is enough.
            for (const auto& index : db.indexColumns(table))
                found = found || index == key;
            // The loop goes on after a failure, so a single run names all the tables that miss
            // their key in either year.
            EXPECT_TRUE(found) << editionName(edition) << " " << table;
        }
    }
}
