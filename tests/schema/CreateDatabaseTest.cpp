// Creating a database of an edition: names, the Versie row, refusal over an existing file, and rows
// that can be inserted naming only their key columns.

#include "SchemaDatabases.h"
#include "SchemaProbe.h"

#include "schema/Schema.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

using pxl::schema::Edition;
using pxl::test::editionName;
using pxl::test::SchemaProbe;
using pxl::test::sharedDatabase;
using pxl::test::TempDir;

namespace {

const Edition AllEditions[] = {Edition::Pxl2023, Edition::Pxl2024, Edition::Constants};

// Reads in binary mode so that the tests compare a file byte for byte, without line end
// translation. A file that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A value of the declared type, for a key column.
std::string keyValue(const std::string& type, int n)
{
    // The date ignores n, so two DATETIME keys of one row get the same value. That causes no clash
    // because the test inserts a single row per table. Types other than DATETIME and TEXT fall
    // through to the bare number.
    if (type == "DATETIME")
        return "'9999-12-31'";
    if (type == "TEXT")
        return "'sleutel" + std::to_string(n) + "'";
    return std::to_string(n);
}

} // namespace

TEST(SchemaEdition, NamesAndFiles)
{
    EXPECT_EQ(pxl::schema::parseEdition("2023"), Edition::Pxl2023);
    EXPECT_EQ(pxl::schema::parseEdition("2024"), Edition::Pxl2024);
    EXPECT_EQ(pxl::schema::parseEdition("constants"), Edition::Constants);
    EXPECT_EQ(pxl::schema::parseEdition("Constants"), Edition::Constants);
    EXPECT_EQ(pxl::schema::parseEdition("2022"), std::nullopt);
    EXPECT_EQ(pxl::schema::parseEdition(""), std::nullopt);
    // The case of these names counts on a file system that tells upper from lower case: the 2023
    // name starts in lower case, the other two in upper case.
    EXPECT_EQ(pxl::schema::fileNameOf(Edition::Pxl2023), "pxlx2023.mdb");
    EXPECT_EQ(pxl::schema::fileNameOf(Edition::Pxl2024), "PXLX2024.mdb");
    EXPECT_EQ(pxl::schema::fileNameOf(Edition::Constants), "PXLC2024.mdb");
}

TEST(SchemaEdition, VersieHoldsOneRowWithTheEditionsVersion)
{
    const std::vector<std::pair<Edition, std::string>> cases = {
        {Edition::Pxl2023, "202302"}, {Edition::Pxl2024, "202401"}, {Edition::Constants, "202401"}};
    for (const auto& [edition, versie] : cases) {
        const SchemaProbe db(sharedDatabase(edition));
        // Comparing the whole result also catches a second row, which a look at the first cell
        // would miss.
        EXPECT_EQ(db.rows("select [Versie] from [Versie]"), (std::vector<std::vector<std::string>>{{versie}}))
            << editionName(edition);
        // The version test of the 2024 database reads the number as text.
        EXPECT_EQ(db.rows("SELECT substr(CAST(Versie AS TEXT), 1, 4) FROM Versie")[0][0], versie.substr(0, 4));
        EXPECT_EQ(std::to_string(pxl::schema::versieOf(edition)), versie);
    }
}

TEST(SchemaEdition, DatabasesUseTheRollbackJournalAndRowidTables)
{
    for (const Edition edition : AllEditions) {
        const SchemaProbe db(sharedDatabase(edition));
        // In this mode SQLite deletes the journal when a transaction ends, so a closed database is
        // one file that can be copied or compared by itself.
        EXPECT_EQ(db.rows("PRAGMA journal_mode")[0][0], "delete") << editionName(edition);
        // The insert test below reads its row back through rowid, which a WITHOUT ROWID table does
        // not have.
        EXPECT_TRUE(db.rows("SELECT name FROM sqlite_master WHERE sql LIKE '%WITHOUT ROWID%'").empty());
        EXPECT_EQ(db.rows("PRAGMA integrity_check")[0][0], "ok");
    }
}

TEST(SchemaEdition, TheScriptIsTheSchemaOfTheCreatedDatabase)
{
    for (const Edition edition : AllEditions) {
        const std::string script = pxl::schema::ddl(edition);
        const SchemaProbe db(sharedDatabase(edition));
        // SQLite keeps the text of each CREATE statement without its semicolon, so that is added
        // before the search. Automatic indexes have no SQL and the sqlite names are internal
        // tables; neither can appear in the script.
        for (const auto& row :
             db.rows("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite%'"))
            EXPECT_NE(script.find(row[0] + ";\n"), std::string::npos) << row[0];
        EXPECT_EQ(script.find("--"), std::string::npos) << "comments are not carried into the SQL";
    }
}

