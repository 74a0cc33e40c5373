// Every SQL text the conversion runs, as the steps build it (numbers and table names filled in), translated
// and prepared against a schema with the tables and columns those texts name.

#include "JetSqlDatabase.h"
#include "support/SystemStatements.h"

#include "db/DbError.h"
#include "db/JetSql.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace pxl::test {
namespace {

// SQLite looks up each table and column while preparing, so a statement that names something
// absent here fails its case. When a statement starts to use a new column, add it to this schema
// as well. The tables stay empty for the prepare cases; the two result tests at the end create the
// same schema and insert only the rows they need.
constexpr const char* Schema = R"(
    CREATE TABLE MaandAangifteCollectief (id INTEGER, werkgeversnummer INTEGER);
    CREATE TABLE PA_MaandAangifteCollectief (id INTEGER, werkgeversnummer INTEGER);
    CREATE TABLE UPA_MaandAangifteCollectief (id INTEGER, werkgeversnummer INTEGER);
    CREATE TABLE Eerstedagsmelding (id INTEGER, werkgeversnummer INTEGER);
    CREATE TABLE PensioenOpgWerkgever (PensioenOpgWerkgever_id INTEGER, werkgeversnummer INTEGER);
    CREATE TABLE JOGBVWerkgevers (Werkgeversnummer INTEGER);
    CREATE TABLE Versie (Versie TEXT COLLATE NOCASE);
    CREATE TABLE dbparams (param_cd TEXT COLLATE NOCASE, param_value TEXT COLLATE NOCASE);
    CREATE TABLE Werkgever (Werkgeversnummer INTEGER, Naam TEXT COLLATE NOCASE, Ingangsdatum DATETIME,
        Loonbelastingnummer TEXT COLLATE NOCASE, RegelingVakantieDgnToepassen INTEGER,
        EigenRisicodragerWGA INTEGER, EigenRisicodragerZWFlex INTEGER);
    CREATE TABLE Werknemersgegevens (Werkgeversnummer INTEGER, Werknemersnummer INTEGER, Naam TEXT COLLATE NOCASE,
        Tussenvoegsels TEXT COLLATE NOCASE, Voorletters TEXT COLLATE NOCASE, DatumUitDienst DATETIME,
        Deleted INTEGER, IngangsDatum DATETIME, Hersteldatum DATETIME, Werknemersoort INTEGER, Loontijdvak INTEGER,
        SectorCd INTEGER, CodeZvw TEXT COLLATE NOCASE, CodeInvloedVpl INTEGER, PAPensioenfonds_id INTEGER,
        StartVakantieGeld DOUBLE, JaarloonVorigJaar DOUBLE, StartVakantiedagen DOUBLE, StartFeestdagen DOUBLE,
        StartKortVerzuim DOUBLE, Afdelingsnummer INTEGER, AfwijkendeVakantiedagenOpties INTEGER,
        DgnWettelijk DOUBLE, DgnBovenWettelijk DOUBLE, UrenWettelijk DOUBLE, UrenBovenWettelijk DOUBLE,
        VervalTermijnJarenWettelijk DOUBLE, VervalTermijnJarenBovenWettelijk DOUBLE);
    CREATE TABLE Kenmerk_waarden (kenmerk_waarde_id INTEGER PRIMARY KEY, kenmerk_id INTEGER, Eigenaar_id1 INTEGER,
        Eigenaar_id2 INTEGER, Boekdatum DATETIME);
    CREATE TABLE SectorpremiePercentages (SectorCode INTEGER, PercWGA DOUBLE, PercZWFlex DOUBLE);
    CREATE TABLE Pensioenfondsen (Pensioenfonds_id INTEGER, DeelFondsCd TEXT COLLATE NOCASE,
        FormulePensioengevendLoon INTEGER, ToetredingsLeeftijd INTEGER, MomentVanToetreding INTEGER,
        EindeOpbouwLeeftijd INTEGER, RegelingVariant INTEGER);
    CREATE TABLE BoekingsKolommen (Werkgeversnummer INTEGER, KolomBedrag DOUBLE, KolomBoeking INTEGER,
        Boekingsdatum DATETIME);
    CREATE TABLE Werkkosten (Werkgeversnummer INTEGER, Bedrag DOUBLE);
    CREATE TABLE WerkkostenVorigJaar (Werkgeversnummer INTEGER, AangifteTijdvak INTEGER,
        WKRVrijeRuimteVorigJaar DOUBLE, WKRBedragVorigJaar DOUBLE, WKREindheffingVorigJaar DOUBLE);
    CREATE TABLE Autonummer_Werkgever (Nummer INTEGER PRIMARY KEY AUTOINCREMENT, GebruikerSessieId INTEGER);
    CREATE TABLE Looncomponenten (Werkgeversnummer INTEGER, KolomnummerLC INTEGER, LooncomponentnummerLC INTEGER,
        OmschrijvingLC TEXT COLLATE NOCASE, PercentageLC DOUBLE, FondsnummerLC INTEGER, SystemLC INTEGER);
    CREATE TABLE SociaalFondsWG (Werkgeversnummer INTEGER, Fondsnummer INTEGER, Omschrijving TEXT COLLATE NOCASE,
        Ingangsdatum DATETIME);
    CREATE TABLE HeffingsRegels (Werkgeversnummer INTEGER, Werknemersnummer INTEGER, Ingangsdatum DATETIME,
        Hersteldatum DATETIME, Heffingstype INTEGER, Kolomnummer INTEGER, Looncomponentnummer INTEGER,
        Fondsnummer INTEGER, Deelname DOUBLE);
    CREATE TABLE HeffingsGegevens (Werkgeversnummer INTEGER, Werknemersnummer INTEGER, Ingangsdatum DATETIME,
        Hersteldatum DATETIME, Heffingstype INTEGER, Deeltijdpercentage DOUBLE, OpbouwVakantieDagen DOUBLE,
        OpbouwVakantieUren DOUBLE, OpnameVakantieDagen DOUBLE, OpnameVakantieUren DOUBLE);
    CREATE TABLE Cumulatieven (Werkgeversnummer INTEGER, Werknemersnummer INTEGER, Boekingsdatum DATETIME,
        Hersteldatum DATETIME);
    CREATE TABLE RekeningenWG (Werkgeversnummer INTEGER, Kolomnummer INTEGER, Looncomponentnummer INTEGER);
    CREATE TABLE SS_CAOFondsen (CAOFondsId INTEGER PRIMARY KEY AUTOINCREMENT, CAOFondsNr INTEGER,
        CAOFondsVersie INTEGER, IngangsDatum DATETIME);
    CREATE TABLE CAOFondsenGecontroleerd (CAOFondsGecontroleerdId INTEGER PRIMARY KEY AUTOINCREMENT);
    CREATE TABLE Gebruikers (Id INTEGER PRIMARY KEY AUTOINCREMENT, Naam TEXT COLLATE NOCASE,
        Wachtwoord TEXT COLLATE NOCASE, DatumAanv DATETIME, DatumEind DATETIME);
    CREATE TABLE GebruikerRechten (GebruikerId INTEGER, Werkgeversnummer INTEGER);
    CREATE TABLE Certificaat (betrouwbaar INTEGER, is_keyfile INTEGER, bestand TEXT COLLATE NOCASE);
    CREATE TABLE OpgebouwdeVakantieDagen (Id INTEGER PRIMARY KEY AUTOINCREMENT, Werkgeversnummer INTEGER,
        Werknemersnummer INTEGER, DatumOpbouw DATETIME, Wettelijk INTEGER, DatumVerval DATETIME,
        VakantieDagen DOUBLE, VakantieUren DOUBLE);
    CREATE TABLE MaandAangifteInstellingen (Aangeversnummer INTEGER, postbus_gebruiker TEXT COLLATE NOCASE,
        ws_gebruiker TEXT COLLATE NOCASE, upa_ws_gebruiker TEXT COLLATE NOCASE,
        upa_tkp_ws_gebruiker TEXT COLLATE NOCASE, upa_pgb_ws_gebruiker TEXT COLLATE NOCASE,
        upa_agh_ws_gebruiker TEXT COLLATE NOCASE, upa_azl_ws_gebruiker TEXT COLLATE NOCASE,
        upa_cge_ws_gebruiker TEXT COLLATE NOCASE, upa_usag_ws_gebruiker TEXT COLLATE NOCASE,
        digipoort_certificaat TEXT COLLATE NOCASE, upa_achmea_ws_gebruiker TEXT COLLATE NOCASE);
    CREATE TABLE Uitbetalingswijze (Werkgeversnummer INTEGER, Werknemersnummer INTEGER, Ingangsdatum DATETIME,
        Hersteldatum DATETIME, RekeningSoortRekening1 INTEGER, IBANRekening1 TEXT COLLATE NOCASE,
        RekeningSoortRekening2 INTEGER, IBANRekening2 TEXT COLLATE NOCASE, RekeningSoortRekening3 INTEGER,
        IBANRekening3 TEXT COLLATE NOCASE, RekeningSoortRekening4 INTEGER, IBANRekening4 TEXT COLLATE NOCASE);
)";

