/*
 * Exercises the key and value settings in the dbparams table and their conversion from an old
 * database to a new one, with two SQLite files made afresh for each test. Values are written
 * through the setters and read back either through the getter or as raw rows, because the stored
 * form of a key differs from the form the caller passes. The conversion tests fill the tables with
 * plain SQL, run the conversion and judge only the new database. A shared run state goes into each
 * conversion and can cancel it.
 */
#include "db/DbError.h"
#include "db/DbParams.h"
#include "db/Query.h"
#include "run/RunState.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace pxl::db;

namespace {

// NOCASE makes SQL comparisons on both columns ignore case. There is no unique index, so the table
// itself would accept the same key twice.
const char* const ParamsTable = "CREATE TABLE dbparams (param_cd TEXT COLLATE NOCASE, param_value TEXT COLLATE NOCASE);";

class DbParamsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pxl::test::createSqliteFile(dir / "old.mdb", ParamsTable);
        pxl::test::createSqliteFile(dir / "new.mdb", ParamsTable);
        oldDb.open(dir / "old.mdb");
        newDb.open(dir / "new.mdb");
    }

    // The map compares keys with case, unlike the NOCASE column, so it shows the spelling in which
    // a key was stored.
    std::map<std::string, std::string> newParams()
    {
        std::map<std::string, std::string> params;
        Query query(newDb, "SELECT param_cd, param_value FROM dbparams");
        for (query.open(); !query.eof(); query.next())
            params[query.field(0).asString()] = query.field(1).asString();
        return params;
    }

    // Declared before the connections and so destroyed after them, as the files they open lie in
    // this directory.
    pxl::test::TempDir dir;
    Connection oldDb;
    Connection newDb;
    pxl::run::RunState state;
};

TEST_F(DbParamsTest, KeysAreStoredLowerCaseAndEmptyValuesAsOneBlank)
{
    SetDBParamValue(&newDb, "SelSysColor", "16777215");
    EXPECT_EQ(GetDBParamValue(&newDb, "SelSysColor"), "16777215");
    EXPECT_EQ(newParams().count("selsyscolor"), 1u);

    SetDBParamValue(&newDb, "leeg", "");
    // The blank keeps a key with an empty value apart from a missing key, which reads as an empty
    // string.
    EXPECT_EQ(GetDBParamValue(&newDb, "leeg"), " ");
    EXPECT_EQ(GetDBParamValue(&newDb, "bestaat_niet"), "");

    SetDBParamIntegerValue(&newDb, "getal", 12);
    SetDBParamBooleanValue(&newDb, "ja", true);
    SetDBParamBooleanValue(&newDb, "nee", false);
    SetDBParamValue(&newDb, "GETAL", "13");
    const auto params = newParams();
    EXPECT_EQ(params.at("getal"), "13") << "an existing key is updated, not added again";
    EXPECT_EQ(params.at("ja"), "Y");
    EXPECT_EQ(params.at("nee"), "N");
    // The five are selsyscolor, leeg, getal, ja and nee; GETAL went into the existing row.
    EXPECT_EQ(params.size(), 5u);
}

TEST_F(DbParamsTest, WritingInsideACallersTransactionLeavesItOpen)
{
    newDb.beginTransaction();
    SetDBParamValue(&newDb, "sleutel", "waarde");
    EXPECT_TRUE(newDb.inTransaction());
    newDb.rollback();
    // Had the setter committed, the value would have survived the rollback.
    EXPECT_EQ(GetDBParamValue(&newDb, "sleutel"), "");
}

