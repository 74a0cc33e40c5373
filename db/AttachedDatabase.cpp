#include "db/AttachedDatabase.h"

#include "db/DbError.h"
#include "db/Statement.h"

#include <cstdio>

namespace pxl::db {

std::string readOnlyUri(const std::filesystem::path& file)
{
    // An empty authority ("file://") and an absolute path: a path that starts with "//" is no host name then.
    std::string uri = "file://";
    for (const char c : std::filesystem::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + "?mode=ro";
}

AttachedDatabase::AttachedDatabase(Connection& connection, const std::filesystem::path& file, std::string schema)
    : m_connection(connection), m_schema(std::move(schema))
{
    Statement attach(connection.handle(), "ATTACH DATABASE ?1 AS \"" + m_schema + "\"");
    attach.bind(1, readOnlyUri(file));
    try {
        attach.step();
    } catch (const DbError& error) {
        throw DbError(std::string(error.what()) + ": " + file.string());
    }
}

AttachedDatabase::~AttachedDatabase()
{
    if (!m_connection.isOpen())
        return;
    try {
        m_connection.executeNative(("DETACH DATABASE \"" + m_schema + "\"").c_str());
    } catch (...) {
        // Detached when the connection closes at the latest; the step's own outcome is what counts.
    }
}

} // namespace pxl::db