// The texts that are put together from pieces are written here the way the steps join them.

class SystemStatements : public ::testing::TestWithParam<std::string> {
protected:
    // One database serves all the cases, because they prepare statements without stepping through
    // them and so leave it unchanged.
    static void SetUpTestSuite()
    {
        database = new JetSqlDatabase;
        database->executeSqlite(Schema);
    }
    static void TearDownTestSuite()
    {
        delete database;
        database = nullptr;
    }

    static JetSqlDatabase* database;
};

JetSqlDatabase* SystemStatements::database = nullptr;

// Checks syntax and names, not results. Preparing runs nothing, so parameters need no values and
// the tables no rows. The translator is called directly here, without the column types that
// JetSqlDatabase::translate passes along.
TEST_P(SystemStatements, TranslateIntoSqlThatSqlitePrepares)
{
    std::string translated;
    // An exception ends the case here, as there would be nothing to prepare. The variable is
    // declared outside the macro because its scope would otherwise end with the macro's block.
    ASSERT_NO_THROW(translated = db::translateJetSql(GetParam())) << GetParam();
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(database->handle(), translated.c_str(), -1, &statement, nullptr);
    // The message belongs to the latest call on the connection, so it has to be read before
    // another one is made. Both texts are printed to show whether the Jet text or its translation
    // is at fault.
    EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(database->handle()) << "\n  Jet:    " << GetParam()
                             << "\n  SQLite: " << translated;
    // SQLite reports success but gives no statement for text that is blank or only a comment, so
    // this catches a translation that came out empty.
    EXPECT_NE(statement, nullptr);
    // Finalizing null does nothing, so this line is also right after a failed prepare.
    sqlite3_finalize(statement);
}

