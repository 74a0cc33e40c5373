/*
 * Reads Jet and ACE databases through libmdb and throws a JetError where a page, row or value does
 * not add up. Opening a JetFile checks the signature, opens the handle, counts the catalog's rows
 * and lists the user tables; openTable() then hands out a JetTable. A JetTable steps with
 * nextRow(), and raw(), yesNo(), longValue(), decimalText() and guidText() look at the row it
 * stopped on. The tables of one file share its handle and page buffer, so a value has to be taken
 * out before anything else is read through that handle.
 */
#include "db/JetFile.h"

#include <mdbtools.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <utility>

namespace pxl::db {

namespace {

std::string quoted(const std::filesystem::path& file)
{
    return "\"" + file.string() + "\"";
}

[[noreturn]] void damaged(const std::filesystem::path& file, const std::string& what)
{
    throw JetError("Het Jet-bestand " + quoted(file) + " is beschadigd: " + what + ".");
}

// A value of the current row; the reader of the rows adds the file, table and row.
[[noreturn]] void valueDamaged(const std::string& what)
{
    throw JetError(what);
}

// Built byte by byte, so neither alignment nor the host's byte order matters: 05 00 00 80 gives
// 0x80000005. Each byte is widened before its shift, which keeps the top byte out of the sign bit
// of an int.
std::uint32_t littleEndian32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

MdbColumn* columnAt(S_MdbTableDef* table, std::size_t index)
{
    return static_cast<MdbColumn*>(g_ptr_array_index(table->columns, index));
}

} // namespace

// Defined here and only declared in the header, so that users of JetFile need not include
// mdbtools.h.
struct JetFile::Handle {
    MdbHandle* mdb;
};

bool isJetFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::array<char, 20> head{};
    // A file shorter than 20 bytes, or one that cannot be opened, fails this read and counts as no
    // Jet file.
    if (!in.read(head.data(), head.size()))
        return false;
    static constexpr char Magic[4] = {0x00, 0x01, 0x00, 0x00};
    // Bytes 4 to 18 hold the name, 15 characters for either spelling; the byte after it is read
    // but not compared.
    const std::string_view signature(head.data() + 4, 15);
    return std::memcmp(head.data(), Magic, sizeof Magic) == 0 &&
           (signature == "Standard Jet DB" || signature == "Standard ACE DB");
}

JetFile::JetFile(const std::filesystem::path& file) : m_path(file)
{
    if (!isJetFile(file)) {
        // isJetFile() answers false for an unreadable file too; opening it once more tells the two
        // cases apart for the message.
        std::ifstream probe(file, std::ios::binary);
        if (!probe)
            throw JetError("Het bestand " + quoted(file) + " kan niet gelezen worden.");
        throw JetError("Het bestand " + quoted(file) + " is geen Jet-database.");
    }
    MdbHandle* mdb = mdb_open(file.c_str(), MDB_NOFLAGS);
    if (!mdb)
        damaged(file, "de kop kan niet gelezen worden");
    GPtrArray* catalog = mdb_read_catalog(mdb, MDB_TABLE);
    if (!catalog) {
        mdb_close(mdb);
        damaged(file, "de catalogus kan niet gelezen worden");
    }
    // Set before the check, because checkCatalogWhole() and the JetTable it makes reach libmdb
    // through m_handle.
    m_handle = new Handle{mdb};
    try {
        checkCatalogWhole();
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the handle is released
        // here. The JetTable of the check is already gone by then, as it was destroyed while the
        // exception left checkCatalogWhole().
        mdb_close(mdb);
        delete m_handle;
        throw;
    }
    for (guint i = 0; i < catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            m_tableNames.emplace_back(entry->object_name);
    }
}

// libmdb passes over a catalog row it cannot take apart, and with it a table: the catalog's own count of its
// rows tells.
void JetFile::checkCatalogWhole()
{
    MdbCatalogEntry* entry = mdb_get_catalogentry_by_name(m_handle->mdb, "MSysObjects");
    S_MdbTableDef* catalog = entry ? mdb_read_table(entry) : nullptr;
    if (!catalog)
        damaged(m_path, "de catalogus kan niet gelezen worden");
    // A column list shorter than the declared number would make columnAt() read past its end, so
    // it is refused before a JetTable is made.
    if (!mdb_read_columns(catalog) || catalog->columns->len != catalog->num_cols) {
        mdb_free_tabledef(catalog);
        damaged(m_path, "de kolommen van de catalogus kunnen niet gelezen worden");
    }
    mdb_rewind_table(catalog);
    // From here on the JetTable owns the definition and frees it, also when damaged() throws
    // below.
    JetTable table(*this, catalog);
    std::int64_t rows = 0;
    while (table.nextRow())
        ++rows;
    if (rows != table.rowCount())
        damaged(m_path, "de catalogus telt " + std::to_string(table.rowCount()) + " rijen, maar er konden er " +
                            std::to_string(rows) + " gelezen worden");
}

