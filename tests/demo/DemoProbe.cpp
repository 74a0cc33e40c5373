/*
 * Wraps a SQLite file opened read-only and answers questions about its contents for the demo
 * tests. The probe owns the connection, and each query method builds a short-lived Statement that
 * prepares the SQL, steps through the rows and finalizes on leaving the scope. SQLite failures in
 * opening, preparing or stepping surface as std::runtime_error. The table list feeds the content
 * hashes, which let a test tell whether a database changed.
 */
#include "DemoProbe.h"

#include "support/TempDir.h"

#include <memory>
#include <stdexcept>

namespace pxl::test {

namespace {

class Statement {
  public:
    Statement(sqlite3* db, const std::string& sql) : m_db(db), m_sql(sql)
    {
        // The destructor does not run when the constructor throws, but nothing leaks:
        // sqlite3_prepare_v2 sets the statement to null on an error.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool step()
    {
        // Only SQLITE_ROW and SQLITE_DONE count as normal, so a query that breaks off halfway
        // throws instead of looking like a shorter result.
        const int status = sqlite3_step(m_statement);
        if (status != SQLITE_ROW && status != SQLITE_DONE)
            throw std::runtime_error(m_sql + ": " + sqlite3_errmsg(m_db));
        return status == SQLITE_ROW;
    }

    sqlite3_stmt* get() const { return m_statement; }

  private:
    sqlite3* m_db;
    std::string m_sql;
    sqlite3_stmt* m_statement = nullptr;
};

// FNV-1a, 64 bits.
void mix(std::uint64_t& hash, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
}

} // namespace

DemoProbe::DemoProbe(const std::filesystem::path& file)
{
    // Read-only mode makes a missing file an error, where a writable open with the create flag
    // would leave an empty database behind.
    if (sqlite3_open_v2(file.string().c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails. The message must be
        // copied before the close, and the close must happen here because the destructor is not
        // run.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open " + file.string() + ": " + message);
    }
}

DemoProbe::~DemoProbe()
{
    sqlite3_close(m_db);
}

long long DemoProbe::count(const std::string& sql) const
{
    Statement statement(m_db, sql);
    // A query without rows also gives 0, so callers cannot tell that apart from a stored 0.
    return statement.step() ? sqlite3_column_int64(statement.get(), 0) : 0;
}

std::vector<std::vector<std::string>> DemoProbe::rows(const std::string& sql) const
{
    Statement statement(m_db, sql);
    std::vector<std::vector<std::string>> result;
    while (statement.step()) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(statement.get()); ++i) {
            const auto* text = sqlite3_column_text(statement.get(), i);
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        result.push_back(std::move(row));
    }
    return result;
}

std::vector<std::string> DemoProbe::tables() const
{
    std::vector<std::string> names;
    // An underscore in LIKE matches one arbitrary character, so it is escaped to leave out just
    // SQLite's own tables, such as sqlite_sequence.
    for (const auto& row : rows("SELECT name FROM sqlite_master WHERE type = 'table' "
                                "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"))
        names.push_back(row[0]);
    return names;
}

std::map<std::string, std::uint64_t> DemoProbe::contentHashes() const
{
    std::map<std::string, std::uint64_t> hashes;
    for (const std::string& table : tables()) {
        // Every table starts again from the FNV offset basis, so its hash does not depend on the
        // tables before it.
        std::uint64_t hash = 14695981039346656037ull;
        Statement statement(m_db, "SELECT * FROM \"" + table + "\" ORDER BY rowid");
        while (statement.step()) {
            for (int i = 0; i < sqlite3_column_count(statement.get()); ++i) {
                // The type is read before the text, because sqlite3_column_text may convert the
                // value. Hashing it keeps the number 1 apart from the text "1", and null apart
                // from an empty text.
                const int type = sqlite3_column_type(statement.get(), i);
                mix(hash, &type, sizeof type);
                const void* value = type == SQLITE_BLOB ? sqlite3_column_blob(statement.get(), i)
                                                        : sqlite3_column_text(statement.get(), i);
                // The byte count is asked for after the value was fetched, since it then describes
                // the converted text. A null gives size 0, so mix never reads the null pointer.
                mix(hash, value, static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), i)));
            }
        }
        hashes[table] = hash;
    }
    return hashes;
}

DemoFiles demoFilesIn(const std::filesystem::path& dir)
{
    return {dir / "2023" / "pxlx2023.mdb", dir / "2024" / "PXLX2024.mdb", dir / "2024" / "PXLC2024.mdb"};
}

const DemoFiles& sharedDemo()
{
    // Declared before the paths because their initializer writes into this folder. Both are
    // function statics, so the writing happens at the first call and later calls return the same
    // paths.
    static const auto folder = std::make_unique<TempDir>();
    static const DemoFiles files = [] {
        schema::writeDemoAdministration(folder->path(), {});
        return demoFilesIn(folder->path());
    }();
    return files;
}

} // namespace pxl::test
