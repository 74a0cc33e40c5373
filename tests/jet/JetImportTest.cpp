/*
 * Imports Jet sample databases into SQLite files and checks the outcome by querying those files,
 * then tests file recognition, import into an existing schema, refusal of existing outputs and the
 * command line. The tests that only read share one import per sample, made once in a temporary
 * directory and found again by sample name. The tests that write use temporary directories of
 * their own. Each test first skips itself when the samples are absent, and in that case the shared
 * directory does not exist.
 */
#include "JetSamples.h"
#include "db/JetFile.h"
#include "db/JetImport.h"
#include "support/ChildProcess.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <fstream>
#include <map>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

// One import of each sample file, shared by the tests that only read it.
class JetImportTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        // nwind.mdb stands for the whole sample set, as it does in the skip macro. Both look at
        // the same file, so a test that gets past the macro can rely on s_dir being set.
        if (!fs::exists(jetSample("nwind.mdb")))
            return;
        s_dir = new TempDir;
        for (const char* name : {"nwind.mdb", "DateTestDatabase.mdb", "ASampleDatabase.accdb"})
            db::importJetFile(jetSample(name), imported(name));
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    // Dereferences s_dir, so it may be called only after the set-up created the directory. The
    // sample's full name stays in the output name: nwind.mdb becomes nwind.mdb.sqlite.
    static fs::path imported(const std::string& name) { return *s_dir / (name + ".sqlite"); }

    static TempDir* s_dir;
};

TempDir* JetImportTest::s_dir = nullptr;

TEST_F(JetImportTest, EveryTableHoldsAllItsRows)
{
    // Has to come before the first imported(): GTEST_SKIP returns from the test, and without
    // samples s_dir is null.
    PXL_SKIP_WITHOUT_JET_SAMPLES();
    // The sample trading database's well-known row counts.
    const struct {
        const char* file;
        const char* table;
        int rows;
    } cases[] = {
        {"nwind.mdb", "Orders", 830},       {"nwind.mdb", "Order Details", 2155}, {"nwind.mdb", "Products", 77},
        {"nwind.mdb", "Customers", 91},     {"nwind.mdb", "Employees", 9},        {"nwind.mdb", "Suppliers", 29},
        {"nwind.mdb", "Categories", 8},     {"nwind.mdb", "Shippers", 3},         {"nwind.mdb", "Umsätze", 830},
        {"DateTestDatabase.mdb", "DateTest", 6}, {"ASampleDatabase.accdb", "Asset Items", 65},
    };
    // The table name goes between double quotes because a name such as Order Details holds a
    // space. firstValue gives text, so the expected number becomes text as well.
    for (const auto& c : cases)
        EXPECT_EQ(firstValue(imported(c.file), std::string("SELECT count(*) FROM \"") + c.table + "\""),
                  std::to_string(c.rows))
            << c.file << " " << c.table;
    // Nine is the number of nwind.mdb tables in the list above, so one extra table in the output
    // fails here.
    EXPECT_EQ(firstValue(imported("nwind.mdb"), "SELECT count(*) FROM sqlite_schema WHERE type = 'table'"), "9")
        << "system tables are not copied";
}

