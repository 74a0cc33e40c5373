/*
 * Makes a C++ callable available as an SQL function on one SQLite connection for as long as the
 * object lives. SQLite holds only a pointer to m_body and hands it back at each invocation, where
 * call converts the arguments, runs the body and converts its answer. The destructor withdraws the
 * function from a connection that is still open, so the pointer does not outlive the body.
 */
#include "db/ScalarFunction.h"

#include "db/DbError.h"

#include <sqlite3.h>

#include <array>
#include <exception>

namespace pxl::db {

namespace {

// Sizes the fixed array in call; the constructor refuses larger counts, so the index there stays
// in range.
constexpr int MostArguments = 8;

Value valueOf(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return std::int64_t{sqlite3_value_int64(value)};
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_NULL:
        return Value{};
    default: {
        // The text is fetched before its length, because sqlite3_value_text may convert the value
        // and so change its byte count.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return std::string(text, static_cast<std::size_t>(sqlite3_value_bytes(value)));
    }
    }
}

void setResult(sqlite3_context* context, const Value& value)
{
    if (const auto* whole = std::get_if<std::int64_t>(&value))
        sqlite3_result_int64(context, *whole);
    else if (const auto* real = std::get_if<double>(&value))
        sqlite3_result_double(context, *real);
    else if (const auto* text = std::get_if<std::string>(&value))
        sqlite3_result_text(context, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    else
        sqlite3_result_null(context);
}

void call(sqlite3_context* context, int count, sqlite3_value** arguments)
{
    const auto& body = *static_cast<const ScalarFunction::Body*>(sqlite3_user_data(context));
    // An exception must not unwind through SQLite's C code, so it becomes an error of the SQL
    // statement.
    try {
        std::array<Value, MostArguments> values;
        for (int i = 0; i < count; ++i)
            values[static_cast<std::size_t>(i)] = valueOf(arguments[i]);
        setResult(context, body(std::span<const Value>(values.data(), static_cast<std::size_t>(count))));
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    } catch (...) {
        sqlite3_result_error(context, "unknown error", -1);
    }
}

} // namespace

ScalarFunction::ScalarFunction(Connection& connection, std::string name, int argumentCount, Body body)
    : m_connection(connection), m_name(std::move(name)), m_argumentCount(argumentCount), m_body(std::move(body))
{
    // A negative count is refused too; SQLite would take -1 as any number of arguments.
    if (argumentCount < 0 || argumentCount > MostArguments)
        throw DbError("SQL function " + m_name + ": too many arguments");
    if (sqlite3_create_function_v2(connection.handle(), m_name.c_str(), argumentCount, SQLITE_UTF8, &m_body, call,
                                   nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(sqlite3_errmsg(connection.handle()));
}

ScalarFunction::~ScalarFunction()
{
    // Registering null callbacks under the same name and argument count removes the function.
    if (m_connection.isOpen())
        sqlite3_create_function_v2(m_connection.handle(), m_name.c_str(), m_argumentCount, SQLITE_UTF8, nullptr,
                                   nullptr, nullptr, nullptr, nullptr);
}

} // namespace pxl::db