JetFile::~JetFile()
{
    mdb_close(m_handle->mdb);
    delete m_handle;
}

// The caller gets a table placed before its first row: nextRow() has to be called once before a
// value is asked for. Until the JetTable takes over the definition, each failure after
// mdb_read_table() has to free it here.
JetTable JetFile::openTable(const std::string& name)
{
    MdbCatalogEntry* entry = mdb_get_catalogentry_by_name(m_handle->mdb, name.c_str());
    if (!entry || entry->object_type != MDB_TABLE)
        throw JetError("Het Jet-bestand " + quoted(m_path) + " heeft geen tabel \"" + name + "\".");
    S_MdbTableDef* table = mdb_read_table(entry);
    if (!table)
        damaged(m_path, "de beschrijving van tabel \"" + name + "\" kan niet gelezen worden");
    if (!mdb_read_columns(table) || table->columns->len != table->num_cols) {
        mdb_free_tabledef(table);
        damaged(m_path, "de kolommen van tabel \"" + name + "\" kunnen niet gelezen worden");
    }
    mdb_rewind_table(table);
    return JetTable(*this, table);
}

// Takes ownership of the definition. The loop trusts num_cols, so the caller must have read the
// columns and compared their number first.
JetTable::JetTable(JetFile& file, S_MdbTableDef* table) : m_file(&file), m_table(table), m_name(table->name)
{
    for (std::size_t i = 0; i < table->num_cols; ++i) {
        const MdbColumn* column = columnAt(table, i);
        m_columns.push_back({column->name, column->col_type, column->col_scale, column->col_prec});
    }
}

JetTable::~JetTable()
{
    if (m_table)
        mdb_free_tabledef(m_table);
}

// The source is left without a definition, so that only one of the two frees it; afterwards it can
// only be destroyed.
JetTable::JetTable(JetTable&& other) noexcept
    : m_file(other.m_file), m_table(std::exchange(other.m_table, nullptr)), m_name(std::move(other.m_name)),
      m_columns(std::move(other.m_columns))
{
}

std::int64_t JetTable::rowCount() const
{
    return m_table->num_rows;
}

bool JetTable::nextRow()
{
    return mdb_fetch_row(m_table) != 0;
}

// Gives a pointer into the handle's page buffer, not a copy: it holds until the next row is
// fetched or another table of the file is read. Not meant for Yes/No columns, where cur_value_len
// is no length; those go through yesNo().
JetTable::RawValue JetTable::raw(std::size_t index) const
{
    const MdbColumn* column = columnAt(m_table, index);
    const MdbHandle* mdb = m_file->handle().mdb;
    if (column->cur_value_len <= 0)
        return {};
    const auto start = static_cast<long long>(column->cur_value_start);
    const auto size = static_cast<long long>(column->cur_value_len);
    // Start and length come from the file. Both are widened first, so their sum cannot overflow:
    // with pages of 4096 bytes, start 4090 and length 10 end at 4100 and are refused.
    if (start < 0 || start + size > static_cast<long long>(mdb->fmt->pg_size))
        valueDamaged("een waarde van kolom \"" + std::string(column->name) + "\" ligt buiten zijn pagina");
    return {mdb->pg_buf + start, static_cast<std::size_t>(size)};
}

bool JetTable::yesNo(std::size_t index) const
{
    // libmdb keeps the bit of the row's null mask in cur_value_len: 0 when set, which means yes.
    return columnAt(m_table, index)->cur_value_len == 0;
}

