/*
 * Fills a database through one connection and one transaction: the Database constructor opens the
 * file and begins the transaction, Insert objects add rows, and commit() makes them permanent.
 * Without commit() the destructor rolls everything back, so an exception halfway leaves no rows
 * behind. An Insert refers to its Database and owns a statement on that connection, so it must be
 * destroyed first. SQLite errors become std::runtime_error, a wrong number of values
 * std::logic_error.
 */
#include "demo/DemoDatabase.h"

#include <sqlite3.h>
#include <stdexcept>

namespace pxl::schema::demo {

Database::Database(const std::filesystem::path& file) : m_name(file.filename().string())
{
    // SQLITE_OPEN_CREATE is not among the flags, so the file must already exist; otherwise opening
    // fails.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX; // one thread uses the connection
    if (sqlite3_open_v2(file.string().c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        // SQLite can hand back a handle even when opening fails. It must be closed here, after its
        // message has been copied, because the destructor does not run when a constructor throws.
        sqlite3_close(m_db);
        m_db = nullptr;
        throw std::runtime_error(m_name + ": cannot open: " + message);
    }
    try {
        execute("PRAGMA synchronous=OFF");
        execute("PRAGMA journal_mode=MEMORY");
        execute("PRAGMA cache_size=-16384");
        execute("BEGIN");
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
    m_open = true;
}

Database::~Database()
{
    if (m_open)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
}

void Database::execute(const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(m_db);
        sqlite3_free(error);
        throw std::runtime_error(m_name + ": " + sql + ": " + message);
    }
}

void Database::commit()
{
    execute("COMMIT");
    m_open = false;
    execute("PRAGMA journal_mode=DELETE");
    execute("PRAGMA synchronous=FULL");
}

void Database::fail(std::string_view what) const
{
    throw std::runtime_error(m_name + ": " + std::string(what) + ": " + sqlite3_errmsg(m_db));
}

Insert::Insert(Database& database, std::string_view table, std::initializer_list<std::string_view> columns)
    : m_database(database), m_table(table), m_columns(static_cast<int>(columns.size())), m_texts(columns.size())
{
    std::string sql = "INSERT INTO " + m_table + " (";
    std::string values = ") VALUES (";
    const char* separator = "";
    for (const std::string_view column : columns) {
        sql += separator;
        sql += column;
        values += separator;
        values += '?';
        separator = ", ";
    }
    sql += values + ")";
    if (sqlite3_prepare_v3(database.handle(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr) !=
        SQLITE_OK)
        database.fail("cannot prepare the insert into " + m_table);
}

Insert::~Insert()
{
    sqlite3_finalize(m_statement);
}

int Insert::nextIndex()
{
    if (m_bound == m_columns)
        throw std::logic_error("insert into " + m_table + ": more values than columns");
    // SQLite numbers parameters from 1, hence the increment before the return.
    return ++m_bound;
}

Insert& Insert::null()
{
    sqlite3_bind_null(m_statement, nextIndex());
    return *this;
}

Insert& Insert::integer(long long value)
{
    sqlite3_bind_int64(m_statement, nextIndex(), value);
    return *this;
}

Insert& Insert::integer(std::optional<long long> value)
{
    return value ? integer(*value) : null();
}

Insert& Insert::real(double value)
{
    sqlite3_bind_double(m_statement, nextIndex(), value);
    return *this;
}

Insert& Insert::real(std::optional<double> value)
{
    return value ? real(*value) : null();
}

Insert& Insert::units(Units value)
{
    return real(toDouble(value));
}

Insert& Insert::text(std::string_view value)
{
    const int index = nextIndex();
    // SQLITE_STATIC makes SQLite use the buffer without copying it, so the text must stay
    // unchanged until the row is written. Each column has its own string for that.
    std::string& buffer = m_texts[static_cast<std::size_t>(index - 1)];
    buffer.assign(value);
    sqlite3_bind_text(m_statement, index, buffer.data(), static_cast<int>(buffer.size()), SQLITE_STATIC);
    return *this;
}

Insert& Insert::text(const std::optional<std::string>& value)
{
    return value ? text(std::string_view(*value)) : null();
}

Insert& Insert::date(Date value)
{
    return text(isoText(value));
}

Insert& Insert::date(const std::optional<Date>& value)
{
    return value ? date(*value) : null();
}

Insert& Insert::yesNo(bool value)
{
    return integer(value ? -1LL : 0LL);
}

void Insert::insert()
{
    if (m_bound != m_columns)
        throw std::logic_error("insert into " + m_table + ": " + std::to_string(m_bound) + " of " +
                               std::to_string(m_columns) + " values bound");
    // Starting again at 0 lets the next row reuse the statement. SQLite keeps old bindings after a
    // reset, so without the count check a skipped column would repeat the previous row's value.
    m_bound = 0;
    const int rc = sqlite3_step(m_statement);
    sqlite3_reset(m_statement);
    if (rc != SQLITE_DONE)
        m_database.fail("insert into " + m_table);
}

} // namespace pxl::schema::demo