// Each text in the list becomes a case of its own, so one that fails doesn't keep the others from
// running.
INSTANTIATE_TEST_SUITE_P(All, SystemStatements, ::testing::ValuesIn(systemStatementTexts()));

// Two of the texts whose meaning rests on several translated constructs at once, run on data.

TEST(SystemStatementResults, CaoFondsenCutOffKeepsLaterVersionsAndTheNewestOlderOne)
{
    // A database of its own keeps the inserted rows out of the one the prepare cases share.
    JetSqlDatabase database;
    database.executeSqlite(Schema);
    // Three funds with two or three versions each. The first version of each fund must disappear:
    // those of 2021-03-01, 2022-01-01 and 2021-01-01. Fund 11 must keep both its 2023 versions, so
    // a query that simply took the newest version of each fund would fail here.
    database.executeSqlite(R"(
        INSERT INTO SS_CAOFondsen (CAOFondsNr, CAOFondsVersie, IngangsDatum) VALUES
            (10, 1, '2021-03-01'), (10, 2, '2022-07-01'),
            (11, 1, '2022-01-01'), (11, 2, '2023-01-01'), (11, 3, '2023-06-01'),
            (12, 1, '2021-01-01'), (12, 2, '2024-01-01');
    )");
    Rows rows;
    // Only the second and third columns are compared, the fund number and its version; the first
    // is left out.
    for (const auto& row : database.query(caoFondsenQuery()))
        rows.push_back({row[1], row[2]});
    // Sorting makes the comparison independent of the order in which the query gives its rows. The
    // values are text, so they sort as text: a fund 9 would come after 10 in the expected list.
    std::sort(rows.begin(), rows.end());

    EXPECT_EQ(rows, (Rows{{"10", "2"}, {"11", "2"}, {"11", "3"}, {"12", "2"}}));
}

TEST(SystemStatementResults, IbanReportJoinsNamesOfEmployeesWithoutIban)
{
    JetSqlDatabase database;
    database.executeSqlite(Schema);
    // Each employee covers one situation. Jansen has a first account of kind 3 without an IBAN and
    // must be reported. Vries has an IBAN on the first account but none on the second, also of
    // kind 3, so later accounts have to be looked at too. Bakker's second account has neither kind
    // nor IBAN and must not be reported; a missing IBAN alone is not enough. Accounts 3 and 4 are
    // null for all three.
    database.executeSqlite(R"(
        INSERT INTO Werkgever (Werkgeversnummer, Naam, Ingangsdatum) VALUES (1, 'Bakkerij', '9999-12-31');
        INSERT INTO Werknemersgegevens (Werkgeversnummer, Werknemersnummer, Naam, Voorletters, Tussenvoegsels,
                                        IngangsDatum, Hersteldatum)
            VALUES (1, 1, 'Jansen', 'J.', NULL, '9999-12-31', '9999-12-31'),
                   (1, 2, 'Vries', 'A.', 'de', '9999-12-31', '9999-12-31'),
                   (1, 3, 'Bakker', NULL, NULL, '9999-12-31', '9999-12-31');
        INSERT INTO Uitbetalingswijze (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum,
                                       RekeningSoortRekening1, IBANRekening1, RekeningSoortRekening2, IBANRekening2)
            VALUES (1, 1, '9999-12-31', '9999-12-31', 3, NULL, NULL, NULL),
                   (1, 2, '9999-12-31', '9999-12-31', 3, 'NL91', 3, NULL),
                   (1, 3, '9999-12-31', '9999-12-31', 3, 'NL02', NULL, NULL);
    )");
    // The value is the same text as the dates in the inserted rows, so a comparison with them
    // finds an exact match.
    Rows rows = database.query(ibanReportQuery(), {{":Ongeboekt", std::string("9999-12-31")}});
    std::sort(rows.begin(), rows.end());

    // The missing Tussenvoegsels of Jansen must count as empty text, which leaves the space after
    // "J." at the end; with SQLite's plain || one null part would make the whole name null. Vries
    // appears once, although two accounts were filled in.
    EXPECT_EQ(rows, (Rows{{"'Bakkerij'", "'Jansen, J. '"}, {"'Bakkerij'", "'Vries, A. de'"}}));
}

} // namespace
} // namespace pxl::test
