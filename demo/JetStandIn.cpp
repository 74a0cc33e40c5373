/*
 * Presents a SQLite file through the Jet reader's interface, so that code reading Jet tables can
 * run on it. Opening the source collects the table names, column types and row counts; each call
 * to rows then starts its own SELECT on the shared connection and delivers one row per call to
 * next. Failures to open the file or prepare a statement become JetError. A separate function
 * writes a page with just the Jet signature.
 */
#include "demo/JetStandIn.h"

#include "db/SqlIdentifier.h"

#include <mdbtools.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

namespace pxl::demo {

namespace {

// The Jet type a column of this declared type would have in the payroll program's Jet file.
int jetTypeOfDeclared(std::string declared)
{
    // The tests below look for upper-case words. The character is taken as unsigned because
    // toupper is undefined for negative values.
    std::transform(declared.begin(), declared.end(), declared.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const auto has = [&declared](const char* word) { return declared.find(word) != std::string::npos; };
    // The tests match parts of the declared type and the first hit wins, so their order matters:
    // BIGINT becomes MDB_LONGINT, and a type with both INT and DOUBLE would too.
    if (has("YESNO") || has("BOOL"))
        return MDB_BOOL;
    if (has("INT"))
        return MDB_LONGINT;
    if (has("CURRENCY") || has("MONEY"))
        return MDB_MONEY;
    if (has("DATE") || has("TIME"))
        return MDB_DATETIME;
    if (has("DOUBLE") || has("REAL") || has("FLOAT") || has("NUMERIC") || has("DECIMAL"))
        return MDB_DOUBLE;
    if (has("BLOB") || has("BINARY") || has("OLE"))
        return MDB_OLE;
    // A column declared without a type also ends here.
    return MDB_TEXT;
}

class StandInStatement {
  public:
    StandInStatement(sqlite3* db, const std::string& sql)
    {
        // SQLite leaves the statement null when preparing fails, so throwing from the constructor
        // leaks nothing.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr) != SQLITE_OK)
            throw db::JetError(std::string("SQLite: ") + sqlite3_errmsg(db) + " (" + sql + ")");
    }
    ~StandInStatement() { sqlite3_finalize(m_stmt); }
    StandInStatement(const StandInStatement&) = delete;
    StandInStatement& operator=(const StandInStatement&) = delete;

    bool step() { return sqlite3_step(m_stmt) == SQLITE_ROW; }
    std::string text(int column) const
    {
        const auto* value = sqlite3_column_text(m_stmt, column);
        // A null reads as an empty string here; value keeps the two apart.
        return value ? reinterpret_cast<const char*>(value) : "";
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    db::JetValue value(int column) const
    {
        // The type is that of the stored value, not of the declared column, so one column can give
        // different types from row to row.
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_INTEGER:
            return std::int64_t{sqlite3_column_int64(m_stmt, column)};
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_stmt, column);
        case SQLITE_TEXT:
            return text(column);
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(m_stmt, column));
            // The bytes are copied because SQLite's pointer is valid only until the next step or
            // finalize.
            return std::vector<unsigned char>(bytes, bytes + sqlite3_column_bytes(m_stmt, column));
        }
        default:
            return {};
        }
    }

  private:
    sqlite3_stmt* m_stmt = nullptr;
};

class StandInRows : public db::JetRows {
  public:
    StandInRows(sqlite3* db, const std::string& table, const std::vector<bool>& wanted, std::size_t columns)
        : m_select(db, "SELECT * FROM " + db::quotedName(table) + " ORDER BY rowid"), m_wanted(wanted),
          m_values(columns)
    {
        // Columns beyond the end of a shorter list count as not wanted, so next can index by every
        // column.
        m_wanted.resize(columns, false);
    }

    bool next() override
    {
        if (!m_select.step())
            return false;
        // Unwanted columns are left empty but keep their place, so positions still match the
        // table's column list.
        for (std::size_t column = 0; column < m_values.size(); ++column)
            m_values[column] = m_wanted[column] ? m_select.value(static_cast<int>(column)) : db::JetValue{};
        return true;
    }
    // The same vector is refilled by each call to next, so callers must copy what they want to
    // keep.
    const std::vector<db::JetValue>& values() const override { return m_values; }

  private:
    StandInStatement m_select;
    std::vector<bool> m_wanted;
    std::vector<db::JetValue> m_values;
};

class StandInSource : public db::JetSource {
  public:
    StandInSource(const std::filesystem::path& sqliteFile, std::filesystem::path shownAs) : m_shownAs(std::move(shownAs))
    {
        if (sqlite3_open_v2(sqliteFile.c_str(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            // The message belongs to the connection and must be copied before closing. SQLite
            // usually returns a handle even when opening fails, and the destructor does not run
            // after a throwing constructor.
            const std::string message = sqlite3_errmsg(m_db);
            sqlite3_close(m_db);
            throw db::JetError("SQLite: " + message + " (" + sqliteFile.string() + ")");
        }
        StandInStatement tables(m_db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                               "ORDER BY rowid");
        while (tables.step()) {
            db::JetTableInfo table;
            table.name = tables.text(0);
            StandInStatement columns(m_db, "SELECT name, type FROM pragma_table_info(" + db::quotedName(table.name) + ")");
            while (columns.step())
                table.columns.push_back({columns.text(0), jetTypeOfDeclared(columns.text(1)), 0, 0});
            StandInStatement count(m_db, "SELECT count(*) FROM " + db::quotedName(table.name));
            count.step();
            table.rowCount = count.integer(0);
            m_tables.push_back(std::move(table));
        }
    }
    // close_v2 defers the real close until the last statement is finalized, so rows still being
    // read may outlive the source.
    ~StandInSource() override { sqlite3_close_v2(m_db); }
    StandInSource(const StandInSource&) = delete;
    StandInSource& operator=(const StandInSource&) = delete;

    const std::filesystem::path& file() const override { return m_shownAs; }
    const std::vector<db::JetTableInfo>& tables() const override { return m_tables; }
    std::unique_ptr<db::JetRows> rows(std::size_t index, const std::vector<bool>& wanted) override
    {
        // An index outside the table list throws std::out_of_range.
        return std::make_unique<StandInRows>(m_db, m_tables.at(index).name, wanted, m_tables.at(index).columns.size());
    }

  private:
    std::filesystem::path m_shownAs;
    sqlite3* m_db = nullptr;
    std::vector<db::JetTableInfo> m_tables;
};

} // namespace

std::unique_ptr<db::JetSource> sqliteTablesAsJet(const std::filesystem::path& sqliteFile,
                                                 const std::filesystem::path& shownAs)
{
    return std::make_unique<StandInSource>(sqliteFile, shownAs);
}

void writeJetSignatureFile(const std::filesystem::path& file)
{
    // The first page of a Jet 4 file: its magic number, its signature and its version.
    std::string page(4096, '\0');
    page[1] = 1;
    // Replaces 15 bytes by 15 characters, which keeps the page at 4096 bytes and the later offset
    // in place.
    page.replace(4, 15, "Standard Jet DB");
    page[0x14] = 1;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(page.data(), static_cast<std::streamsize>(page.size()));
    // Flushing first brings out write errors that the stream's destructor would swallow; a file
    // that could not be opened is reported here too.
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace pxl::demo