TEST(SchemaEdition, ARowCanBeInsertedNamingOnlyItsKeyColumns)
{
    for (const Edition edition : AllEditions) {
        // A new folder per edition, because the file name is the same each time and createDatabase
        // refuses an existing file. The shared databases are not used here since this test writes
        // rows.
        TempDir folder;
        const auto file = folder / "database.mdb";
        pxl::schema::createDatabase(file, edition);
        const SchemaProbe db(file, true);
        for (const auto& table : db.tables()) {
            SCOPED_TRACE(std::string(editionName(edition)) + " " + table);
            std::string names, values;
            int n = 0;
            for (const auto& column : db.columns(table)) {
                // The NOT NULL columns stand for the key. All others are left out of the insert
                // and have to manage with their default or NULL.
                if (!column.notNull)
                    continue;
                names += (names.empty() ? "" : ", ") + column.name;
                // The counter rises before use: a number key followed by a date and a text key
                // gives 1, '9999-12-31', 'sleutel3'.
                values += (values.empty() ? "" : ", ") + keyValue(column.type, ++n);
            }
            // SQL has no empty column list, so a table without NOT NULL columns needs the DEFAULT
            // VALUES form.
            const std::string insert = names.empty()
                                           ? "INSERT INTO " + table + " DEFAULT VALUES"
                                           : "INSERT INTO " + table + " (" + names + ") VALUES (" + values + ")";
            ASSERT_EQ(db.execute(insert), "") << insert;
            const auto count = db.rows("SELECT COUNT(*) FROM " + table);
            // Versie already holds the row that createDatabase wrote, so the insert makes it two;
            // the other tables start empty.
            EXPECT_EQ(count[0][0], table == "Versie" ? "2" : "1");
            for (const auto& column : db.columns(table)) {
                if (column.type == "YESNO") {
                    const std::string sql =
                        "SELECT " + column.name + " FROM " + table + " WHERE rowid = last_insert_rowid()";
                    // A yes/no column that the insert does not name has to read as 0 and not as
                    // NULL, or a test such as Deleted = 0 would skip the row. The rowid lookup
                    // works because the insert went through this same connection.
                    EXPECT_EQ(db.rows(sql)[0][0], "0") << column.name;
                }
            }
        }
    }
}

TEST(SchemaEdition, AutoIncrementKeysAreFilledOnInsert)
{
    TempDir folder;
    const auto file = folder / "PXLX2024.mdb";
    pxl::schema::createDatabase(file, Edition::Pxl2024);
    const SchemaProbe db(file, true);
    // Neither Nummer nor Id is named, so the database has to number the rows: two inserts give a
    // highest Nummer of 2. The lookup of 'JAN' further down also relies on text comparing without
    // regard to case.
    ASSERT_EQ(db.execute("INSERT INTO Autonummer_Werkgever (GebruikerSessieId) VALUES (-1);"
                         "INSERT INTO Autonummer_Werkgever (GebruikerSessieId) VALUES (-1);"
                         "INSERT INTO Gebruikers (Naam, Wachtwoord, DatumAanv) VALUES ('jan', 'x', '2024-01-01');"),
              "");
    EXPECT_EQ(db.rows("SELECT MAX(Nummer) FROM Autonummer_Werkgever")[0][0], "2");
    EXPECT_EQ(db.rows("SELECT Id FROM Gebruikers WHERE Naam = 'JAN'")[0][0], "1");
}

TEST(SchemaEdition, TextComparesWithoutRegardToCase)
{
    TempDir folder;
    const auto file = folder / "PXLX2024.mdb";
    pxl::schema::createDatabase(file, Edition::Pxl2024);
    const SchemaProbe db(file, true);
    ASSERT_EQ(db.execute("INSERT INTO dbparams (param_cd, param_value) VALUES ('selsyscolor', '123')"), "");
    EXPECT_EQ(db.rows("SELECT param_value FROM dbparams WHERE param_cd = 'SelSysColor'").size(), 1u);
    // The unique key ignores case as well, so this spelling collides with the row above and the
    // insert has to return an error text.
    EXPECT_NE(db.execute("INSERT INTO dbparams (param_cd, param_value) VALUES ('SELSYSCOLOR', '1')"), "");
}

TEST(SchemaEdition, CreatingOverAnExistingFileIsRefusedAndLeavesItUntouched)
{
    TempDir folder;
    const auto file = folder / "pxlx2023.mdb";
    {
        // The inner block closes the stream, so the text is on disk before createDatabase meets
        // the file.
        std::ofstream out(file, std::ios::binary);
        out << "last year's administration";
    }
    for (const Edition edition : AllEditions) {
        try {
            pxl::schema::createDatabase(file, edition);
            // Reached only when nothing was thrown. FAIL ends the test at once, so the other
            // editions are not tried on a file that has been replaced.
            FAIL() << "created over an existing file";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("already exists"), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
        }
        EXPECT_EQ(readFile(file), "last year's administration");
    }
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-journal"));
}

TEST(SchemaEdition, CreatingOverAnExistingDatabaseLeavesItsDataAsItWas)
{
    TempDir folder;
    const auto file = folder / "PXLX2024.mdb";
    pxl::schema::createDatabase(file, Edition::Pxl2024);
    {
        // The probe closes at the end of this block, before the bytes are taken for the
        // comparison.
        const SchemaProbe db(file, true);
        ASSERT_EQ(db.execute("INSERT INTO Werkgever (Werkgeversnummer, Ingangsdatum, Naam) "
                             "VALUES (7, '9999-12-31', 'Bakkerij Jansen')"),
                  "");
    }
    const std::string before = readFile(file);
    // A different edition is used on purpose: had the file been replaced, Versie would read 202302
    // instead of 202401.
    EXPECT_THROW(pxl::schema::createDatabase(file, Edition::Pxl2023), std::runtime_error);
    EXPECT_EQ(readFile(file), before);
    const SchemaProbe db(file);
    EXPECT_EQ(db.rows("SELECT Versie FROM Versie")[0][0], "202401");
    EXPECT_EQ(db.rows("SELECT Naam FROM Werkgever")[0][0], "Bakkerij Jansen");
}

TEST(SchemaEdition, CreatingOverAFolderIsRefused)
{
    TempDir folder;
    EXPECT_THROW(pxl::schema::createDatabase(folder.path(), Edition::Pxl2024), std::runtime_error);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
}

TEST(SchemaEdition, AFileThatCannotBeCreatedLeavesNothingBehind)
{
    TempDir folder;
    // The parent folder does not exist, and the checks below require that createDatabase does not
    // make it either.
    const auto file = folder / "missing" / "PXLX2024.mdb";
    EXPECT_THROW(pxl::schema::createDatabase(file, Edition::Pxl2024), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}