// Reads the header in the row, then takes the bytes from behind it, from one row elsewhere or from
// a chain of rows. A null and a value of length 0 both come back empty, so a caller that must tell
// them apart has to look at raw().
std::vector<unsigned char> JetTable::longValue(std::size_t index) const
{
    const RawValue header = raw(index);
    if (!header.data)
        return {};
    const std::string where = "kolom \"" + m_columns[index].name + "\"";
    if (header.size < MDB_MEMO_OVERHEAD)
        valueDamaged("de lange waarde van " + where + " is te kort");
    const std::uint32_t lengthAndFlags = littleEndian32(header.data);
    // The low 30 bits are the length, the top two tell where the bytes are. 0x80000005 means five
    // bytes right behind the header, 0x40000005 five bytes in one other row, and 0x00000005 five
    // bytes along a chain.
    const std::size_t length = lengthAndFlags & 0x3fffffff;
    if (lengthAndFlags & 0x80000000) {
        if (MDB_MEMO_OVERHEAD + length > header.size)
            valueDamaged("de lange waarde van " + where + " is langer dan zijn rij");
        return {header.data + MDB_MEMO_OVERHEAD, header.data + MDB_MEMO_OVERHEAD + length};
    }
    MdbHandle* mdb = m_file->handle().mdb;
    std::uint32_t pageRow = littleEndian32(header.data + 4);
    const bool onePage = (lengthAndFlags & 0x40000000) != 0;
    std::vector<unsigned char> bytes;
    // The length comes from the file: reserve no more than a page's worth ahead of what was read.
    bytes.reserve(std::min<std::size_t>(length, 1 << 16));
    // Every page of a chain adds at least one byte, so a chain longer than that is a loop.
    for (std::size_t pages = 0; bytes.size() < length; ++pages) {
        void* page = nullptr;
        int start = 0;
        std::size_t size = 0;
        // A zero pointer before the length is reached means that the chain ended early. The place
        // libmdb reports is checked against the page size before it is read.
        if (pageRow == 0 || pages > length || mdb_find_pg_row(mdb, static_cast<int>(pageRow), &page, &start, &size) != 0 ||
            start < 0 || static_cast<long long>(start) + static_cast<long long>(size) > mdb->fmt->pg_size)
            valueDamaged("de lange waarde van " + where + " kan niet gevonden worden");
        const auto* row = static_cast<const unsigned char*>(page) + start;
        if (onePage) {
            if (size < length)
                valueDamaged("de lange waarde van " + where + " is korter dan opgegeven");
            bytes.assign(row, row + length);
            break;
        }
        // The first four bytes of a chained row point to the next one. A row with nothing behind
        // them would add no bytes, and the loop counts on progress.
        if (size <= 4)
            valueDamaged("de lange waarde van " + where + " heeft een lege pagina");
        pageRow = littleEndian32(row);
        // The last row is cut at the stated length. With length 10 and rows of 10 bytes, the first
        // adds 6; then min(10, 10 - 6 + 4) = 8 ends the copy after 4 more.
        bytes.insert(bytes.end(), row + 4, row + std::min(size, length - bytes.size() + 4));
    }
    return bytes;
}

std::string JetTable::decodeText(const unsigned char* data, std::size_t size) const
{
    if (size == 0)
        return {};
    // UTF-8 takes at most three bytes for a character that Jet keeps in one or two.
    std::string text(size * 3 + 4, '\0');
    mdb_unicode2ascii(m_file->handle().mdb, reinterpret_cast<const char*>(data), size, text.data(), text.size() - 1);
    // The buffer is zero-filled and libmdb is told one byte less than its size, so a terminator is
    // present; the text ends at the first zero byte.
    text.resize(std::strlen(text.c_str()));
    return text;
}

// A null has size 0 and fails the length check, so the caller must test for null first.
std::string JetTable::decimalText(std::size_t index) const
{
    MdbHandle* mdb = m_file->handle().mdb;
    const RawValue value = raw(index);
    if (value.size != 17)
        valueDamaged("de decimale waarde van kolom \"" + m_columns[index].name + "\" heeft de verkeerde lengte");
    // libmdb wants an offset into its page buffer here, so the pointer from raw() is turned back
    // into one.
    gchar* text = mdb_numeric_to_string(mdb, static_cast<int>(value.data - mdb->pg_buf), m_columns[index].scale,
                                        m_columns[index].precision);
    std::string decimal = text ? text : "";
    g_free(text);
    return decimal;
}

// As with decimalText(), a null is refused as a wrong length. The string libmdb allocates is
// copied and then freed with g_free().
std::string JetTable::guidText(std::size_t index) const
{
    const RawValue value = raw(index);
    if (value.size != 16)
        valueDamaged("de GUID van kolom \"" + m_columns[index].name + "\" heeft de verkeerde lengte");
    gchar* text = mdb_uuid_to_string(value.data, 0);
    std::string guid = text ? text : "";
    g_free(text);
    return guid;
}

} // namespace pxl::db
