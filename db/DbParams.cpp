/*
 * Reads and writes named settings as text in the dbparams table, and copies last year's settings
 * into the working copy. The integer and boolean setters turn their value into text and go through
 * SetDBParamValue, which updates the row or inserts it. The copy runs over the old rows, skips
 * what must not be carried, and writes the rest through the same setters inside one transaction.
 * Errors are caught and thrown again as DbError with the function's name in front, so nested calls
 * leave a readable trail.
 */
#include "db/DbParams.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "run/RunState.h"

#include <array>
#include <string_view>

namespace pxl::db {

namespace {

// Entries must be in lower case: they are compared exactly with a key that was lowered first, so a
// capital here would never match.
constexpr std::array<std::string_view, 18> YearBoundKeys = {
    "convversie",       "vakdagen",
    "laatstewg",        "laatstewn",
    "pacorrectie",      "pacorrectie_bijzonder",
    "apgcorrectie",     "pensioenfondsen",
    "sectorpremie",     "herstelpercentages",
    "herstel_ontvangstbevestigingen_dt", "advuren_conv",
    "vakdagen_conv",    "werkgever_conv",
    "pxl_update_controle_dt", "caofondsen_ophaal_poging_dt",
    "caofondsen_opgehaald_dt", "sync_client_reset_caofondsen",
};

constexpr std::string_view VerstuurWijze = "la_verstuur_wijze";

// Expects a key that is already in lower case.
bool isYearBound(const std::string& lowerKey)
{
    for (const std::string_view key : YearBoundKeys)
        if (lowerKey == key)
            return true;
    return false;
}

// Called inside the callers' try blocks, so that the message about a null connection also gets the
// function name and key in front.
Connection& requireConnection(Connection* connection)
{
    if (!connection)
        throw DbError("No DB connection specified");
    return *connection;
}

void writeParam(Connection& connection, const std::string& key, const std::string& value)
{
    // An empty value is stored as a single space, by the update and the insert alike.
    const std::string stored = value.empty() ? " " : value;
    Query update(connection, "UPDATE dbparams SET param_value = :Value WHERE param_cd = :Key");
    update.param("Value").setString(stored);
    update.param("Key").setString(toLower(key));
    // An update that touches no row means the key is not there yet, and only then is it inserted.
    if (update.execute() > 0)
        return;
    Query insert(connection, "INSERT INTO dbparams (param_cd, param_value) VALUES (:Key, :Value)");
    insert.param("Key").setString(toLower(key));
    insert.param("Value").setString(stored);
    insert.execute();
}

} // namespace

// A key that is absent gives an empty string, not an error; BestaatDBParam tells whether the row
// exists.
std::string GetDBParamValue(Connection* connection, const std::string& key)
{
    try {
        Query query(requireConnection(connection), "SELECT param_value FROM dbparams WHERE param_cd = :Key");
        query.param("Key").setString(toLower(key));
        query.open();
        return query.eof() ? std::string{} : query.field(0).asString();
    } catch (const std::exception& error) {
        throw DbError("GetDBParamValue (" + key + "): " + error.what());
    }
}

void SetDBParamValue(Connection* connection, const std::string& key, const std::string& value)
{
    try {
        Connection& target = requireConnection(connection);
        // Inside a transaction of the caller this only writes, and commit or rollback stays with
        // the caller. ConvertDbParams depends on that to keep its many writes together.
        const bool ownTransaction = !target.inTransaction();
        if (ownTransaction)
            target.beginTransaction();
        try {
            writeParam(target, key, value);
            if (ownTransaction)
                target.commit();
        } catch (...) {
            // SQLite ends a transaction by itself after some errors, such as a full disk; a
            // rollback then would fail and hide the first error.
            if (ownTransaction && target.inTransaction())
                target.rollback();
            throw;
        }
    } catch (const std::exception& error) {
        throw DbError("SetDBParamValue (" + key + "): " + error.what());
    }
}

// A failure carries both names: 'SetDBParamIntegerValue (key): SetDBParamValue (key): ...'.
void SetDBParamIntegerValue(Connection* connection, const std::string& key, int value)
{
    try {
        SetDBParamValue(connection, key, std::to_string(value));
    } catch (const std::exception& error) {
        throw DbError("SetDBParamIntegerValue (" + key + "): " + error.what());
    }
}

// Stored as the letter Y or N, so code that reads the setting as text must compare with those.
void SetDBParamBooleanValue(Connection* connection, const std::string& key, bool value)
{
    try {
        SetDBParamValue(connection, key, value ? "Y" : "N");
    } catch (const std::exception& error) {
        throw DbError("SetDBParamBooleanValue (" + key + "): " + error.what());
    }
}

bool BestaatDBParam(Connection& workingCopy, const std::string& key)
{
    try {
        Query query(workingCopy, "SELECT param_cd FROM dbparams WHERE param_cd = :Key");
        query.param("Key").setString(key);
        query.open();
        return !query.eof();
    } catch (const std::exception& error) {
        throw DbError(std::string("TfrmMain.BestaatDBParam: ") + error.what());
    }
}

// Cancelling is looked at once, before anything is written; a copy that has started runs to its
// end or fails.
void ConvertDbParams(Connection& oldDatabase, Connection& workingCopy, const run::RunState& state)
{
    if (state.Annuleren)
        return;
    try {
        Transaction transaction(workingCopy);
        bool verstuurWijzeSeen = false;
        Query rows(oldDatabase, "SELECT * FROM DBParams ");
        rows.open();
        for (; !rows.eof(); rows.next()) {
            const std::string key = rows.field("param_cd").asString();
            const std::string lowerKey = toLower(key);
            if (isYearBound(lowerKey))
                continue;
            const bool isVerstuurWijze = lowerKey == VerstuurWijze;
            // Noted before the check on existing keys, so a setting that both databases hold still
            // counts as seen and the default after the loop stays away from it.
            verstuurWijzeSeen = verstuurWijzeSeen || isVerstuurWijze;
            if (BestaatDBParam(workingCopy, key))
                continue;
            const std::string value = rows.field("param_value").asString();
            // For this key an old value of 3 becomes 2; other values, such as 1, are carried
            // unchanged.
            if (isVerstuurWijze && value == "3")
                SetDBParamIntegerValue(&workingCopy, std::string(VerstuurWijze), 2);
            else
                SetDBParamValue(&workingCopy, key, value);
        }
        // The old database had no row for this key, so the working copy gets the value 2.
        if (!verstuurWijzeSeen)
            SetDBParamIntegerValue(&workingCopy, std::string(VerstuurWijze), 2);
        transaction.commit();
    } catch (const std::exception& error) {
        throw DbError(std::string("TfrmMain.ConvertDbParams: ") + error.what());
    }
}

} // namespace pxl::db
