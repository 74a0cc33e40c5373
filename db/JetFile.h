#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

struct S_MdbTableDef;

namespace pxl::db {

// A Jet file that cannot be read: not a Jet file, damaged, or a row or value that cannot be decoded. The
// message names the file (and the table and row where there is one).
class JetError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// True when the first page of the file carries the Jet (.mdb) or ACE (.accdb) signature, whatever the
// file is called.
bool isJetFile(const std::filesystem::path& file);

// One column of a Jet table as the reader sees it.
struct JetColumn {
    std::string name;
    int jetType = 0;
    // Of a Decimal column only.
    int scale = 0;
    int precision = 0;
};

class JetTable;

// A Jet file opened read-only through libmdb. One handle serves one thread at a time.
class JetFile {
  public:
    explicit JetFile(const std::filesystem::path& file);
    ~JetFile();
    JetFile(const JetFile&) = delete;
    JetFile& operator=(const JetFile&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The user tables, in the order of the file's catalog (system tables left out).
    const std::vector<std::string>& tableNames() const { return m_tableNames; }
    JetTable openTable(const std::string& name);

    // libmdb's handle of the file.
    struct Handle;
    Handle& handle() const { return *m_handle; }

  private:
    void checkCatalogWhole();

    std::filesystem::path m_path;
    Handle* m_handle = nullptr;
    std::vector<std::string> m_tableNames;
};

// One table of a JetFile, read row by row; lives no longer than its file.
class JetTable {
  public:
    JetTable(JetFile& file, S_MdbTableDef* table);
    ~JetTable();
    JetTable(JetTable&& other) noexcept;
    JetTable(const JetTable&) = delete;
    JetTable& operator=(const JetTable&) = delete;
    JetTable& operator=(JetTable&&) = delete;

    const std::string& name() const { return m_name; }
    const std::vector<JetColumn>& columns() const { return m_columns; }
    // The file's own count of the table's rows.
    std::int64_t rowCount() const;

    // Moves to the next row; false at the end.
    bool nextRow();
    // Where the current row's value of column `index` lies in the page buffer (length 0: null), and the
    // yes/no value of a Yes/No column (kept in the row's null mask).
    struct RawValue {
        const unsigned char* data = nullptr;
        std::size_t size = 0;
    };
    RawValue raw(std::size_t index) const;
    bool yesNo(std::size_t index) const;
    // The bytes of a Memo or OLE value: inline, on one other page, or on a chain of pages.
    std::vector<unsigned char> longValue(std::size_t index) const;
    // Text bytes as Jet keeps them (compressed Unicode, UCS-2 or the Jet 3 code page) as UTF-8.
    std::string decodeText(const unsigned char* data, std::size_t size) const;
    // A Decimal value and a GUID as libmdb writes them.
    std::string decimalText(std::size_t index) const;
    std::string guidText(std::size_t index) const;

  private:
    JetFile* m_file;
    S_MdbTableDef* m_table;
    std::string m_name;
    std::vector<JetColumn> m_columns;
};

} // namespace pxl::db
