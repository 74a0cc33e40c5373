/*
 * Damages one SQLite file in place, in a way fixed by the mutation and the seed, and returns a
 * line telling what was done. One generator, seeded in mutate, is passed by reference to the
 * helper for the mutation, so the order of the draws is part of what a seed means: an added,
 * dropped or moved draw gives recorded seeds other damage. The byte-level helpers work on the raw
 * file, mostly by reading it whole into a string, changing that and writing it back. The hostile
 * text goes in through SQLite itself, so that the file stays well formed and only its values are
 * odd.
 */
#include "Mutations.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace pxl::test {

namespace fs = std::filesystem;

namespace {

using Random = std::mt19937_64;

// Draws a number from 0 up to but not including the bound. A bound of 0 gives 0 without a draw;
// otherwise bound - 1 would wrap around to the largest size_t. The standard leaves the algorithm
// of uniform_int_distribution open, so a seed repeats its damage only with the same standard
// library.
std::size_t below(Random& random, std::size_t bound)
{
    return bound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
}

// A file that cannot be opened gives an empty string, just like an empty file.
std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the bytes are flushed and the file is closed before the function
// returns.
void writeFile(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Takes the page size from the two big-endian bytes at offset 16 of the SQLite header: 0x10 0x00
// gives 4096, and 0x00 0x01 is the format's way to write 65536. Without a full header, or with a
// value under 512, it falls back to 4096, so the callers never divide by zero.
std::size_t pageSize(const std::string& bytes)
{
    if (bytes.size() < 100)
        return 4096;
    const std::size_t size = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    return size == 1 ? 65536 : size < 512 ? 4096 : size;
}

std::string flipBytes(const fs::path& database, Random& random)
{
    std::string bytes = readFile(database);
    if (bytes.empty())
        return "nothing to flip";
    const std::size_t page = pageSize(bytes);
    // At least 1, so that a file shorter than one page still has a page to choose.
    const std::size_t pages = std::max<std::size_t>(1, bytes.size() / page);
    const std::size_t flips = 1 + below(random, 8);
    std::string done = "flipped";
    for (std::size_t i = 0; i < flips; ++i) {
        std::size_t offset;
        // Each kind of place has an equal chance, which sends far more flips to the headers than
        // offsets drawn evenly over the file would.
        switch (below(random, 3)) {
        case 0: // the file header
            offset = below(random, std::min<std::size_t>(100, bytes.size()));
            break;
        case 1: // a b-tree page header (page 1's follows the file header)
        {
            const std::size_t chosen = below(random, pages);
            // Twelve bytes is the longest b-tree page header, that of an interior page. With pages
            // of 4096 bytes, chosen 2 gives an offset from 8192 to 8203, and chosen 0 one from 100
            // to 111.
            offset = chosen * page + (chosen == 0 ? 100 : 0) + below(random, 12);
            break;
        }
        default:
            offset = below(random, bytes.size());
        }
        // Needed for very short files: in one of 50 bytes a page header offset of 100 or more
        // becomes 49.
        offset = std::min(offset, bytes.size() - 1);
        // The mask is 1 to 255, never 0, so each flip changes its byte. Two flips at one offset
        // combine, and equal masks cancel out.
        bytes[offset] = static_cast<char>(bytes[offset] ^ static_cast<char>(1 + below(random, 255)));
        done += ' ';
        done += std::to_string(offset);
    }
    writeFile(database, bytes);
    return done;
}

std::string truncate(const fs::path& database, Random& random)
{
    const std::string bytes = readFile(database);
    const std::size_t page = pageSize(bytes);
    std::size_t length;
    switch (below(random, 5)) {
    case 0:
        length = 0;
        break;
    case 1:
        length = 1;
        break;
    case 2:
        length = below(random, 100);
        break;
    case 3:
        // Keeps whole pages and drops at least the last one: a file of ten pages of 4096 bytes is
        // cut to 0 through 36864 bytes.
        length = page * below(random, std::max<std::size_t>(1, bytes.size() / page));
        break;
    default:
        length = below(random, bytes.size());
    }
    // This overload throws when the file cannot be resized, so a failure does not pass for a
    // mutation.
    fs::resize_file(database, length);
    return "cut to " + std::to_string(length) + " bytes";
}

// Swaps two different whole pages; a partial page at the end is not counted. If page 1 is drawn,
// the file header moves away with it.
std::string swapPages(const fs::path& database, Random& random)
{
    std::string bytes = readFile(database);
    const std::size_t page = pageSize(bytes);
    const std::size_t pages = bytes.size() / page;
    if (pages < 2)
        return "too few pages to swap";
    const std::size_t a = below(random, pages);
    // Draws from one page fewer and steps over a, which gives every other page the same chance
    // without a second try. With 5 pages and a = 2, the draws 0, 1, 2, 3 become 0, 1, 3, 4.
    std::size_t b = below(random, pages - 1);
    if (b >= a)
        ++b;
    std::swap_ranges(bytes.begin() + static_cast<std::ptrdiff_t>(a * page),
                     bytes.begin() + static_cast<std::ptrdiff_t>((a + 1) * page),
                     bytes.begin() + static_cast<std::ptrdiff_t>(b * page));
    writeFile(database, bytes);
    return "swapped pages " + std::to_string(a + 1) + " and " + std::to_string(b + 1);
}

// SQLite's b-tree page types of an index: interior and leaf pages.
constexpr unsigned char IndexInteriorPage = 0x02;
constexpr unsigned char IndexLeafPage = 0x0a;

// Where a page's b-tree header starts: page 1's follows the 100 bytes of the file header.
std::size_t pageHeader(std::size_t page, std::size_t pageSize)
{
    return page * pageSize + (page == 0 ? 100 : 0);
}

// The (zero-based) pages holding index b-tree nodes. Overflow and freelist pages start with a page number,
// which in a file of this size never begins with either type byte.
std::vector<std::size_t> indexPages(const std::string& bytes, std::size_t pageSize)
{
    // SQLite stores WITHOUT ROWID tables in these page types too, so damage limited to indexes
    // presumes a database of ordinary rowid tables. Page 0 holds the root of the schema table, so
    // an intact file never has it in this list and its file header is not touched.
    std::vector<std::size_t> pages;
    for (std::size_t page = 0; page < bytes.size() / pageSize; ++page) {
        const auto type = static_cast<unsigned char>(bytes[pageHeader(page, pageSize)]);
        if (type == IndexInteriorPage || type == IndexLeafPage)
            pages.push_back(page);
    }
    return pages;
}

// Picks one index page and damages it in memory. The early returns come before the write, so they
// leave the file as it was.
std::string damageIndexPage(const fs::path& database, Mutation mutation, Random& random)
{
    std::string bytes = readFile(database);
    const std::size_t page = pageSize(bytes);
    const std::vector<std::size_t> pages = indexPages(bytes, page);
    if (pages.empty())
        return "no index pages";
    const std::size_t chosen = pages[below(random, pages.size())];
    const auto start = bytes.begin() + static_cast<std::ptrdiff_t>(chosen * page);
    std::string done;
    switch (mutation) {
    case Mutation::IndexPageSwap: {
        if (pages.size() < 2)
            return "too few index pages to swap";
        std::size_t other = pages[below(random, pages.size())];
        // A second draw of the same page moves on to the next in the list, wrapping at the end:
        // with pages 3, 7 and 9 and chosen 9, position (2 + 1) % 3 = 0 gives page 3.
        if (other == chosen)
            other = pages[(std::find(pages.begin(), pages.end(), chosen) - pages.begin() + 1) % pages.size()];
        std::swap_ranges(start, start + static_cast<std::ptrdiff_t>(page),
                         bytes.begin() + static_cast<std::ptrdiff_t>(other * page));
        done = "swapped index pages " + std::to_string(chosen + 1) + " and " + std::to_string(other + 1);
        break;
    }
    case Mutation::IndexPageZeroed:
        // The type byte becomes 0 as well, which is no b-tree page type.
        std::fill(start, start + static_cast<std::ptrdiff_t>(page), '\0');
        done = "zeroed index page " + std::to_string(chosen + 1);
        break;
    default: {
        // A bit in the cell content area, where the keys are, which starts where the header says.
        const std::size_t header = pageHeader(chosen, page);
        std::size_t cells =
            (static_cast<unsigned char>(bytes[header + 5]) << 8) | static_cast<unsigned char>(bytes[header + 6]);
        // A stored 0 stands for 65536, and a damaged header may point past the page; both fall
        // back to the second half. This also keeps page - cells above 0, so the offset stays
        // inside the page. A start of 3600 in a 4096-byte page gives 3600 to 4095.
        if (cells == 0 || cells >= page)
            cells = page / 2;
        const std::size_t offset = chosen * page + cells + below(random, page - cells);
        const auto bit = static_cast<char>(1 << below(random, 8));
        bytes[offset] = static_cast<char>(bytes[offset] ^ bit);
        done = "flipped a bit at " + std::to_string(offset) + " in index page " + std::to_string(chosen + 1);
    }
    }
    writeFile(database, bytes);
    return done;
}

// Text a careless program, a hostile user or a damaged file might leave in a payroll database.
std::string hostileValue(Random& random)
{
    // The two values with a NUL byte need their explicit lengths, since a string built from a
    // plain literal stops at the NUL. The seed picks by position, so inserting or moving an entry
    // changes existing cases.
    static const std::vector<std::string> values = {
        "'",
        "''",
        "\"",
        "O'Brien \"de\" [Vries]",
        "'; DROP TABLE Werkgever; --",
        "\" OR 1=1 --",
        "%",
        "_",
        "[Werkgever]",
        std::string("voor\0na", 7),
        std::string(1, '\0'),
        "\xff\xfe\xfd",
        "\xc3\x28",
        "\xed\xa0\x80",
        "",
        " ",
        "2.5",
        "-1",
        "9223372036854775808",
        "1e308",
        "NaN",
        "31-03-2023",
        "2023-02-30",
        "9999-99-99 99:99:99",
        "veel",
    };
    // One value in eight is 1048576 copies of a single letter.
    if (below(random, 8) == 0)
        return std::string(1 << 20, static_cast<char>('a' + below(random, 26)));
    return values[below(random, values.size())];
}

// The value as it can be printed: bytes outside printable ASCII as \xNN, long values by their length.
std::string printable(const std::string& value)
{
    if (value.size() > 40)
        return std::to_string(value.size()) + " bytes";
    static const char* const hex = "0123456789abcdef";
    std::string shown = "\"";
    for (const char c : value) {
        // Unsigned, because a negative char would give a negative index into the hex digits. The
        // byte 0xc3 splits into 12 and 3 and is shown as \xc3.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f)
            shown += c;
        else
            shown += std::string("\\x") + hex[byte >> 4] + hex[byte & 15];
    }
    return shown + "\"";
}

// Owns one connection, hence no copies: two owners would close it twice. Both methods finalize
// their statement before returning, as sqlite3_close refuses to close while one is open.
class Database {
  public:
    explicit Database(const fs::path& file)
    {
        // Without the create flag a missing file is an error instead of a new empty database. A
        // failed open can still leave a handle, and the destructor does not run when the
        // constructor throws, so it is closed here.
        if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            throw std::runtime_error("cannot open " + file.string());
        }
    }
    ~Database() { sqlite3_close(m_db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Returns the first column of each row as text, with NULL as an empty string. An error ends
    // the list early instead of throwing, so a failed query gives an empty list and the callers'
    // at(0) throws.
    std::vector<std::string> column(const std::string& sql)
    {
        std::vector<std::string> values;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* text = sqlite3_column_text(statement, 0);
                values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
        sqlite3_finalize(statement);
        return values;
    }

    // Sets one column of one row (by position) to the value, as text with its exact bytes; false when
    // a constraint refused it.
    bool set(const std::string& table, const std::string& column, std::size_t row, const std::string& value)
    {
        // Names cannot be bound as parameters, so they are quoted into the statement; the value is
        // bound. Row counts from 0 in rowid order.
        const std::string sql = "UPDATE \"" + table + "\" SET \"" + column +
                                "\" = ?1 WHERE rowid = (SELECT rowid FROM \"" + table +
                                "\" ORDER BY rowid LIMIT 1 OFFSET " + std::to_string(row) + ")";
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return false;
        // The explicit length carries NUL bytes along.
        sqlite3_bind_text(statement, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        const bool done = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_finalize(statement);
        return done;
    }

  private:
    sqlite3* m_db = nullptr;
};

std::string insertHostileText(const fs::path& database, Random& random)
{
    Database db(database);
    const std::vector<std::string> tables =
        db.column("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    // The tables the run reads first, more often than the rest.
    std::vector<std::string> candidates;
    for (const std::string& table : tables) {
        const std::size_t rows = std::stoul(db.column("SELECT count(*) FROM \"" + table + "\"").at(0));
        if (rows == 0)
            continue;
        const bool read =
            table == "Werkgever" || table == "Werknemersgegevens" || table == "Versie" || table == "DbParams";
        // Repeating a name is the weighting: one of these tables beside eight others takes 8 of
        // the 16 entries, so half of the draws.
        for (int weight = read ? 8 : 1; weight > 0; --weight)
            candidates.push_back(table);
    }
    if (candidates.empty())
        return "no rows to change";
    std::string done;
    const std::size_t changes = 1 + below(random, 4);
    for (std::size_t i = 0; i < changes; ++i) {
        const std::string table = candidates[below(random, candidates.size())];
        const std::vector<std::string> columns = db.column("SELECT name FROM pragma_table_info('" + table + "')");
        const std::size_t rows = std::stoul(db.column("SELECT count(*) FROM \"" + table + "\"").at(0));
        const std::string column = columns.at(below(random, columns.size()));
        const std::size_t row = below(random, rows);
        const std::string value = hostileValue(random);
        // A refused change is neither retried nor reported. Each update commits by itself, so
        // earlier changes stay.
        if (db.set(table, column, row, value))
            done += (done.empty() ? "" : "; ") + table + "." + column + " row " + std::to_string(row + 1) + " = " +
                    printable(value);
    }
    return done.empty() ? "every change refused" : done;
}

} // namespace

std::string mutationName(Mutation mutation)
{
    // No default label, so that a compiler can warn when a new enumerator has no name here.
    switch (mutation) {
    case Mutation::ByteFlips:
        return "ByteFlips";
    case Mutation::Truncation:
        return "Truncation";
    case Mutation::PageSwap:
        return "PageSwap";
    case Mutation::HostileText:
        return "HostileText";
    case Mutation::IndexPageSwap:
        return "IndexPageSwap";
    case Mutation::IndexPageZeroed:
        return "IndexPageZeroed";
    case Mutation::IndexPageBitFlip:
        return "IndexPageBitFlip";
    }
    return "?";
}

std::string mutate(const fs::path& database, Mutation mutation, std::uint64_t seed)
{
    Random random(seed);
    switch (mutation) {
    case Mutation::ByteFlips:
        return flipBytes(database, random);
    case Mutation::Truncation:
        return truncate(database, random);
    case Mutation::PageSwap:
        return swapPages(database, random);
    case Mutation::HostileText:
        return insertHostileText(database, random);
    case Mutation::IndexPageSwap:
    case Mutation::IndexPageZeroed:
    case Mutation::IndexPageBitFlip:
        return damageIndexPage(database, mutation, random);
    }
    // Reached only with a value outside the enumeration; the file is then untouched.
    return {};
}

} // namespace pxl::test