TEST_F(JetImportTest, ValuesOfEveryTypeAsStored)
{
    PXL_SKIP_WITHOUT_JET_SAMPLES();
    // Values known from the files, each with the type SQLite holds it as.
    const struct {
        // Some queries join the value with its typeof, so that 21.35 held as text would fail. The
        // counts on Discount test equality with a decimal: the Single nearest 0.15, widened to a
        // double, is about 0.150000006 and would match none of the 157 rows.
        const char* file;
        const char* sql;
        const char* value;
    } cases[] = {
        // Currency, exact; Yes/No as -1/0; Long and Integer as whole numbers.
        {"nwind.mdb", "SELECT UnitPrice || ' ' || typeof(UnitPrice) FROM Products WHERE ProductID = 5", "21.35 real"},
        {"nwind.mdb", "SELECT Discontinued FROM Products WHERE ProductID = 5", "-1"},
        {"nwind.mdb", "SELECT Discontinued FROM Products WHERE ProductID = 1", "0"},
        {"nwind.mdb", "SELECT UnitsInStock || ' ' || typeof(UnitsInStock) FROM Products WHERE ProductID = 2", "17 integer"},
        {"nwind.mdb", "SELECT Freight FROM Orders WHERE OrderID = 10331", "10.19"},
        // Single as the decimal written into it, not its binary neighbour.
        {"nwind.mdb", "SELECT Discount FROM \"Order Details\" WHERE OrderID = 10250 AND ProductID = 51", "0.15"},
        {"nwind.mdb", "SELECT count(*) FROM \"Order Details\" WHERE Discount = 0.01", "1"},
        {"nwind.mdb", "SELECT count(*) FROM \"Order Details\" WHERE Discount = 0.15", "157"},
        // Dates without a time; accented text of the Jet 3 code page.
        {"nwind.mdb", "SELECT OrderDate FROM Orders WHERE OrderID = 10330", "1994-11-16"},
        {"nwind.mdb", "SELECT BirthDate FROM Employees WHERE EmployeeID = 1", "1948-12-08"},
        {"nwind.mdb", "SELECT CompanyName FROM Customers WHERE CustomerID = 'OCEAN'", "Océano Atlántico Ltda."},
        {"nwind.mdb", "SELECT ShipAddress FROM Orders WHERE OrderID = 10330",
         "Carrera 52 con Ave. Bolívar #65-98 Llano Largo"},
        // Memo on pages of its own; OLE over a chain of pages.
        {"nwind.mdb", "SELECT substr(Notes, 1, 37) FROM Employees WHERE EmployeeID = 1",
         "Education includes a BA in psychology"},
        {"nwind.mdb", "SELECT Photo FROM Employees WHERE EmployeeID = 1", "blob:21626"},
        {"nwind.mdb", "SELECT hex(substr(Photo, 1, 8)) FROM Employees WHERE EmployeeID = 1", "151C2F0002000000"},
        // Jet 4: dates to the end of Jet's range and before 1900; memo with a line break; compressed Unicode.
        {"DateTestDatabase.mdb", "SELECT DateTimeCol FROM DateTest WHERE IDCol = 2", "9999-01-01"},
        {"DateTestDatabase.mdb", "SELECT DateTimeCol FROM DateTest WHERE IDCol = 3", "1898-01-01"},
        {"DateTestDatabase.mdb", "SELECT LongTextCol FROM DateTest WHERE IDCol = 6", "New line\r\nin field"},
        {"DateTestDatabase.mdb", "SELECT ShortTextCol FROM DateTest WHERE IDCol = 2", "Year 1999"},
        // ACE.
        {"ASampleDatabase.accdb", "SELECT Cost FROM \"Asset Items\" WHERE \"Asset No\" = '30050'", "1995.5"},
        {"ASampleDatabase.accdb", "SELECT Acquired FROM \"Asset Items\" WHERE \"Asset No\" = '30050'", "1997-09-02"},
        {"ASampleDatabase.accdb", "SELECT Make || '/' || Model FROM \"Asset Items\" WHERE \"Asset No\" = '30050'",
         "GEO Rocket/220ZX"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstValue(imported(c.file), c.sql), c.value) << c.file << ": " << c.sql;
}

TEST_F(JetImportTest, ColumnsKeepTheirNamesWithTheStorageTypes)
{
    PXL_SKIP_WITHOUT_JET_SAMPLES();
    EXPECT_EQ(firstValue(imported("nwind.mdb"),
                         "SELECT group_concat(name || ' ' || type, ', ') FROM pragma_table_info('Products')"),
              "ProductID INTEGER, ProductName TEXT, SupplierID INTEGER, CategoryID INTEGER, QuantityPerUnit TEXT, "
              "UnitPrice CURRENCY, UnitsInStock INTEGER, UnitsOnOrder INTEGER, ReorderLevel INTEGER, "
              "Discontinued YESNO");
    EXPECT_EQ(firstValue(imported("DateTestDatabase.mdb"),
                         "SELECT group_concat(name || ' ' || type, ', ') FROM pragma_table_info('DateTest')"),
              "IDCol INTEGER, DateTimeCol DATETIME, DateCol DATETIME, TimeCol DATETIME, LongTextCol TEXT, "
              "ShortTextCol TEXT");
}

// The counts of the mdbtools programs, where they are installed: a second reading of the same files.
TEST_F(JetImportTest, CountsAgreeWithMdbCount)
{
    PXL_SKIP_WITHOUT_JET_SAMPLES();
    if (std::system("command -v mdb-count >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "mdb-count is not installed";
    for (const char* name : {"nwind.mdb", "DateTestDatabase.mdb", "ASampleDatabase.accdb"}) {
        db::JetFile file(jetSample(name));
        // The names come from the reader itself, so this covers each table it lists and not only
        // those with a count written above.
        for (const std::string& table : file.tableNames()) {
            // A new directory for each table keeps the count of an earlier table from being read
            // again.
            TempDir scratch;
            // std::system returns only a status, so the output goes through a file. The single
            // quotes keep the shell from splitting a path or table name at its spaces.
            const std::string command = "mdb-count '" + jetSample(name).string() + "' '" + table + "' > '" +
                                        (scratch / "count").string() + "'";
            ASSERT_EQ(std::system(command.c_str()), 0);
            std::ifstream in(scratch / "count");
            std::string count;
            in >> count;
            EXPECT_EQ(firstValue(imported(name), "SELECT count(*) FROM \"" + table + "\""), count) << name << table;
        }
    }
}

TEST(JetFileTest, RecognisedByContentWhateverItsName)
{
    PXL_SKIP_WITHOUT_JET_SAMPLES();
    TempDir dir;
    // The .accdb sample gets the .mdb extension and the other sample an upper-case one, so the
    // name cannot decide.
    fs::copy_file(jetSample("nwind.mdb"), dir / "PXLX2023.MDB");
    fs::copy_file(jetSample("ASampleDatabase.accdb"), dir / "pxlx2023.mdb");
    createSqliteFile(dir / "sqlite.mdb", "CREATE TABLE t (a INTEGER);");
    std::ofstream(dir / "empty.mdb").flush();
    // Holds the words of a Jet header at the very start of the file, so a search that ignores
    // their position would accept it.
    std::ofstream(dir / "text.mdb") << "Standard Jet DB, but not at its place";
    EXPECT_TRUE(db::isJetFile(dir / "PXLX2023.MDB"));
    EXPECT_TRUE(db::isJetFile(dir / "pxlx2023.mdb"));
    // missing.mdb is never created. For these four names isJetFile answers false without throwing,
    // while opening one as a JetFile throws JetError.
    for (const char* name : {"sqlite.mdb", "empty.mdb", "text.mdb", "missing.mdb"}) {
        EXPECT_FALSE(db::isJetFile(dir / name)) << name;
        EXPECT_THROW(db::JetFile(dir / name), db::JetError) << name;
    }
}

TEST(JetImportIntoSchemaTest, ColumnsByNameMissingOnesNullExtraOnesNamed)
{
    PXL_SKIP_WITHOUT_JET_SAMPLES();
    TempDir dir;
    // A schema naming some of the sample's tables and columns, in another case, with a column of its own.
    createSqliteFile(dir / "target.sqlite", R"(
        CREATE TABLE products (productid INTEGER, ProductName TEXT COLLATE NOCASE, UnitPrice CURRENCY,
                               Discontinued YESNO DEFAULT 0, Barcode TEXT);
        CREATE TABLE Shippers (ShipperID INTEGER, CompanyName TEXT, Phone TEXT);
        INSERT INTO Shippers VALUES (99, 'left over', NULL);
    )");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "target.sqlite").c_str(), &db), SQLITE_OK);
    const db::JetImportResult result = db::importJetIntoSchema(jetSample("nwind.mdb"), db);
    // Closed before the checks, which open the file again through firstValue and so see only what
    // was committed.
    sqlite3_close(db);

    // A map sorts by table name, so the comparison does not depend on the order in which the
    // import reports its tables.
    std::map<std::string, std::int64_t> rows;
    for (const auto& table : result.tables)
        rows[table.table] = table.rows;
    // The key is products, as the target spells it, while the warnings below use Products, as the
    // sample does. Sample tables without a counterpart in the target do not appear.
    EXPECT_EQ(rows, (std::map<std::string, std::int64_t>{{"products", 77}, {"Shippers", 3}}));
    // Joining with null would make the whole text null, hence the ifnull around Barcode, a column
    // the sample lacks. Discontinued gives -1 from the sample, not the target's default of 0.
    EXPECT_EQ(firstValue(dir / "target.sqlite", "SELECT ProductName || ' ' || UnitPrice || ' ' || Discontinued || ' ' "
                                                "|| ifnull(Barcode, 'null') FROM products WHERE productid = 5"),
              "Chef Anton's Gumbo Mix 21.35 -1 null");
    // The import replaces the rows of a table it fills, so the row put in beforehand is gone.
    EXPECT_EQ(firstValue(dir / "target.sqlite", "SELECT count(*) FROM Shippers WHERE ShipperID = 99"), "0");

    std::string warnings;
    for (const std::string& warning : result.warnings)
        warnings += warning + "\n";
    // SupplierID has no column in the target and Orders has no table there, so both are named.
    // ProductName exists on both sides and must stay out of the warnings.
    EXPECT_NE(warnings.find("Kolom \"SupplierID\" van tabel \"Products\""), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("Tabel \"Orders\""), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("\"ProductName\""), std::string::npos) << warnings;
}

TEST(JetImportFileTest, NeverOverwritesAndLeavesNothingAfterAFailure)
{
    PXL_SKIP_WITHOUT_JET_SAMPLES();
    TempDir dir;
    std::ofstream(dir / "out.sqlite") << "kept";
    EXPECT_THROW(db::importJetFile(jetSample("nwind.mdb"), dir / "out.sqlite"), db::JetError);
    std::ifstream in(dir / "out.sqlite");
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "kept");

    // Cancelled halfway: no output file.
    EXPECT_THROW(db::importJetFile(jetSample("nwind.mdb"), dir / "cancelled.sqlite",
                                   [](std::int64_t done, std::int64_t, const std::string&) { return done < 1024; }),
                 db::JetImportCancelled);
    // The progress callback returns false once done reaches 1024, which ends the import with
    // JetImportCancelled. What was written by then must not stay behind under the output name.
    EXPECT_FALSE(fs::exists(dir / "cancelled.sqlite"));
}

TEST(ImportMdbCommandTest, PrintsTheRowsPerTableAndRefusesAnExistingOutput)
{
    PXL_SKIP_WITHOUT_JET_SAMPLES();
    TempDir dir;
    const fs::path out = dir / "nwind.sqlite";
    const ProgramResult first =
        runProgram({PXLCONV_BINARY, "import-mdb", jetSample("nwind.mdb").string(), out.string()}, dir.path());
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("Order Details: 2155 rijen\n"), std::string::npos) << first.out;
    EXPECT_EQ(firstValue(out, "SELECT count(*) FROM Orders"), "830");

    // The second run takes another sample, so writing over the output would alter it; the
    // unchanged time shows that it was left alone.
    const auto before = fs::last_write_time(out);
    const ProgramResult again =
        runProgram({PXLCONV_BINARY, "import-mdb", jetSample("DateTestDatabase.mdb").string(), out.string()}, dir.path());
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("bestaat al"), std::string::npos) << again.err;
    EXPECT_EQ(fs::last_write_time(out), before);

    // The input is the SQLite file made by the first run, which exists but is not a Jet file. No
    // output may be created for it.
    const ProgramResult notJet = runProgram({PXLCONV_BINARY, "import-mdb", out.string(), (dir / "x").string()}, dir.path());
    EXPECT_EQ(notJet.status, 1);
    EXPECT_NE(notJet.err.find("is geen Jet-database"), std::string::npos) << notJet.err;
    EXPECT_FALSE(fs::exists(dir / "x"));
}

} // namespace
} // namespace pxl::test
