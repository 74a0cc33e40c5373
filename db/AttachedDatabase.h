#pragma once

#include "db/Connection.h"

#include <filesystem>
#include <string>

namespace pxl::db {

// Another database file made readable, and only readable, on a connection under a schema name for as long as
// the object lives, so that one statement can read the one file and write the other. Opened read-only, the
// file is never written, not even to roll back a journal. Made and ended outside a transaction.
class AttachedDatabase {
public:
    AttachedDatabase(Connection& connection, const std::filesystem::path& file, std::string schema);
    ~AttachedDatabase();
    AttachedDatabase(const AttachedDatabase&) = delete;
    AttachedDatabase& operator=(const AttachedDatabase&) = delete;

    const std::string& schema() const { return m_schema; }

private:
    Connection& m_connection;
    std::string m_schema;
};

// The URI by which SQLite opens a file read-only, whatever characters its path holds.
std::string readOnlyUri(const std::filesystem::path& file);

} // namespace pxl::db