TEST_F(DbParamsTest, FailuresCarryTheRoutineAndKey)
{
    struct Case {
        std::function<void()> call;
        std::string prefix;
    };
    // The integer and boolean setters go through SetDBParamValue, so their messages carry both
    // routine names, the outer one first.
    const std::vector<Case> cases = {
        {[] { GetDBParamValue(nullptr, "k"); }, "GetDBParamValue (k): No DB connection specified"},
        {[] { SetDBParamValue(nullptr, "k", "v"); }, "SetDBParamValue (k): No DB connection specified"},
        {[] { SetDBParamIntegerValue(nullptr, "k", 1); }, "SetDBParamIntegerValue (k): SetDBParamValue (k): "},
        {[] { SetDBParamBooleanValue(nullptr, "k", true); }, "SetDBParamBooleanValue (k): SetDBParamValue (k): "},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            FAIL() << "expected " << c.prefix;
        } catch (const DbError& error) {
            // A search from the end that starts at position 0 can match only there, so the result
            // is 0 exactly when the message begins with the prefix.
            EXPECT_EQ(std::string(error.what()).rfind(c.prefix, 0), 0u) << error.what();
        }
    }
    newDb.execute("DROP TABLE dbparams");
    EXPECT_THROW(SetDBParamValue(&newDb, "k", "v"), DbError);
    EXPECT_FALSE(newDb.inTransaction()) << "a failed write rolls back its own transaction";
}

TEST_F(DbParamsTest, ConversionSkipsYearBoundAndExistingKeys)
{
    oldDb.execute("INSERT INTO dbparams VALUES ('Kleur', 'blauw'), ('VAKDAGEN', '25'), ('bestaand', '2023'), "
                  "('la_verstuur_wijze', '3')");
    newDb.execute("INSERT INTO dbparams VALUES ('bestaand', '2024')");
    ConvertDbParams(oldDb, newDb, state);
    const auto params = newParams();
    EXPECT_EQ(params.at("kleur"), "blauw") << "copied under its lower-case key";
    // The new table had no such key, so its absence shows that the conversion passed it over.
    EXPECT_EQ(params.count("vakdagen"), 0u);
    EXPECT_EQ(params.at("bestaand"), "2024");
    EXPECT_EQ(params.at("la_verstuur_wijze"), "2");
}

TEST_F(DbParamsTest, SendingMethodRules)
{
    struct Case {
        const char* old2023; // nullptr: absent
        const char* new2024;
        const char* expected;
    } const cases[] = {
        {"3", nullptr, "2"},
        {"3", "1", "1"},     // the 2024 value stays
        {"1", nullptr, "1"}, // copied as it is
        {nullptr, "1", "2"}, // absent in 2023: always 2
        {nullptr, nullptr, "2"},
    };
    for (const Case& c : cases) {
        // All cases share the two files; a row left by one case would count as an existing 2024
        // value in the next.
        oldDb.execute("DELETE FROM dbparams");
        newDb.execute("DELETE FROM dbparams");
        if (c.old2023)
            oldDb.execute(std::string("INSERT INTO dbparams VALUES ('LA_Verstuur_Wijze', '") + c.old2023 + "')");
        if (c.new2024)
            newDb.execute(std::string("INSERT INTO dbparams VALUES ('la_verstuur_wijze', '") + c.new2024 + "')");
        ConvertDbParams(oldDb, newDb, state);
        EXPECT_EQ(GetDBParamValue(&newDb, "la_verstuur_wijze"), c.expected)
            << (c.old2023 ? c.old2023 : "-") << " / " << (c.new2024 ? c.new2024 : "-");
    }
}

TEST_F(DbParamsTest, CancelledRunConvertsNothing)
{
    oldDb.execute("INSERT INTO dbparams VALUES ('kleur', 'blauw')");
    state.Annuleren = true;
    ConvertDbParams(oldDb, newDb, state);
    // Not even la_verstuur_wijze is written, which an uncancelled run sets to 2 when both sides
    // lack it.
    EXPECT_TRUE(newParams().empty());
}

TEST_F(DbParamsTest, ExistenceTestComparesWithoutRegardToCase)
{
    newDb.execute("INSERT INTO dbparams VALUES ('kleur', 'blauw')");
    EXPECT_TRUE(BestaatDBParam(newDb, "KLEUR"));
    EXPECT_FALSE(BestaatDBParam(newDb, "kleur2"));
    newDb.execute("DROP TABLE dbparams");
    try {
        // A missing table must give an error, not the answer that the key does not exist.
        BestaatDBParam(newDb, "kleur");
        FAIL();
    } catch (const DbError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("TfrmMain.BestaatDBParam: ", 0), 0u);
    }
}

} // namespace
