/*
 * Lists what the steps of a run ask of the 2023, 2024 and constants databases: their SQL
 * statements, the columns they ask for by name and the tables they carry over. Functions of their
 * own put together the statements of the longer steps; allNeeds() adds the shorter ones, sets all
 * in one list and then joins the column and table lists to it by step name. The statements are
 * only data here, and nothing in this code runs them. stepNeeds() builds the list once and hands
 * out the same one from then on.
 */
#include "run/StepNeeds.h"

#include "db/OpenDatabases.h"
#include "schema/CounterTables.h"

namespace pxl::run {

namespace {

// Each statement is paired with one of these three. The pairing matters as much as the text: many
// tables have the same name in both years, so a delete listed under Old would name a 2023 table
// that exists just as well.
constexpr RunDatabase Old = RunDatabase::Old2023;
constexpr RunDatabase New = RunDatabase::New2024;
constexpr RunDatabase Const = RunDatabase::Constants2024;

// The tables from which a replaced 2024 employer is removed.
const char* const RemovedWithEmployer[] = {
    "Werkgever",
    "Looncomponenten",
    "SociaalFondsWG",
    "GrondslagWG",
    "Grootboek",
    "Werknemersgegevens",
    "Uitbetalingswijze",
    "Heffingsregels",
    "Heffingsgegevens",
    "GrondslagWN",
    "Eindheffinggegevens",
    "Cumulatieven",
    "Boekingskolommen",
    "Boekingsgegevens",
    "Beschikkinggegevens",
    "Afdrachtgegevens",
    "Instellingen",
    "RekeningenWG",
    "RekeningenWN",
    "WerkkostenVorigJaar",
    "VCRCumulatieven",
    "Terugboeklog",
    "PA_TerugboekLog",
    "UPA_TerugboekLog",
    "CorrectieOpdrachten",
    "PA_CorrectieOpdrachten",
    "UPA_CorrectieOpdrachten",
    "prUitbetaalBrief",
    "OpgebouwdeVakantieDagen",
    "EmailBestanden",
    "LocksWerkgever",
    "Werkkosten",
};

// The probes that refuse an overwrite while declarations or exports exist.
const char* const OverwriteProbes[] = {
    "SELECT TOP 1 id FROM MaandAangifteCollectief ",
    "SELECT TOP 1 id FROM PA_MaandAangifteCollectief ",
    "SELECT TOP 1 id FROM UPA_MaandAangifteCollectief ",
    "SELECT TOP 1 id FROM Eerstedagsmelding ",
    "SELECT TOP 1 PensioenOpgWerkgever_id FROM PensioenOpgWerkgever ",
    "SELECT TOP 1 Werkgeversnummer FROM JOGBVWerkgevers ",
};

// The 2023 tables each step carries whole, row by row, into the 2024 table of the same name, with the columns
// it leaves behind on purpose (the new year starts without them). The columns it fills itself from the 2023
// value (an employee's caocode, the PIN-code password, the folders of the settings) are carried too.
struct CarriedTables {
    // Must equal the name of a step in allNeeds() letter for letter, with the table name behind it
    // where the step has one. A name that matches no step is passed over without an error.
    const char* step;
    std::vector<CarriedTable> tables;
};

// An empty column list means that nothing is left behind. A table can stand under two steps, as
// Kenmerk_waarden does, and a step can have two tables, as ConvertSociaalFondsWG does.
// KopieerTabel Cumulatieven has no entry, because its query names the 2023 columns it reads
// instead of taking whole rows.
const std::vector<CarriedTables>& carriedTables()
{
    // Built at the first call and kept, so the reference stays valid and allNeeds() can copy from
    // it.
    static const std::vector<CarriedTables> carried = {
        {"ConvertWerkgevers", {{"Werkgever", {}}}},
        {"ConvertWerknemersgegevens", {{"Werknemersgegevens", {"soortvakantiebon"}}}},
        // The funds and the wage components that belong to them.
        {"ConvertSociaalFondsWG", {{"SociaalFondsWG", {}}, {"Looncomponenten", {}}}},
        {"ConvertHeffingsTabel HeffingsRegels", {{"HeffingsRegels", {}}}},
        {"ConvertHeffingsTabel HeffingsGegevens", {{"HeffingsGegevens", {}}}},
        {"KopieerTabel Beschikkinggegevens", {{"Beschikkinggegevens", {}}}},
        {"KopieerTabel GrondslagWG", {{"GrondslagWG", {"formulevakantiebon", "ingeschakeldvakantiebon"}}}},
        {"KopieerTabel GrondslagWN", {{"GrondslagWN", {"formulevakantiebon", "ingeschakeldvakantiebon"}}}},
        {"KopieerTabel Grootboek", {{"Grootboek", {"vermvoorlbikgb", "vermvoorlbikd", "vermvoorlbiktr"}}}},
        {"KopieerTabel Uitbetalingswijze",
         {{"Uitbetalingswijze",
           {"rekeningsoortlevensloop", "reknummerlevensloop", "omschrijvinglevensloop", "naamlevensloop",
            "ibanlevensloop", "biclevensloop"}}}},
        {"KopieerTabel Afdrachtgegevens", {{"Afdrachtgegevens", {"datumbik", "bedragbik"}}}},
        {"KopieerTabel prUitbetaalBrief",
         {{"prUitbetaalBrief", {"batchverwerkdatum", "totaalbedrag", "totaalhash", "totaalposten"}}}},
        {"KopieerTabel Instellingen", {{"Instellingen", {}}}},
        {"MaandAangifteInstellingen", {{"MaandAangifteInstellingen", {}}}},
        // Identifiers the 2024 database assigns itself, and the synchronisation stamps.
        {"ConvertCAOFondsen", {{"SS_CAOFondsen", {"CAOFondsId", "source_sync_ts", "sync_receive_dt"}}}},
        {"ConvertCAOFondsenGecontroleerd", {{"CAOFondsenGecontroleerd", {"CAOFondsGecontroleerdId"}}}},
        {"ConvertRekeningen RekeningenWG", {{"RekeningenWG", {}}}},
        {"ConvertRekeningen RekeningenWN", {{"RekeningenWN", {}}}},
        {"ConvertKenmerken", {{"Kenmerk_waarden", {"kenmerk_waarde_id"}}}},
        {"ConvertAlgemeneKenmerken", {{"Kenmerk_waarden", {"kenmerk_waarde_id"}}}},
    };
    return carried;
}

// Columns the steps of the wage components, tax lines, table copies and side data ask their 2024 tables for
// by name.
struct NamedColumns {
    // A step may occur more than once: ConvertSociaalFondsWG has one entry for Looncomponenten and
    // one for SociaalFondsWG, and both end up with the same step.
    const char* step;
    RunDatabase database;
    const char* table;
    std::vector<std::string> columns;
};

// The columns of ConvertWerkgevers and ConvertWerknemersgegevens are not here but beside their
// statements in allNeeds(). The spelling of names varies between entries and statements, such as
// heffingsregels and HeffingsRegels. Access takes these as the same name, so whoever compares them
// with a table's real columns must ignore case as well.
const std::vector<NamedColumns>& namedColumns()
{
    static const std::vector<NamedColumns> columns = {
        {"ConvertAlgemeneKenmerken", New, "kenmerk_waarden", {"Eigenaar_id1"}},
        {"ConvertHeffingsTabel HeffingsGegevens",
         New,
         "HeffingsGegevens",
         {"Hersteldatum", "Ingangsdatum", "Werkgeversnummer", "svdagen"}},
        {"ConvertHeffingsTabel HeffingsRegels",
         New,
         "HeffingsRegels",
         {"Hersteldatum", "Ingangsdatum", "Kolomnummer", "Looncomponentnummer", "PAEindeOpbouwLeeftijd",
          "PAFormulePensioengevendLoon", "PAMomentVanToetreding", "PAProductKenmerk", "PARegelingVariant",
          "PAToetredingsLeeftijd", "Percentage", "Regeltype", "Werkgeversnummer", "cumulatief"}},
        {"ConvertKenmerken", New, "kenmerk_waarden", {"Eigenaar_id1"}},
        {"ConvertLooncomponenten",
         New,
         "Looncomponenten",
         {"AfkortingLC",   "BedragLC",         "DebetLC",          "EenheidLC",
          "FondsnummerLC", "FormuleLC",        "KolomnummerLC",    "LooncomponentnummerLC",
          "LoonheffingLC", "OmschrijvingLC",   "OpLoonstrookLC",   "PensioenLC",
          "PercentageLC",  "RegeltypeLC",      "RekeningNummerLC", "SVLoonLC",
          "SystemLC",      "TariefLC",         "TegenrekeningLC",  "VolgordeLC",
          "WMLUurloonLC",  "Werkgeversnummer", "ZvwLoonLC"}},
        {"ConvertRekeningen RekeningenWG",
         New,
         "RekeningenWG",
         {"kolomnummer", "looncomponentnummer", "werkgeversnummer"}},
        {"ConvertRekeningen RekeningenWN",
         New,
         "RekeningenWN",
         {"kolomnummer", "looncomponentnummer", "werkgeversnummer"}},
        {"ConvertSociaalFondsHeffingsregels",
         New,
         "heffingsregels",
         {"AfwijkendeGrondslag",
          "BPDType",
          "BerekenViaVCR",
          "Cumulatief",
          "Deelname",
          "Fondsnummer",
          "Franchise",
          "GrondslagActief",
          "GrondslagKolom",
          "Heffingstype",
          "Hersteldatum",
          "Ingangsdatum",
          "Jaargrens",
          "Kolomnummer",
          "Looncomponentnummer",
          "PAEindeOpbouwLeeftijd",
          "PAFormulePensioengevendLoon",
          "PAMomentVanToetreding",
          "PAProductKenmerk",
          "PARegelingVariant",
          "PAToetredingsLeeftijd",
          "Percentage",
          "RegelType",
          "Werkgeversnummer",
          "Werknemersnummer"}},
        {"ConvertSociaalFondsWG",
         New,
         "Looncomponenten",
         {"fondsnummerlc", "kolomnummerlc", "looncomponentnummerlc", "werkgeversnummer"}},
        {"ConvertSociaalFondsWG",
         New,
         "SociaalFondsWG",
         {"FondsActief", "FondsNummer", "Ingangsdatum", "LooncomponentNummerWG", "LooncomponentNummerWN",
          "Pensioenfonds_id", "WGBoekenInKolom", "WNBoekenInKolom", "Werkgeversnummer"}},
        {"KopieerTabel Afdrachtgegevens",
         New,
         "Afdrachtgegevens",
         {"Hersteldatum", "Ingangsdatum", "werkgeversnummer"}},
        {"KopieerTabel Beschikkinggegevens",
         New,
         "Beschikkinggegevens",
         {"Hersteldatum", "Ingangsdatum", "werkgeversnummer"}},
        {"KopieerTabel Cumulatieven",
         New,
         "Cumulatieven",
         {"Boekingsdatum", "CumGereserveerdFeestdagen", "CumGereserveerdKortVerzuim", "CumGereserveerdVakantiedagen",
          "CumOpbouwADVuren", "CumOpbouwMeeruren", "CumOpbouwVakantieUren", "CumOpbouwVakantiedagen",
          "CumOpgebouwdFeestdagen", "CumOpgebouwdKortVerzuim", "CumOpgebouwdVakantiedagen", "CumOpgebouwdVakantiegeld",
          "CumgereserveerdVakantiegeld", "Hersteldatum", "Werkgeversnummer", "Werknemersnummer"}},
        {"KopieerTabel GrondslagWG", New, "grondslagwg", {"Ingangsdatum", "werkgeversnummer"}},
        {"KopieerTabel GrondslagWN", New, "grondslagwn", {"Hersteldatum", "Ingangsdatum", "werkgeversnummer"}},
        {"KopieerTabel Grootboek", New, "Grootboek", {"werkgeversnummer"}},
        {"KopieerTabel Instellingen", New, "Instellingen", {"jaaropgavendir", "loonstrokendir", "werkgeversnummer"}},
        {"KopieerTabel Uitbetalingswijze",
         New,
         "Uitbetalingswijze",
         {"BedragRekening3", "BedragRekening4", "Hersteldatum", "IBANRekening3", "IBANRekening4", "Ingangsdatum",
          "RekeningSoortRekening3", "RekeningSoortRekening4", "Rekeningnummer3", "Rekeningnummer4",
          "werkgeversnummer"}},
        {"KopieerTabel prUitbetaalBrief", New, "prUitbetaalBrief", {"werkgeversnummer"}},
        {"MaandAangifteInstellingen", New, "MaandAangifteInstellingen", {"pincodepwd"}},
    };
    return columns;
}

// The version is read from both years' databases. The other statements concern the 2024 database
// alone: the emptying of the tables per employer and the probes for declarations and exports.
StepNeeds openDatabases()
{
    StepNeeds needs{"OpenDatabases", {{Old, "select [Versie] from [Versie]"}, {New, "select [Versie] from [Versie]"}}};
    // One delete for each name in db::PerEmployerTables, so a table added there shows up here
    // without further work. The brackets keep a name whole even if it is a reserved word or has a
    // space in it.
    for (const char* table : db::PerEmployerTables)
        needs.sql.push_back({New, std::string("delete from [") + table + "]"});
    // Without a condition a probe asks about the whole table: one row of whichever employer is
    // enough. onderzoekWerkgevers() uses the same texts for a single employer.
    for (const char* probe : OverwriteProbes)
        needs.sql.push_back({New, probe});
    return needs;
}

// The newest 2023 record of an employer comes first through the descending date, so its first row
// gives the current tax number and name. The 2024 search compares only the first :Lengte
// characters of the tax number: with 9, two numbers that differ from the tenth character on count
// as equal. The max() query returns one row even for an empty table, and its value is then Null.
StepNeeds onderzoekWerkgevers()
{
    StepNeeds needs{"OnderzoekWerkgevers",
                    {{New, "SELECT max(werkgeversnummer) FROM werkgever"},
                     {Old, "SELECT loonbelastingnummer, naam  FROM werkgever  WHERE werkgeversnummer = :WGNr ORDER BY "
                           "ingangsdatum DESC"},
                     {New, "SELECT DISTINCT werkgeversnummer, loonbelastingnummer, naam  FROM werkgever  WHERE "
                           "Left(loonbelastingnummer, :Lengte) = :LBNr  ORDER BY werkgeversnummer"},
                     {New, "Delete from kenmerk_waarden  where eigenaar_id1 = 12"}}};
    // These tables share the column werkgeversnummer, so one pattern serves them all.
    // kenmerk_waarden keeps its owner in eigenaar_id1, which is why its delete is written out
    // above and the table is not in the array.
    for (const char* table : RemovedWithEmployer)
        needs.sql.push_back({New, std::string("Delete from ") + table + " where werkgeversnummer = 12"});
    // Works because the probes have no WHERE of their own and end in a space. "SELECT TOP 1 id
    // FROM Eerstedagsmelding " becomes "SELECT TOP 1 id FROM Eerstedagsmelding  WHERE
    // werkgeversnummer = :WGNr "; the double space means nothing in SQL. A probe that brought its
    // own condition would give a broken statement here, though it would still work in
    // openDatabases().
    for (const char* probe : OverwriteProbes)
        needs.sql.push_back({New, std::string(probe) + " WHERE werkgeversnummer = :WGNr "});
    return needs;
}

// Gives three statements for each table in schema::CounterTables: the highest number in the table
// itself, the highest in its counter table and the insert of a new counter row. The first two
// together show how far the counter lags: with 250 in the table and 240 in the counter, the gap is
// 10.
StepNeeds autonummer()
{
    StepNeeds needs{"AutonummerTabellenBijwerken"};
    for (const schema::CounterTable& counter : schema::CounterTables) {
        const std::string table(counter.table);
        // The number column has a different name from table to table, so it comes from the
        // counter's entry; the alias MaxNummer makes both maximum queries return the same column
        // name.
        needs.sql.push_back(
            {New, "SELECT MAX(" + std::string(counter.numberColumn) + ") AS MaxNummer   FROM " + table});
        needs.sql.push_back({New, "SELECT MAX(Nummer) AS MaxNummer   FROM Autonummer_" + table});
        // The insert fills only GebruikerSessieId. Nummer is left to the database, so the
        // statement can't be used to set a chosen number.
        needs.sql.push_back(
            {New, " INSERT INTO Autonummer_" + table + " (GebruikerSessieId)  VALUES (:GebruikerSessieID) "});
    }
    return needs;
}

// The conditions are those with which convertLooncomponenten() reads the 2023 components of an
// employer. Keep the two the same: a component shown to the user but not read there could be
// chosen without effect, and one read there but not shown could never be chosen. FondsnummerLC < 1
// leaves out the components that belong to a fund.
StepNeeds selecteerLooncomponenten()
{
    return {"SelecteerLooncomponenten",
            {{Old, "SELECT KolomnummerLC, LooncomponentnummerLC, OmschrijvingLC, PercentageLC   FROM Looncomponenten  "
                   "WHERE Werkgeversnummer = 12 AND KolomnummerLC >= 0  AND LooncomponentnummerLC > 0  AND "
                   "FondsnummerLC < 1    AND SystemLC <> -1  ORDER BY KolomnummerLC, LooncomponentnummerLC"}}};
}

// The delete spares only rows of employer 0 with SystemLC -1, and the query after it reads what is
// left under employer 0. Since the delete takes the components of all employers above 0, it has to
// come before ConvertSociaalFondsWG, which puts the fund components in the same table. The last
// query gives the highest number in use in one column of one employer; it yields Null when that
// column has no components yet.
StepNeeds convertLooncomponenten()
{
    return {
        "ConvertLooncomponenten",
        {{New, "DELETE   FROM LoonComponenten  WHERE (werkgeversnummer > 0) OR        (werkgeversnummer = 0 AND "
               "SystemLC <> -1)"},
         {New, "SELECT *   FROM looncomponenten  WHERE werkgeversnummer = 0"},
         {Old, "SELECT distinct Werkgeversnummer  FROM werkgever  ORDER BY werkgeversnummer"},
         {Old, "SELECT *   FROM Looncomponenten  WHERE (KolomnummerLC >= 0)  AND (LooncomponentnummerLC > 0)    "
               "AND (FondsnummerLC < 1) AND (SystemLC <> -1)    AND werkgeversnummer = 12 ORDER BY KolomnummerLC, "
               "LooncomponentnummerLC"},
         {New, "SELECT max(looncomponentnummerLC)   FROM looncomponenten  WHERE werkgeversnummer = :WGNr        AND "
               "KolomnummerLC = :KolomNr "}}};
}

// Funds are asked for in two ways. One query takes a fund regardless of employer and reads it from
// the highest employer number that has it: a fund held by employers 12 and 30 comes from 30. The
// others go employer by employer. Both read the newest Ingangsdatum first. MID(OmschrijvingLC, 13,
// 31) compares 31 characters from the thirteenth on, so a component belongs to a fund by the text
// behind its first twelve characters. The TOP 1 query only asks whether a pension fund is known in
// 2024.
StepNeeds convertSociaalFondsWG()
{
    return {
        "ConvertSociaalFondsWG",
        {{New, "delete from [SociaalFondsWG]"},
         {Old, "SELECT distinct Werkgeversnummer  FROM werkgever  ORDER BY werkgeversnummer"},
         {New, "SELECT MAX(FondsNummer)  FROM SociaalFondsWG WHERE Werkgeversnummer = 0"},
         {Old, "SELECT DISTINCT Fondsnummer   FROM SociaalFondsWG  ORDER BY Fondsnummer "},
         {Old, "SELECT *   FROM SociaalFondsWG AS SF WHERE SF.Fondsnummer = :FondsNr    AND SF.Werkgeversnummer IN  "
               "(SELECT MAX(SF2.Werkgeversnummer)     FROM SociaalFondsWG AS SF2   WHERE SF2.Fondsnummer = "
               "SF.Fondsnummer )\r\nORDER BY Ingangsdatum DESC"},
         {Old, "SELECT DISTINCT Fondsnummer   FROM SociaalFondsWG  WHERE Werkgeversnummer = :WGNr  ORDER BY "
               "Fondsnummer "},
         {Old, "SELECT *   FROM SociaalFondsWG  WHERE Fondsnummer = :FondsNr   AND Werkgeversnummer = :WGNr \r\n"
               "ORDER By Ingangsdatum DESC"},
         {New, "SELECT Fondsnummer   FROM SociaalFondsWG  WHERE Omschrijving = :Oms    AND Werkgeversnummer = "
               ":WGNr "},
         {Old, "SELECT *   FROM Looncomponenten WHERE Werkgeversnummer = :WGNr    AND FondsnummerLC = :FondsNr    "
               "AND MID(OmschrijvingLC, 13, 31) = :Oms  ORDER BY OmschrijvingLC"},
         {New, "SELECT TOP 1 Pensioenfonds_id   FROM Pensioenfondsen  WHERE Pensioenfonds_id = :id "},
         {New, "SELECT max(looncomponentnummerLC)   FROM looncomponenten  WHERE werkgeversnummer = :WGNr        AND "
               "KolomnummerLC = :KolomNr "}}};
}

// DeelFondsCd is renamed in the result, so a reader of the row must ask for ProductKenmerk.
// convertSociaalFondsHeffingsregels() has its own copy of this query, which differs only in its
// spaces; a column added to one is probably needed in the other.
const char* const PensioenfondsSql = "SELECT DeelFondsCd AS ProductKenmerk, FormulePensioengevendLoon,        "
                                     "ToetredingsLeeftijd, MomentVanToetreding, EindeOpbouwLeeftijd,        "
                                     "RegelingVariant   FROM Pensioenfondsen  WHERE Pensioenfonds_id = :id ";

// Serves both tax tables, and the table name goes into the step name as well. "HeffingsRegels"
// therefore has to be spelled as in carriedTables() and namedColumns(), or the step ends up
// without its columns and carried table.
StepNeeds convertHeffingsTabel(const std::string& table)
{
    // Takes only rows whose Ingangsdatum and Hersteldatum are the same day: a row for 1 May
    // corrected on 1 June is left out. Newest rows come first.
    std::string regels = "SELECT *   FROM " + table +
                         " WHERE (Werkgeversnummer = :WGNr)    AND (Werknemersnummer = :WNNr)    AND (Ingangsdatum = "
                         "Hersteldatum)    AND (Heffingstype = 0)  ORDER by [Ingangsdatum] desc";
    // This table can hold several lines for one date, so column and component settle their order
    // too. The other table is sorted by date alone. The comparison is sensitive to case:
    // "Heffingsregels" would get the shorter sort order.
    if (table == "HeffingsRegels")
        regels += ", [Kolomnummer], [Looncomponentnummer]";
    // The employees come from the 2024 Werknemersgegevens, so that table must be filled before
    // this step has anyone to work for. In the last query the IIF tests matter: adding Null to a
    // text with + gives Null in Access, so without them an employee without initials or prefix
    // would have no WNNaam at all. The query joins on the employer number without a date, so
    // several dated rows of an employer or employee give a row for each combination.
    return {
        "ConvertHeffingsTabel " + table,
        {{Old, regels + " "},
         {New, PensioenfondsSql},
         {New, "SELECT DISTINCT Werkgeversnummer, Werknemersnummer   FROM Werknemersgegevens  ORDER by "
               "Werkgeversnummer, Werknemersnummer"},
         {New, "SELECT wn.Werknemersoort, wn.Loontijdvak, wn.SectorCd, wg.Naam,        wn.Naam + ', ' + IIF(IsNull( "
               "wn.Voorletters), '', wn.Voorletters) + ' ' +            IIF( IsNull( wn.Tussenvoegsels), '', "
               "wn.Tussenvoegsels) as WNNaam,        wn.CodeZvw, wn.CodeInvloedVpl, wn.PAPensioenfonds_id,        "
               "wg.EigenRisicodragerWGA, wg.EigenRisicodragerZWFlex   FROM Werknemersgegevens wn, Werkgever wg  "
               "WHERE wn.Werkgeversnummer = wg.Werkgeversnummer    AND wn.Werkgeversnummer = :WGNr    AND "
               "wn.Werknemersnummer = :WNNr "}}};
}

// The 2023 query gives one row per employee and fund, with the highest participation on the given
// date: lines with 0 and 1 for the same fund give 1. Lines without a fund are left out by
// fondsnummer > 0. The 2024 query keeps only the record with the latest Ingangsdatum of the one
// employer and fund; its inner query ties both numbers to the outer row, otherwise the newest date
// of another fund could hide this one.
StepNeeds convertSociaalFondsHeffingsregels()
{
    return {
        "ConvertSociaalFondsHeffingsregels",
        {{New, "SELECT DeelFondsCd AS ProductKenmerk,FormulePensioengevendLoon,        ToetredingsLeeftijd, "
               "MomentVanToetreding, EindeOpbouwLeeftijd,        RegelingVariant   FROM Pensioenfondsen  WHERE "
               "Pensioenfonds_id = :id "},
         {Old, "SELECT werknemersnummer, fondsnummer, MAX(deelname) AS maxdeelname   FROM heffingsregels WHERE "
               "werkgeversnummer = :WGNr   AND  fondsnummer > 0   AND  ingangsdatum = :ingangsdatum   AND  "
               "heffingstype = 0  GROUP BY werknemersnummer, fondsnummer "},
         {New, "SELECT *    FROM SociaalFondsWG  WHERE SociaalFondsWG.Ingangsdatum IN       (SELECT MAX(Ingangsdatum) "
               "FROM SociaalFondsWG AS C          WHERE SociaalFondsWG.Werkgeversnummer = C.Werkgeversnummer           "
               "AND SociaalFondsWG.Fondsnummer = C.Fondsnummer)    AND SociaalFondsWG.Werkgeversnummer = :WGNr    "
               "AND SociaalFondsWG.Fondsnummer = :FondsNr "}}};
}

// Works in two stages. First every step gets an entry with its statements, then the column and
// table lists are joined on. A new step needs an entry here, and lines in namedColumns() and
// carriedTables() only when it asks for columns by name or copies whole rows.
std::vector<StepNeeds> allNeeds()
{
    std::vector<StepNeeds> needs;
    needs.push_back(openDatabases());
    // Both 2023 queries sort by number and then newest first, so the first row of an employer or
    // employee is the current one and the rows after it are history. Deleted is read as a column
    // and not filtered on, so deleted employees are in the result too. The sector codes to compare
    // with come from the constants database.
    needs.push_back({"ControleerSectorpremies",
                     {{Old, "SELECT Werkgeversnummer, SectorCd FROM Werkgever ORDER BY Werkgeversnummer, "
                            "Ingangsdatum DESC"},
                      {Old, "SELECT Werkgeversnummer, Werknemersnummer, SectorCd, Deleted FROM Werknemersgegevens "
                            "ORDER BY Werkgeversnummer, Werknemersnummer, Ingangsdatum DESC, Hersteldatum DESC"},
                      {Const, "SELECT SectorCode FROM SectorpremiePercentages"}}});
    // The first query gives the bare numbers, since a name can change from record to record; the
    // second then finds the newest name for one number in its first row.
    needs.push_back(
        {"SelecteerWerkgevers",
         {{Old, "select distinct [Werkgeversnummer]   from [Werkgever]  order by [Werkgeversnummer]"},
          {Old, "select [Werkgeversnummer], [NAAM]   from [Werkgever]  where [Werkgeversnummer] = :WGNr order by "
                "[Ingangsdatum] desc "}}});
    needs.push_back(onderzoekWerkgevers());
    // DISTINCT works on number and name together, so an employee whose name was changed appears
    // once under each name. The second query gives the details of one employee, the newest record
    // first. Former employees are not filtered out here; DatumUitDienst is read along with the
    // name.
    needs.push_back(
        {"SelecteerWerknemers",
         {{Old, "SELECT DISTINCT Werknemersnummer, Naam   FROM Werknemersgegevens  WHERE Werkgeversnummer = :WGNr    "
                "AND Deleted = 0  ORDER BY Naam"},
          {Old, "SELECT NAAM, Tussenvoegsels, Voorletters, Werknemersnummer, DatumUitDienst   FROM "
                "[Werknemersgegevens]  WHERE [Werkgeversnummer] = :WGNr    AND [Werknemersnummer] = :WNNr ORDER BY "
                "[IngangsDatum] desc "}}});
    needs.push_back(selecteerLooncomponenten());
    // A fund whose description was changed comes back once for each description. SociaalFondsList
    // can hold such doubles: find() gives the last and findFirst() the first.
    needs.push_back(
        {"SelecteerSocialeFondsen",
         {{Old, "SELECT DISTINCT Fondsnummer, Omschrijving   FROM SociaalFondsWG WHERE Werkgeversnummer = 12"}}});
    // The first query lists each employer once, by its latest record, in order of name. The sums
    // over bookings and Werkkosten return one row even when nothing matches, with Null for the
    // amount, so a reader has to allow for Null there. OngeboektDatum shuts out the bookings that
    // carry that one date. The insert into WerkkostenVorigJaar writes beside the employer record
    // itself. The columns at the end belong to the 2024 Werkgever table and are given here
    // directly, as this step has no entry in namedColumns().
    needs.push_back(
        {"ConvertWerkgevers",
         {{Old, "SELECT WG.Werkgeversnummer, WG.Naam   FROM Werkgever WG  WHERE WG.Ingangsdatum IN        (SELECT "
                "MAX(WG2.Ingangsdatum)           FROM Werkgever WG2          WHERE WG.Werkgeversnummer = "
                "WG2.Werkgeversnummer)  ORDER BY WG.Naam "},
          {Old, "select * from [Werkgever] where [Werkgeversnummer] = 12 order by [Ingangsdatum] desc "},
          {Const, "SELECT * FROM SectorpremiePercentages  WHERE SectorCode = 4"},
          {New, "SELECT TOP 1 Pensioenfonds_id   FROM Pensioenfondsen  WHERE Pensioenfonds_id = :id "},
          {Old, "SELECT SUM(KolomBedrag) AS TotaalKolom14   FROM BoekingsKolommen  WHERE Werkgeversnummer = "
                ":Werkgeversnummer   AND KolomBoeking = 14    AND Boekingsdatum <> :OngeboektDatum "},
          {Old,
           "SELECT SUM(Bedrag) AS WerkkostenBedrag   FROM Werkkosten  WHERE Werkgeversnummer = :Werkgeversnummer "},
          {New, " INSERT INTO WerkkostenVorigJaar    (Werkgeversnummer, AangifteTijdvak, WKRVrijeRuimteVorigJaar,     "
                "WKRBedragVorigJaar, WKREindheffingVorigJaar)  VALUES (:Werkgeversnummer, :AangifteTijdvak, "
                ":WKRVrijeRuimteVorigJaar,     :WKRBedragVorigJaar, :WKREindheffingVorigJaar) "}},
         {{New,
           "Werkgever",
           {"Werkgeversnummer",
            "Ingangsdatum",
            "EersteOLPInPeriode",
            "EersteAOAangifteInPeriode",
            "EigenRisicodragerWGA",
            "EigenRisicodragerZWFlex",
            "SectorCd",
            "PremieWGA",
            "PremieZWFlex",
            "PAPensioenfonds_id",
            "PremieAwfLaag",
            "PremieAwfHoog",
            "PremieAofLaag",
            "PremieAofHoog",
            "OpslagWetKinderopvang",
            "PremieZfwWG",
            "PremieZfwWN",
            "BedragBestelAuto",
            "EindBestelAuto",
            "BedragGeschenk45",
            "EindGeschenk45",
            "BedragGeschenk75",
            "EindGeschenk75"}}}});
    // Employees are first counted per employer, so the number of records of each is known before
    // the records themselves are read, newest first. Equal Ingangsdatum values are settled by
    // Hersteldatum: of two records for 1 May, the one corrected on 1 June precedes the one
    // corrected on 15 May.
    needs.push_back(
        {"ConvertWerknemersgegevens",
         {{Old, "select distinct [Werkgeversnummer] from [Werkgever] order by [Werkgeversnummer]"},
          {Old, "select [Werknemersnummer], count(*) as [Versies] from [Werknemersgegevens] where "
                "[Werkgeversnummer] = :WGNr group by [Werknemersnummer] order by [Werknemersnummer]"},
          {Old, "select * from [Werknemersgegevens] where [Werkgeversnummer] = :WGNr and [Werknemersnummer] = :WNNr "
                "order by [IngangsDatum] desc, [Hersteldatum] desc "},
          // The employees whose holiday days are replayed ahead, as the holiday-days step walks them.
          {New, "SELECT distinct WN.Werkgeversnummer, WN.Werknemersnummer   FROM Werkgever WG, WerknemersGegevens WN  "
                "WHERE WG.Werkgeversnummer = WN.Werkgeversnummer    AND WG.RegelingVakantieDgnToepassen = True "}},
         {{New,
           "Werknemersgegevens",
           {"Werkgeversnummer", "Ingangsdatum", "Hersteldatum", "nationaliteit", "isolandcode", "codezvw", "sofinummer",
            "LBoekdatum", "VUitDienstDatum", "Nabetaling", "CodeRedenEindeArbov", "PAPensioenfonds_id"}}}});
    // Stands before the fund step because its delete would also remove the fund components that
    // step adds.
    needs.push_back(convertLooncomponenten());
    needs.push_back(convertSociaalFondsWG());
    needs.push_back(convertHeffingsTabel("HeffingsRegels"));
    needs.push_back(convertHeffingsTabel("HeffingsGegevens"));
    needs.push_back(convertSociaalFondsHeffingsregels());
    // The parameter is looked up by key before it is written, because the two ways of writing fail
    // differently: an UPDATE for a missing key changes no row and gives no error, while an INSERT
    // for a key already there would be refused or make a double. Asking for param_cd tells whether
    // the key exists even when its value is Null.
    needs.push_back({"ConvertDbParams",
                     {{Old, "SELECT * FROM DBParams "},
                      {New, "SELECT param_cd FROM dbparams WHERE param_cd = :Key"},
                      {New, "SELECT param_value FROM dbparams WHERE param_cd = :Key"},
                      {New, "UPDATE dbparams SET param_value = :Value WHERE param_cd = :Key"},
                      {New, "INSERT INTO dbparams (param_cd, param_value) VALUES (:Key, :Value)"}}});
    // Reads employees from 2024 but their balances, settings and movements from 2023. In the query
    // with the LEFT JOIN, the condition on HG.Heffingstype also drops records without matching tax
    // data, as a comparison with Null is not true. Existing balances are read in order of expiry,
    // so those that lapse first come first. The last query adds up the movements per Hersteldatum
    // from :JaarBegin up to the given dates: two rows of 8 and 4 hours on one date give 12. It
    // returns 0 as Id, since a sum has no record of its own.
    needs.push_back(
        {"ConvertOpgebouwdeVakantieDagen",
         {{New, "SELECT distinct WN.Werkgeversnummer, WN.Werknemersnummer   FROM Werkgever WG, WerknemersGegevens WN  "
                "WHERE WG.Werkgeversnummer = WN.Werkgeversnummer    AND WG.RegelingVakantieDgnToepassen = True "},
          {New, "INSERT INTO OpgebouwdeVakantieDagen  ( Werkgeversnummer, Werknemersnummer, DatumOpbouw, Wettelijk, "
                "DatumVerval, VakantieDagen, VakantieUren)  VALUES (:Werkgeversnummer, :Werknemersnummer, "
                ":DatumOpbouw, :Wettelijk, :DatumVerval, :VakantieDagen, :VakantieUren) "},
          {New, "DELETE FROM OpgebouwdeVakantieDagen  WHERE Werkgeversnummer = :WerkgeversNummer and Werknemersnummer "
                "= :Werknemersnummer"},
          {New, "delete from [OpgebouwdeVakantieDagen]"},
          {Old, "SELECT RegelingVakantieDgnToepassen, VakantieDgnEenheid, VervallenAutomatischAfboeken, DgnWettelijk, "
                "DgnBovenWettelijk, UrenWettelijk, UrenBovenWettelijk, VervalTermijnJarenWettelijk, "
                "VervalTermijnJarenBovenWettelijk FROM Werkgever WHERE Werkgeversnummer = :WGNummer ORDER BY "
                "Ingangsdatum desc"},
          {Old, "SELECT WN.AfwijkendeVakantiedagenOpties, WN.DgnWettelijk, WN.DgnBovenWettelijk, WN.UrenWettelijk,   "
                "WN.UrenBovenWettelijk, WN.VervalTermijnJarenWettelijk, WN.VervalTermijnJarenBovenWettelijk,   "
                "HG.Deeltijdpercentage   FROM Werknemersgegevens WN        LEFT JOIN Heffingsgegevens HG        ON "
                "WN.Werkgeversnummer = HG.Werkgeversnummer        AND WN.Werknemersnummer = HG.Werknemersnummer   "
                "AND WN.Ingangsdatum = HG.Ingangsdatum        AND WN.Hersteldatum = HG.Hersteldatum  WHERE "
                "WN.Werkgeversnummer = :WGNummer    AND WN.Werknemersnummer = :WNNummer    AND HG.Heffingstype <> "
                ":Bijzonder  ORDER BY WN.Ingangsdatum desc, WN.HerstelDatum desc, HG.Heffingstype DESC "},
          {Old, "SELECT Id, DatumVerval, Wettelijk, VakantieDagen, VakantieUren, DatumOpbouw   FROM "
                "OpgebouwdeVakantieDagen  WHERE Werkgeversnummer = :WGNummer    AND Werknemersnummer = :WNNummer  "
                "ORDER BY DatumVerval, DatumOpbouw, Wettelijk "},
          {Old, "SELECT 0 as Id, Hersteldatum,        SUM(OpbouwVakantieDagen) as OpbouwVakantieDagen, SUM( "
                "OpbouwVakantieUren) as OpbouwVakantieUren,        SUM(OpnameVakantieDagen) as OpnameVakantieDagen, "
                "SUM( OpnameVakantieUren) as OpnameVakantieUren   FROM HeffingsGegevens  WHERE Werkgeversnummer = "
                ":WGNummer    AND Werknemersnummer = :WNNummer    AND HerstelDatum <= :HerstelDatum    AND "
                "HerstelDatum >= :JaarBegin  AND IngangsDatum <= :IngangsDatum  GROUP BY Hersteldatum  ORDER BY "
                "Hersteldatum "}}});
    // The table copies, side data, users and characteristics.
    needs.push_back({"KopieerTabel Beschikkinggegevens",
                     {{Old, "SELECT * FROM [Beschikkinggegevens] WHERE Werkgeversnummer = :WGNr AND "
                            "Werknemersnummer = :WNNr ORDER BY Ingangsdatum DESC, Hersteldatum DESC"},
                      {New, "delete from [Beschikkinggegevens]"},
                      {New, "SELECT DISTINCT Werkgeversnummer, Werknemersnummer   FROM Werknemersgegevens  ORDER BY "
                            "Werkgeversnummer, Werknemersnummer"}}});
    // The employers come from the 2024 table, while the rows are read from 2023 by :WGNr. An
    // employer can have another number in each year, so a number from the one list must be
    // translated before it fits the other query; RunState::GetOldWGNummer() does that.
    needs.push_back({"KopieerTabel GrondslagWG",
                     {{Old, "SELECT * FROM [GrondslagWG] WHERE Werkgeversnummer = :WGNr ORDER BY Ingangsdatum DESC"},
                      {New, "delete from [grondslagwg]"},
                      {New, "SELECT DISTINCT Werkgeversnummer   FROM [Werkgever]  ORDER BY Werkgeversnummer"}}});
    // Read per employee, newest first: the latest Ingangsdatum leads, and among equal dates the
    // latest Hersteldatum. The other copies per employee use the same order, so their first row is
    // the current one.
    needs.push_back({"KopieerTabel GrondslagWN",
                     {{Old, "SELECT * FROM [GrondslagWN] WHERE Werkgeversnummer = :WGNr AND Werknemersnummer = :WNNr "
                            "ORDER BY Ingangsdatum DESC, Hersteldatum DESC"},
                      {New, "delete from [grondslagwn]"}}});
    // Read whole, without a condition or an order. The query itself doesn't look at the selection
    // of employers, and the rows may come in whatever order the database gives them.
    needs.push_back({"KopieerTabel Grootboek", {{Old, "SELECT * FROM [Grootboek]"}, {New, "delete from [Grootboek]"}}});
    // Besides filling Cumulatieven this step updates the employees. The parameters are whole cents
    // and are divided by 100 in the statement: 12345 becomes 123.45. The condition has no date, so
    // all records of the employee get the same starting amounts, and if the employee is not in the
    // 2024 table yet, the update changes nothing and gives no error. The employees therefore have
    // to be there first.
    needs.push_back({"KopieerTabel Cumulatieven",
                     {{Old, "SELECT Werkgeversnummer, Werknemersnummer, Boekingsdatum, Hersteldatum, "
                            "CumOpbouwVakantiedagen, CumOpnameVakantiedagen, CumOpbouwVakantieUren, "
                            "CumOpnameVakantieUren, CumOpbouwADVuren, CumOpnameADVuren, CumOpbouwMeeruren, "
                            "CumOpnameMeeruren, CumgereserveerdVakantiegeld, CumGereserveerdVakantiedagen, "
                            "CumGereserveerdFeestdagen, CumGereserveerdKortVerzuim, CumKolom14 FROM [Cumulatieven] "
                            "WHERE Werkgeversnummer = :WGNr AND Werknemersnummer = :WNNr ORDER BY Boekingsdatum DESC, "
                            "Hersteldatum DESC"},
                      {New, "delete from [Cumulatieven]"},
                      {New, "UPDATE Werknemersgegevens    SET StartVakantieGeld  = :StartVakantieGeldInCenten / 100,   "
                            "     JaarloonVorigJaar  = :JaarloonVorigJaarInCenten / 100,        StartVakantiedagen = "
                            ":StartVakantiedagenInCenten / 100,        StartFeestdagen    = :StartFeestdagenInCenten / "
                            "100,        StartKortVerzuim   = :StartKortVerzuimInCenten / 100  WHERE Werkgeversnummer "
                            "= :Werkgeversnummer    AND Werknemersnummer = :Werknemersnummer "}}});
    // Whole rows are read, though some columns stay behind: carriedTables() names the levensloop
    // columns that the 2024 table doesn't receive. The columns of accounts 3 and 4 are listed in
    // namedColumns().
    needs.push_back({"KopieerTabel Uitbetalingswijze",
                     {{Old, "SELECT * FROM [Uitbetalingswijze] WHERE Werkgeversnummer = :WGNr AND Werknemersnummer = "
                            ":WNNr ORDER BY Ingangsdatum DESC, Hersteldatum DESC"},
                      {New, "delete from [Uitbetalingswijze]"}}});
    needs.push_back({"KopieerTabel Afdrachtgegevens",
                     {{Old, "SELECT * FROM [Afdrachtgegevens] WHERE Werkgeversnummer = :WGNr AND Werknemersnummer = "
                            ":WNNr ORDER BY Ingangsdatum DESC, Hersteldatum DESC"},
                      {New, "delete from [Afdrachtgegevens]"}}});
    // Like Grootboek, this table is read and emptied whole. The batch date and totals are left
    // behind according to carriedTables(), so a letter arrives without them.
    needs.push_back({"KopieerTabel prUitbetaalBrief",
                     {{Old, "SELECT * FROM [prUitbetaalBrief]"}, {New, "delete from [prUitbetaalBrief]"}}});
    needs.push_back(
        {"KopieerTabel Instellingen", {{Old, "SELECT * FROM [Instellingen]"}, {New, "delete from [Instellingen]"}}});
    // The user names are read from the 2024 row with Aangeversnummer 1 ahead of the delete. That
    // order matters: the delete empties the table, and the values in it are gone afterwards.
    needs.push_back({"MaandAangifteInstellingen",
                     {{Old, "SELECT * FROM [MaandAangifteInstellingen]"},
                      {New, "SELECT postbus_gebruiker, ws_gebruiker, upa_ws_gebruiker, upa_tkp_ws_gebruiker,        "
                            "upa_pgb_ws_gebruiker, upa_agh_ws_gebruiker, upa_azl_ws_gebruiker,        "
                            "upa_cge_ws_gebruiker, upa_usag_ws_gebruiker,        digipoort_certificaat, "
                            "upa_achmea_ws_gebruiker   FROM MaandAangifteInstellingen  WHERE Aangeversnummer = 1 "},
                      {New, "delete from [MaandAangifteInstellingen]"}}});
    // Takes the fund versions that start in 2023 or later, and of a fund whose highest version is
    // older, that version alone. A fund with versions from 2021 and 2022 gives only the one from
    // 2022. If it also has a third version from July 2023, that one is taken and the one from 2022
    // is not, because it is no longer the highest. In the date literals day and month are both 01,
    // so their order can't be misread.
    needs.push_back(
        {"ConvertCAOFondsen",
         {{Old, "SELECT * FROM SS_CAOFondsen  WHERE (SS_CAOFondsen.IngangsDatum >= #01/01/2023#)    OR "
                "(SS_CAOFondsen.CAOFondsVersie IN (         SELECT MAX(CF2.CAOFondsVersie)           FROM "
                "SS_CAOFondsen AS CF2          WHERE CF2.CAOFondsNr = SS_CAOFondsen.CAOFondsNr )            "
                "AND SS_CAOFondsen.IngangsDatum < "
                "#01/01/2023#) "},
          {New, "SELECT TOP 1 CAOFondsId FROM SS_CAOFondsen"},
          {New, "UPDATE dbparams SET param_value = :Value WHERE param_cd = :Key"},
          {New, "INSERT INTO dbparams (param_cd, param_value) VALUES (:Key, :Value)"}}});
    // The TOP 1 query only tells whether the 2024 table has rows. There is no delete in this step,
    // so rows found there stay.
    needs.push_back({"ConvertCAOFondsenGecontroleerd",
                     {{Old, "SELECT * FROM CAOFondsenGecontroleerd"},
                      {New, "SELECT TOP 1 CAOFondsGecontroleerdId FROM CAOFondsenGecontroleerd"}}});
    // Takes users without an end date. The count by name separates the two cases: a name already
    // known in 2024 calls for the password update, a new one for the insert. @@Identity gives the
    // last number assigned on the connection, so it must be read right after the insert into
    // Gebruikers; after an insert into GebruikerRechten it could be the number of a rights row.
    needs.push_back({"ConvertGebruikers",
                     {{Old, "SELECT * FROM Gebruikers  WHERE DatumEind IS NULL "},
                      {Old, "SELECT * FROM GebruikerRechten  WHERE GebruikerId = :GebruikerId "},
                      {New, "SELECT Count(Id) As Aantal   FROM Gebruikers  WHERE Naam = :Naam"},
                      {New, " UPDATE Gebruikers SET Wachtwoord = :Wachtwoord  WHERE Naam = :Naam"},
                      {New, " INSERT INTO Gebruikers    ( Naam, Wachtwoord, DatumAanv )  VALUES ( :Naam, :Wachtwoord, "
                            ":DatumAanv ) "},
                      {New, " SELECT @@Identity AS GebruikerId FROM Gebruikers "},
                      {New, " INSERT INTO GebruikerRechten    ( GebruikerId, Werkgeversnummer, AlleenLezen )  VALUES ( "
                            ":GebruikerId, :Werkgeversnummer, :AlleenLezen ) "}}});
    // Only the 2023 database is asked: the key files go by way of the staging folder, not into a
    // 2024 table.
    needs.push_back({"ConvertCertificaten",
                     {{Old, "SELECT * FROM Certificaat  WHERE betrouwbaar = True    AND is_keyfile = True"}}});
    // The pairs of employer and department come from the 2024 employees, so they show which
    // departments exist there; this asks for the employees to be converted already.
    needs.push_back({"ConvertRekeningen RekeningenWG",
                     {{Old, "SELECT * FROM [RekeningenWG]"},
                      {New, "delete from [RekeningenWG]"},
                      {New, "SELECT DISTINCT werkgeversnummer, afdelingsnummer  FROM werknemersgegevens"}}});
    needs.push_back({"ConvertRekeningen RekeningenWN",
                     {{Old, "SELECT * FROM [RekeningenWN]"}, {New, "delete from [RekeningenWN]"}}});
    // Takes the values that have an owner, leaving those with Eigenaar_id1 0 to the next step. Its
    // delete empties the whole 2024 table, so it must run before ConvertAlgemeneKenmerken, whose
    // rows go in the same table and would be lost.
    needs.push_back({"ConvertKenmerken",
                     {{Old, "SELECT *   FROM Kenmerk_waarden  WHERE Boekdatum = :Boekdatum    AND Eigenaar_id1 <> 0    "
                            "AND kenmerk_id <> :RedenEinde "},
                      {New, "delete from [kenmerk_waarden]"}}});
    // Of the values without an owner, the inner query keeps one per kenmerk_id, the one with the
    // highest kenmerk_waarde_id: of ids 40 and 55 only 55 is read. The count in the 2024 table
    // tells whether that characteristic already has values.
    needs.push_back({"ConvertAlgemeneKenmerken",
                     {{Old, "SELECT k.*   FROM Kenmerk_waarden k        INNER JOIN (           SELECT kenmerk_id, "
                            "MAX(kenmerk_waarde_id) AS MaxId             FROM kenmerk_waarden            WHERE "
                            "Eigenaar_id1 = 0              AND Eigenaar_id2 = 0              AND Boekdatum = "
                            ":Boekdatum              AND kenmerk_id <> :RedenEinde            GROUP BY kenmerk_id) k1  "
                            "      ON k1.Maxid = k.kenmerk_waarde_id "},
                      {New, "SELECT COUNT(*) AS aantal   FROM kenmerk_waarden  WHERE kenmerk_id = :kenmerk_id "}}});
    needs.push_back(autonummer());
    // Has to follow the last push_back, as the search covers only steps already in the list.
    // Columns are added behind what a step brought itself, so nothing given above is replaced.
    // ConvertSociaalFondsWG, for example, matches two entries and gets both.
    for (const NamedColumns& named : namedColumns())
        for (StepNeeds& need : needs)
            if (need.step == named.step)
                need.columns.push_back({named.database, named.table, named.columns});
    // Copies the tables out of the kept list, which must stay whole. The names are matched as in
    // the loop above, and a step without an entry keeps an empty list.
    for (const CarriedTables& carried : carriedTables())
        for (StepNeeds& need : needs)
            if (need.step == carried.step)
                need.carried.insert(need.carried.end(), carried.tables.begin(), carried.tables.end());
    return needs;
}

} // namespace

const std::vector<StepNeeds>& stepNeeds()
{
    // The list is built at the first call, and C++ lets other threads wait until it is ready.
    // Later calls return the same object, so callers may hold on to the reference until the
    // program ends.
    static const std::vector<StepNeeds> needs = allNeeds();
    return needs;
}

} // namespace pxl::run
