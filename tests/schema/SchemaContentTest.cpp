// Every table and column that the conversion reads or writes exists in the databases where it must,
// with the value kind the conversion expects; the two payroll editions differ only where they should.

#include "SchemaDatabases.h"
#include "SchemaProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

using pxl::schema::Edition;
using pxl::test::editionName;
using pxl::test::SchemaProbe;
using pxl::test::sharedDatabase;

namespace {

// Bit flags for the databases that a row applies to, so that one row can cover several. Both is 1
// | 2 = 3, and Both | Const is 7, a value without an enumerator of its own, so the rows keep their
// flags in a plain unsigned. A new flag needs its own bit and its own case in holds.
enum Where : unsigned { Old = 1, New = 2, Const = 4, Both = Old | New };

// Tests that loop over this list either filter their rows with holds or check rules that must be
// true of each database, whatever tables it has.
const Edition EveryEdition[] = {Edition::Pxl2023, Edition::Pxl2024, Edition::Constants};

// Translates an edition into its bit and tests that bit. With Both (3), Pxl2024 gives 3 & 2 = 2,
// which converts to true, while Constants gives 3 & 4 = 0, which is false.
bool holds(unsigned where, Edition edition)
{
    // The switch has no default, so a compiler that checks enum switches can point at an edition
    // added later without a case here.
    switch (edition) {
    case Edition::Pxl2023:
        return where & Old;
    case Edition::Pxl2024:
        return where & New;
    case Edition::Constants:
        return where & Const;
    }
    // Reached when the value matches none of the cases; such an edition holds nothing, so its rows
    // are skipped.
    return false;
}

// Folds names so that comparisons ignore letter case, as SQLite itself does for table and column
// names. The argument is taken by value and changed in place, so the caller's text keeps its
// spelling for the failure messages.
std::string lower(std::string text)
{
    // tolower is undefined for negative values other than EOF, and a plain char can be negative
    // for bytes above 127. Taking the byte as unsigned char keeps the argument in range.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Builds the lookup side of the comparisons. The name looked up must go through lower as well, or
// one with a capital is never found. The set loses the original order and merges names that differ
// in case alone, so tests about order compare the raw vectors instead.
std::set<std::string> lowerNames(const std::vector<std::string>& names)
{
    std::set<std::string> result;
    for (const auto& name : names)
        result.insert(lower(name));
    return result;
}

// One expectation about a table. The columns are those that must be present, not the full list, so
// extra columns in the database pass. A table may have several rows: Grootboek has one for Both
// with Werkgeversnummer and one for Old with three more columns, and each row is checked by
// itself.
struct TableCase {
    unsigned where;
    std::string table;
    std::vector<std::string> columns;
};

// The tables and columns that the conversion names, per database.
const std::vector<TableCase> NamedTables = {
    {Both | Const, "Versie", {"Versie"}},
    {Both, "dbparams", {"param_cd", "param_value"}},
    {Both, "Werkgever",
     {"Werkgeversnummer", "Ingangsdatum", "Naam", "Loonbelastingnummer", "CordaresAangever", "AOAangever",
      "AfwijkendeLoonsomVoorWKR", "WKRBerekenenIn", "PremieAwfLaag", "PremieAwfHoog", "PremieAofLaag",
      "PremieAofHoog", "OpslagWetKinderopvang", "PremieZfwWG", "PremieZfwWN", "BedragBestelAuto", "EindBestelAuto",
      "BedragGeschenk45", "EindGeschenk45", "BedragGeschenk75", "EindGeschenk75", "EersteOLPInPeriode",
      "EersteAOAangifteInPeriode", "PremieWGA", "PremieZWFlex", "EigenRisicodragerWGA", "EigenRisicodragerZWFlex",
      "SectorCd", "PAPensioenfonds_id", "RegelingVakantieDgnToepassen", "VakantieDgnEenheid",
      "VervallenAutomatischAfboeken", "DgnWettelijk", "DgnBovenWettelijk", "UrenWettelijk", "UrenBovenWettelijk",
      "VervalTermijnJarenWettelijk", "VervalTermijnJarenBovenWettelijk"}},
    {Both, "Werknemersgegevens",
     {"Werkgeversnummer", "Werknemersnummer", "Ingangsdatum", "Hersteldatum", "Deleted", "Naam", "Voorletters",
      "Tussenvoegsels", "DatumUitDienst", "caocode", "soortvakantiebon", "nationaliteit", "isolandcode", "codezvw",
      "sofinummer", "LBoekdatum", "VUitDienstDatum", "Nabetaling", "CodeRedenEindeArbov", "PAPensioenfonds_id",
      "Werknemersoort", "Loontijdvak", "SectorCd", "CodeInvloedVpl", "afdelingsnummer", "StartVakantieGeld",
      "JaarloonVorigJaar", "StartVakantiedagen", "StartFeestdagen", "StartKortVerzuim",
      "AfwijkendeVakantiedagenOpties", "DgnWettelijk", "DgnBovenWettelijk", "UrenWettelijk", "UrenBovenWettelijk",
      "VervalTermijnJarenWettelijk", "VervalTermijnJarenBovenWettelijk"}},
    {Both, "Looncomponenten",
     {"Werkgeversnummer", "KolomnummerLC", "LooncomponentnummerLC", "FondsnummerLC", "OmschrijvingLC",
      "RekeningNummerLC", "DebetLC", "TegenrekeningLC", "RegeltypeLC", "SystemLC", "PercentageLC"}},
    {Both, "SociaalFondsWG",
     {"Werkgeversnummer", "Fondsnummer", "Omschrijving", "Ingangsdatum", "FondsActief", "WGBoekenInKolom",
      "WNBoekenInKolom", "Pensioenfonds_id", "LooncomponentnummerWG", "LooncomponentnummerWN", "PremieWG",
      "PremieWN", "BPDType", "FranchiseWG", "FranchiseWN", "JaargrensWG", "JaargrensWN", "GrondslagnummerWG",
      "GrondslagnummerWN", "AfwijkendeGrondslagWG", "AfwijkendeGrondslagWN", "ActiefWG", "ActiefWN",
      "BerekenViaVCR"}},
    {Both, "HeffingsRegels",
     {"Werkgeversnummer", "Werknemersnummer", "Ingangsdatum", "Hersteldatum", "Heffingstype", "Kolomnummer",
      "Looncomponentnummer", "Fondsnummer", "Percentage", "cumulatief", "Regeltype", "PAProductKenmerk",
      "PAFormulePensioengevendLoon", "PARegelingVariant", "PAToetredingsLeeftijd", "PAMomentVanToetreding",
      "PAEindeOpbouwLeeftijd", "BPDType", "Franchise", "Jaargrens", "GrondslagKolom", "AfwijkendeGrondslag",
      "GrondslagActief", "BerekenViaVCR", "Deelname"}},
    {Both, "HeffingsGegevens",
     {"Werkgeversnummer", "Werknemersnummer", "Ingangsdatum", "Hersteldatum", "Heffingstype", "svdagen",
      "OpbouwVakantieDagen", "OpbouwVakantieUren", "OpnameVakantieDagen", "OpnameVakantieUren",
      "Deeltijdpercentage"}},
    {Both, "Pensioenfondsen",
     {"Pensioenfonds_id", "DeelFondsCd", "FormulePensioengevendLoon", "ToetredingsLeeftijd", "MomentVanToetreding",
      "EindeOpbouwLeeftijd", "RegelingVariant"}},
    {Both, "Werkkosten", {"Werkgeversnummer", "Bedrag"}},
    {Both, "BoekingsKolommen", {"Werkgeversnummer", "KolomBoeking", "KolomBedrag", "Boekingsdatum"}},
    {Both, "WerkkostenVorigJaar",
     {"Werkgeversnummer", "AangifteTijdvak", "WKRVrijeRuimteVorigJaar", "WKRBedragVorigJaar",
      "WKREindheffingVorigJaar"}},
    {Both, "Cumulatieven",
     {"Werkgeversnummer", "Werknemersnummer", "Boekingsdatum", "Hersteldatum", "CumOpbouwVakantiedagen",
      "CumOpnameVakantiedagen", "CumOpbouwVakantieUren", "CumOpnameVakantieUren", "CumOpbouwADVuren",
      "CumOpnameADVuren", "CumOpbouwMeeruren", "CumOpnameMeeruren", "CumgereserveerdVakantiegeld",
      "CumOpgebouwdVakantiegeld", "CumGereserveerdVakantiedagen", "CumOpgebouwdVakantiedagen",
      "CumGereserveerdFeestdagen", "CumOpgebouwdFeestdagen", "CumGereserveerdKortVerzuim",
      "CumOpgebouwdKortVerzuim", "CumKolom14"}},
    {Both, "Beschikkinggegevens", {"Werkgeversnummer", "Werknemersnummer", "Ingangsdatum", "Hersteldatum"}},
    {Both, "GrondslagWG",
     {"Werkgeversnummer", "Ingangsdatum", "Hersteldatum", "formulevakantiebon", "ingeschakeldvakantiebon"}},
    {Both, "GrondslagWN",
     {"Werkgeversnummer", "Werknemersnummer", "Ingangsdatum", "Hersteldatum", "formulevakantiebon",
      "ingeschakeldvakantiebon"}},
    {Both, "Grootboek", {"Werkgeversnummer"}},
    {Old, "Grootboek", {"vermvoorlbikgb", "vermvoorlbikd", "vermvoorlbiktr"}},
    {Both, "Uitbetalingswijze",
     {"Werkgeversnummer", "Werknemersnummer", "Ingangsdatum", "Hersteldatum", "Rekeningnummer1", "Rekeningnummer2",
      "Rekeningnummer3", "Rekeningnummer4", "IBANRekening1", "IBANRekening2", "IBANRekening3", "IBANRekening4",
      "RekeningSoortRekening1", "RekeningSoortRekening2", "RekeningSoortRekening3", "RekeningSoortRekening4",
      "BedragRekening3", "BedragRekening4", "rekeningsoortlevensloop", "reknummerlevensloop",
      "omschrijvinglevensloop", "naamlevensloop", "ibanlevensloop", "biclevensloop"}},
    {Both, "Afdrachtgegevens",
     {"Werkgeversnummer", "Werknemersnummer", "Ingangsdatum", "Hersteldatum", "datumbik", "bedragbik"}},
    {Both, "prUitbetaalBrief",
     {"Werkgeversnummer", "batchverwerkdatum", "totaalbedrag", "totaalhash", "totaalposten"}},
    {Both, "Instellingen", {"Werkgeversnummer", "loonstrokendir", "jaaropgavendir"}},
    {Both, "MaandAangifteInstellingen",
     {"Aangeversnummer", "postbus_gebruiker", "ws_gebruiker", "upa_ws_gebruiker", "upa_tkp_ws_gebruiker",
      "upa_pgb_ws_gebruiker", "upa_agh_ws_gebruiker", "upa_azl_ws_gebruiker", "upa_cge_ws_gebruiker",
      "upa_usag_ws_gebruiker", "digipoort_certificaat", "upa_achmea_ws_gebruiker", "pincodepwd"}},
    {Both, "RekeningenWG", {"Werkgeversnummer", "afdelingsnummer", "Kolomnummer", "Looncomponentnummer"}},
    {Both, "RekeningenWN", {"Werkgeversnummer", "Werknemersnummer", "Kolomnummer", "Looncomponentnummer"}},
    {Both, "kenmerk_waarden", {"kenmerk_waarde_id", "kenmerk_id", "Eigenaar_id1", "Eigenaar_id2", "Boekdatum"}},
    {Both, "SS_CAOFondsen",
     {"CAOFondsId", "CAOFondsNr", "CAOFondsVersie", "IngangsDatum", "source_sync_ts", "sync_receive_dt"}},
    {Both, "CAOFondsenGecontroleerd", {"CAOFondsGecontroleerdId"}},
    {Both, "Gebruikers", {"Id", "Naam", "Wachtwoord", "DatumAanv", "DatumEind"}},
    {Both, "GebruikerRechten", {"GebruikerId", "Werkgeversnummer"}},
    {Both, "Certificaat", {"betrouwbaar", "is_keyfile", "bestand", "wachtwoord"}},
    {Both, "OpgebouwdeVakantieDagen",
     {"Id", "Werkgeversnummer", "Werknemersnummer", "DatumOpbouw", "DatumVerval", "Wettelijk", "VakantieDagen",
      "VakantieUren"}},
    {Both, "MaandAangifteCollectief", {"id", "Werkgeversnummer"}},
    {Both, "PA_MaandAangifteCollectief", {"id", "Werkgeversnummer"}},
    {Both, "UPA_MaandAangifteCollectief", {"id", "Werkgeversnummer"}},
    {Both, "Eerstedagsmelding", {"id", "Werkgeversnummer"}},
    {Both, "PensioenOpgWerkgever", {"PensioenOpgWerkgever_id", "Werkgeversnummer"}},
    {Both, "JOGBVWerkgevers", {"Werkgeversnummer"}},
    {Both, "TerugBoekLog", {"id", "Werkgeversnummer"}},
    {Both, "PA_TerugBoekLog", {"id", "Werkgeversnummer"}},
    {Both, "UPA_TerugBoekLog", {"id", "Werkgeversnummer"}},
    {Both, "PensioenGegevensCollectief", {"id"}},
    {Both, "PA_PensioenGegevensCollectief", {"id"}},
    {Both, "UPA_PensioenGegevensCollectief", {"id"}},
    {Both, "CorrectieOpdrachten", {"Werkgeversnummer"}},
    {Both, "PA_CorrectieOpdrachten", {"Werkgeversnummer"}},
    {Both, "UPA_CorrectieOpdrachten", {"Werkgeversnummer"}},
    {Both, "Boekingsgegevens", {"Werkgeversnummer"}},
    {Both, "Eindheffinggegevens", {"Werkgeversnummer"}},
    {Both, "VCRCumulatieven", {"Werkgeversnummer"}},
    {Both, "EmailBestanden", {"Werkgeversnummer"}},
    {Both, "LocksWerkgever", {"Werkgeversnummer"}},
    {Both, "Autonummer_Werkgever", {"Nummer", "GebruikerSessieId"}},
    {Both, "Autonummer_Werknemersgegevens", {"Nummer", "GebruikerSessieId"}},
    {Both, "Autonummer_SociaalFondsWG", {"Nummer", "GebruikerSessieId"}},
    {Both, "Autonummer_Looncomponenten", {"Nummer", "GebruikerSessieId"}},
    {Both, "Autonummer_TerugBoekLog", {"Nummer", "GebruikerSessieId"}},
    {Both, "Autonummer_PA_TerugBoekLog", {"Nummer", "GebruikerSessieId"}},
    {Both, "Autonummer_UPA_TerugBoekLog", {"Nummer", "GebruikerSessieId"}},
    {Both, "Autonummer_Eerstedagsmelding", {"Nummer", "GebruikerSessieId"}},
    {Both, "Autonummer_PensioenGegevensCollectief", {"Nummer", "GebruikerSessieId"}},
    {Both, "Autonummer_PA_PensioenGegevensCollectief", {"Nummer", "GebruikerSessieId"}},
    {Both, "Autonummer_UPA_PensioenGegevensCollectief", {"Nummer", "GebruikerSessieId"}},
    {Const, "SectorpremiePercentages", {"SectorCode", "PercWGA", "PercZWFlex"}},
};

// Columns that one side lacks: the copy must cope with columns that exist on one side only.
struct AbsentCase {
    // The edition that lacks the column; the other payroll edition must have it. Constants does
    // not fit here, because the test would then take Pxl2023 as its counterpart.
    Edition edition;
    std::string table;
    std::string column;
};

// The three Pxl2024 rows name the same columns as the dropped set in the test that compares 2023
// columns with 2024, so a further column that 2024 lacks belongs in both places.
const std::vector<AbsentCase> AbsentColumns = {
    {Edition::Pxl2024, "Grootboek", "vermvoorlbikgb"},
    {Edition::Pxl2024, "Grootboek", "vermvoorlbikd"},
    {Edition::Pxl2024, "Grootboek", "vermvoorlbiktr"},
    {Edition::Pxl2023, "Werkgever", "WMLUurloonControle"},
    {Edition::Pxl2023, "Werknemersgegevens", "MinimumUurloon"},
    {Edition::Pxl2023, "Looncomponenten", "WMLUurloonLC"},
    {Edition::Pxl2023, "SociaalFondsWG", "WTPTransitiedatum"},
};

// One expectation about a declared type. A column whose type differs between the editions gets a
// row for each: caocode is TEXT under Old and INTEGER under New.
struct TypeCase {
    unsigned where;
    std::string table;
    std::string column;
    // Compared letter for letter with the declared type, unlike the table and column names, where
    // case is ignored.
    std::string type;
};

// The value kinds that the conversion reads and writes.
const std::vector<TypeCase> ColumnTypes = {
    {Both | Const, "Versie", "Versie", "INTEGER"},
    {Both, "dbparams", "param_cd", "TEXT"},
    {Both, "Werkgever", "Ingangsdatum", "DATETIME"},
    {Both, "Werkgever", "CordaresAangever", "YESNO"},
    {Both, "Werkgever", "AfwijkendeLoonsomVoorWKR", "CURRENCY"},
    {Both, "Werkgever", "WKRBerekenenIn", "INTEGER"},
    {Both, "Werkgever", "PremieAwfLaag", "DOUBLE"},
    {Both, "Werkgever", "BedragBestelAuto", "CURRENCY"},
    {Both, "Werkgever", "EigenRisicodragerZWFlex", "YESNO"},
    {Both, "Werkgever", "VakantieDgnEenheid", "TEXT"},
    {Both, "Werknemersgegevens", "Deleted", "YESNO"},
    {Old, "Werknemersgegevens", "caocode", "TEXT"},
    {New, "Werknemersgegevens", "caocode", "INTEGER"},
    {Both, "Werknemersgegevens", "sofinummer", "TEXT"},
    {Both, "Werknemersgegevens", "nationaliteit", "INTEGER"},
    {Both, "Werknemersgegevens", "Nabetaling", "YESNO"},
    {Both, "Werknemersgegevens", "VUitDienstDatum", "DATETIME"},
    {Both, "Werknemersgegevens", "StartVakantieGeld", "CURRENCY"},
    {Both, "Looncomponenten", "KolomnummerLC", "INTEGER"},
    {Both, "Looncomponenten", "OmschrijvingLC", "TEXT"},
    {Both, "Looncomponenten", "RekeningNummerLC", "DOUBLE"},
    {Both, "Looncomponenten", "DebetLC", "YESNO"},
    {Both, "Looncomponenten", "TegenrekeningLC", "DOUBLE"},
    {Both, "Looncomponenten", "SystemLC", "YESNO"},
    {Both, "Looncomponenten", "PercentageLC", "DOUBLE"},
    {Both, "SociaalFondsWG", "FondsActief", "YESNO"},
    {Both, "SociaalFondsWG", "Pensioenfonds_id", "INTEGER"},
    {Both, "HeffingsRegels", "Percentage", "DOUBLE"},
    {Both, "HeffingsRegels", "cumulatief", "DOUBLE"},
    {Both, "HeffingsRegels", "Franchise", "DOUBLE"},
    {Both, "HeffingsRegels", "Jaargrens", "DOUBLE"},
    {Both, "HeffingsRegels", "AfwijkendeGrondslag", "TEXT"},
    {Both, "HeffingsRegels", "GrondslagActief", "YESNO"},
    {Both, "HeffingsRegels", "BerekenViaVCR", "YESNO"},
    {Both, "HeffingsRegels", "Deelname", "INTEGER"},
    {Both, "HeffingsRegels", "BPDType", "INTEGER"},
    {Both, "HeffingsRegels", "PAProductKenmerk", "TEXT"},
    {Both, "HeffingsRegels", "PAToetredingsLeeftijd", "INTEGER"},
    {Both, "HeffingsGegevens", "svdagen", "DOUBLE"},
    {Both, "BoekingsKolommen", "KolomBedrag", "CURRENCY"},
    {Both, "WerkkostenVorigJaar", "AangifteTijdvak", "INTEGER"},
    {Both, "WerkkostenVorigJaar", "WKRVrijeRuimteVorigJaar", "DOUBLE"},
    {Both, "WerkkostenVorigJaar", "WKRBedragVorigJaar", "DOUBLE"},
    {Both, "WerkkostenVorigJaar", "WKREindheffingVorigJaar", "DOUBLE"},
    {Both, "OpgebouwdeVakantieDagen", "DatumVerval", "DATETIME"},
    {Both, "OpgebouwdeVakantieDagen", "Wettelijk", "YESNO"},
    {Both, "OpgebouwdeVakantieDagen", "VakantieDagen", "DOUBLE"},
    {Both, "kenmerk_waarden", "Boekdatum", "DATETIME"},
    {Both, "Gebruikers", "DatumAanv", "DATETIME"},
    {Both, "Certificaat", "betrouwbaar", "YESNO"},
    {Both, "Certificaat", "is_keyfile", "YESNO"},
    {Both, "Autonummer_Werkgever", "GebruikerSessieId", "INTEGER"},
    {Const, "SectorpremiePercentages", "SectorCode", "INTEGER"},
    {Const, "SectorpremiePercentages", "PercWGA", "DOUBLE"},
    {Const, "SectorpremiePercentages", "PercZWFlex", "DOUBLE"},
};

// Ids that the database assigns on insert.
const std::vector<std::pair<std::string, std::string>> AutoIncrementKeys = {
    {"kenmerk_waarden", "kenmerk_waarde_id"}, {"Gebruikers", "Id"},
    {"SS_CAOFondsen", "CAOFondsId"},          {"CAOFondsenGecontroleerd", "CAOFondsGecontroleerdId"},
    {"OpgebouwdeVakantieDagen", "Id"},        {"Autonummer_Werkgever", "Nummer"},
    {"Autonummer_UPA_PensioenGegevensCollectief", "Nummer"},
};

// Tables that the conversion copies column by position: identical in both editions.
const std::vector<std::string> PositionalTables = {"Beschikkinggegevens", "kenmerk_waarden", "RekeningenWG",
                                                   "RekeningenWN"};

} // namespace

// Checks in one direction: what a row names must exist in each database that the row applies to.
// Tables and columns that the database has beyond the rows are not reported here.
TEST(SchemaContent, EveryNamedTableAndColumnExistsWhereItShould)
{
    for (const Edition edition : EveryEdition) {
        // The first call to sharedDatabase creates all three files and later calls return the
        // stored paths. The probe opens its file read-only by default, so this test cannot change
        // a database that other tests read as well.
        const SchemaProbe db(sharedDatabase(edition));
        const auto tables = lowerNames(db.tables());
        for (const auto& named : NamedTables) {
            // Without this filter the Grootboek row for Old would report three missing columns in
            // 2024, where they are meant to be absent.
            if (!holds(named.where, edition))
                continue;
            // Adds the edition and table to each failure within this pass of the loop, so the
            // messages below need to give no more than the column.
            SCOPED_TRACE(std::string(editionName(edition)) + " " + named.table);
            // ASSERT leaves the whole test, so later tables and editions stay unchecked after a
            // missing table. With EXPECT, the missing table would give an empty column list and
            // one further failure for each column of the row.
            ASSERT_TRUE(tables.count(lower(named.table))) << "table missing";
            const auto columns = lowerNames(db.columnNames(named.table));
            // EXPECT carries on after a failure, so one run lists all the missing columns of a
            // table.
            for (const auto& column : named.columns)
                EXPECT_TRUE(columns.count(lower(column))) << "column missing: " << column;
        }
    }
}

// Adds the opposite direction to the previous test: a named table must also be absent from the
// databases where it does not belong.
TEST(SchemaContent, TablesExistOnlyInTheirDatabases)
{
    // The probe is a temporary that closes its connection at the end of the statement; by then the
    // names have been copied into the set.
    const auto old = lowerNames(SchemaProbe(sharedDatabase(Edition::Pxl2023)).tables());
    const auto current = lowerNames(SchemaProbe(sharedDatabase(Edition::Pxl2024)).tables());
    const auto constants = lowerNames(SchemaProbe(sharedDatabase(Edition::Constants)).tables());
    for (const auto& named : NamedTables) {
        // One payroll bit is enough to expect the table in both editions, which share their tables
        // and differ in columns. The Old row of Grootboek gives 1 & 3 = 1, so the table must exist
        // in 2024 too; SectorpremiePercentages gives 4 & 3 = 0 and must be in neither.
        const bool payroll = (named.where & Both) != 0;
        // count on a set is 0 or 1, so comparing two booleans fails both for a missing table and
        // for one that should not be there.
        EXPECT_EQ(old.count(lower(named.table)) == 1, payroll) << named.table;
        EXPECT_EQ(current.count(lower(named.table)) == 1, payroll) << named.table;
        EXPECT_EQ(constants.count(lower(named.table)) == 1, (named.where & Const) != 0) << named.table;
    }
    // The loop cannot notice a table that no row names, so the constants database is also compared
    // as a whole. The expected names are in lower case because the set came from lowerNames.
    EXPECT_EQ(constants, (std::set<std::string>{"sectorpremiepercentages", "versie"}));
}

// Compares the raw vectors, so spelling and letter case count as well as presence. The order of
// creation does not matter, because tables() sorts by name. Tables that NamedTables does not
// mention are covered too.
TEST(SchemaContent, BothPayrollEditionsHoldTheSameTables)
{
    EXPECT_EQ(SchemaProbe(sharedDatabase(Edition::Pxl2023)).tables(),
              SchemaProbe(sharedDatabase(Edition::Pxl2024)).tables());
}

TEST(SchemaContent, ColumnsOfOneSideOnlyAreAbsentOnTheOther)
{
    for (const auto& absent : AbsentColumns) {
        const SchemaProbe db(sharedDatabase(absent.edition));
        // An unknown table gives an empty column list, so this check alone would also pass for a
        // misspelled table or column.
        EXPECT_FALSE(lowerNames(db.columnNames(absent.table)).count(lower(absent.column)))
            << editionName(absent.edition) << " " << absent.table << "." << absent.column;
        // The counterpart must have the column, which shows that the row names something real and
        // that the editions still differ there.
        const Edition other = absent.edition == Edition::Pxl2023 ? Edition::Pxl2024 : Edition::Pxl2023;
        const auto otherColumns = lowerNames(SchemaProbe(sharedDatabase(other)).columnNames(absent.table));
        EXPECT_TRUE(otherColumns.count(lower(absent.column)))
            << editionName(other) << " " << absent.table << "." << absent.column;
    }
}

// Walks the 2023 schema itself instead of the named rows, so columns that the conversion does not
// mention are covered too. Columns that exist in 2024 alone are not visited and therefore not
// reported.
TEST(SchemaContent, Every2023ColumnExistsIn2024ExceptTheDroppedLedgerColumns)
{
    const SchemaProbe old(sharedDatabase(Edition::Pxl2023));
    const SchemaProbe current(sharedDatabase(Edition::Pxl2024));
    // Written as table.column in lower case, the form in which the loop builds its names; an entry
    // with a capital would never match.
    const std::set<std::string> dropped = {"grootboek.vermvoorlbikgb", "grootboek.vermvoorlbikd",
                                           "grootboek.vermvoorlbiktr"};
    for (const auto& table : old.tables()) {
        // For a table missing in 2024 this set would be empty, and each of its columns outside the
        // dropped set would be reported.
        const auto currentColumns = lowerNames(current.columnNames(table));
        for (const auto& column : old.columnNames(table)) {
            const std::string name = lower(table + "." + column);
            // Fails in both directions: for a column lost without being listed, and for a listed
            // one that is back in 2024. For grootboek.vermvoorlbikd the left side is false (count
            // 0) and the right side is false (it is in the set), so the two agree.
            EXPECT_EQ(currentColumns.count(lower(column)) == 1, dropped.count(name) == 0) << name;
        }
    }
}

// A copy by position pairs the first column with the first, the second with the second and so on,
// so one extra or swapped column would put values in the wrong place. The vectors are compared
// unfolded and in declaration order for that reason. Types are not compared here.
TEST(SchemaContent, TablesCopiedByPositionHaveTheSameColumnsInBothEditions)
{
    const SchemaProbe old(sharedDatabase(Edition::Pxl2023));
    const SchemaProbe current(sharedDatabase(Edition::Pxl2024));
    // A table missing from both editions would compare as two empty lists and pass; the first test
    // catches that, since NamedTables lists these four tables for Both.
    for (const auto& table : PositionalTables)
        EXPECT_EQ(old.columnNames(table), current.columnNames(table)) << table;
}

TEST(SchemaContent, ColumnsHaveTheValueKindsTheConversionUses)
{
    for (const Edition edition : EveryEdition) {
        const SchemaProbe db(sharedDatabase(edition));
        for (const auto& typed : ColumnTypes) {
            if (!holds(typed.where, edition))
                continue;
            // Stays empty when the table or column is not found, so the comparison below fails and
            // shows an empty type instead of passing over the row.
            std::string declared;
            // The name is matched without regard to case, and the type is taken over exactly as
            // declared.
            for (const auto& column : db.columns(typed.table))
                if (lower(column.name) == lower(typed.column))
                    declared = column.type;
            EXPECT_EQ(declared, typed.type) << editionName(edition) << " " << typed.table << "." << typed.column;
        }
    }
}

// A copied row gets its new id from the database, which works without an explicit value if the key
// column generates one. A plain INTEGER PRIMARY KEY is not enough to pass: SQLite reports the flag
// for columns declared with AUTOINCREMENT.
TEST(SchemaContent, IdsThatTheDatabaseAssignsAreAutoIncrementKeys)
{
    // The constants database is left out because it has none of these tables, and isAutoIncrement
    // throws for an unknown table or column, which would end the test.
    for (const Edition edition : {Edition::Pxl2023, Edition::Pxl2024}) {
        const SchemaProbe db(sharedDatabase(edition));
        for (const auto& [table, column] : AutoIncrementKeys)
            EXPECT_TRUE(db.isAutoIncrement(table, column)) << table << "." << column;
    }
}

// Covers all tables of all three databases, named by the conversion or not. SQLite accepts nearly
// any word as a column type, so a misspelled type would create the table without an error and show
// up here.
TEST(SchemaContent, OnlyTheDeclaredTypeNamesAreUsed)
{
    // The match is exact: a type in lower case, or one with a length such as TEXT(50), fails.
    const std::set<std::string> allowed = {"INTEGER", "DOUBLE", "CURRENCY", "TEXT", "YESNO", "DATETIME", "BLOB"};
    for (const Edition edition : EveryEdition) {
        const SchemaProbe db(sharedDatabase(edition));
        for (const auto& table : db.tables()) {
            for (const auto& column : db.columns(table)) {
                // Built before the checks because all three use it as their message.
                const std::string where = std::string(editionName(edition)) + " " + table + "." + column.name;
                EXPECT_TRUE(allowed.count(column.type)) << where << ": " << column.type;
                if (column.type == "TEXT") {
                    // With NOCASE, SQLite ignores the case of ASCII letters when it compares and
                    // sorts the column. A column declared without a collation reports BINARY and
                    // fails.
                    EXPECT_EQ(db.collationOf(table, column.name), "NOCASE") << where;
                }
                if (column.type == "YESNO") {
                    // The default is compared as SQL text. A column without one yields an empty
                    // string and fails; with it, an insert that leaves the column out stores 0 and
                    // not null.
                    EXPECT_EQ(column.defaultSql, "0") << where;
                }
            }
        }
    }
}

// Starts from the NOT NULL columns, so a nullable column that is part of an index is not reported.
TEST(SchemaContent, OnlyKeyColumnsAreNotNullAndKeysAreIndexed)
{
    // A NOT NULL column identifies its row: it belongs to the primary key or to an index.
    for (const Edition edition : EveryEdition) {
        const SchemaProbe db(sharedDatabase(edition));
        for (const auto& table : db.tables()) {
            // The union of the columns of all indexes of the table. Any position in any index
            // counts, so the second column of a two-column index qualifies as much as the first.
            std::set<std::string> indexed;
            for (const auto& index : db.indexColumns(table))
                indexed.insert(index.begin(), index.end());
            for (const auto& column : db.columns(table)) {
                if (column.notNull) {
                    // The key position is tested separately because an INTEGER PRIMARY KEY column
                    // is the row id itself and has no entry in the index list. Positions start at
                    // 1, so 0 means that the column is outside the key.
                    EXPECT_TRUE(column.primaryKeyPosition > 0 || indexed.count(column.name))
                        << editionName(edition) << " " << table << "." << column.name;
                }
            }
        }
    }
}
