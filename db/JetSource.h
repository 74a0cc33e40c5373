#pragma once

#include "db/JetFile.h"
#include "db/JetValues.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pxl::db {

// One user table of a Jet database as an import sees it.
struct JetTableInfo {
    std::string name;
    std::vector<JetColumn> columns;
    // The file's own count of the table's rows.
    std::int64_t rowCount = 0;
};

// The rows of one table, in the file's order.
class JetRows {
  public:
    virtual ~JetRows() = default;
    // Moves to the next row; false at the end. Throws JetError when the row cannot be read; the message names
    // the column (or what went wrong), and the reader of the rows adds the file, table and row.
    virtual bool next() = 0;
    // The current row's values, one per column of the table: null for the columns not asked for.
    virtual const std::vector<JetValue>& values() const = 0;
};

// What an import reads: the user tables of a Jet database, in the order of the file's catalog. The run and
// `pxlconv import-mdb` read a Jet file through a child process (db/JetReaderProcess.h); tests and the benchmark
// give the run the tables of another database in its place, as no Jet file of the payroll schema can be written.
class JetSource {
  public:
    virtual ~JetSource() = default;
    // The file the tables come from, for messages.
    virtual const std::filesystem::path& file() const = 0;
    virtual const std::vector<JetTableInfo>& tables() const = 0;
    // The rows of tables()[index] with the values of the columns `wanted` marks (one flag per column). One table
    // at a time, in increasing order of index; the rows of an earlier table are no longer read once a later one
    // is asked for.
    virtual std::unique_ptr<JetRows> rows(std::size_t index, const std::vector<bool>& wanted) = 0;
};

// Reads a Jet file through libmdb in this very process. libmdb may loop forever or crash on a damaged file: the
// program reads Jet files through the child process of db/JetReaderProcess.h, which uses this inside the child.
std::unique_ptr<JetSource> readJetFileInThisProcess(const std::filesystem::path& file);

} // namespace pxl::db
