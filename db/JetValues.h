#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pxl::db {

class JetTable;

// One value of a Jet row in its storage form: null, whole number (also yes/no as -1/0), floating point,
// text (also dates, currency's exact decimal text aside) or bytes.
using JetValue = std::variant<std::monostate, std::int64_t, double, std::string, std::vector<unsigned char>>;

// The declared SQLite type of a column of this Jet type, as the payroll databases declare theirs; nothing
// for a type the reader cannot decode.
std::optional<std::string_view> storageTypeOf(int jetType);

// Jet's date: days since 30-12-1899, the fraction the time of day (also before 1899: -1.25 is 29-12-1899
// 06:00). As stored: 'YYYY-MM-DD', with ' HH:MM:SS' only when a time is set. Nothing for a value no
// calendar holds (not a number, beyond the years 100 to 9999).
std::optional<std::string> jetDateText(double serial);

// Jet's currency: a whole number of ten-thousandths, written exactly with four decimals ("-12.3400").
std::string currencyText(std::int64_t tenThousandths);

// The current row's value of a column, in its storage form. Currency becomes the double nearest to its
// exact decimal value, Single the double nearest to its shortest decimal form (0.1f as 0.1). Throws
// JetError naming the column when the value cannot be decoded.
JetValue readJetValue(const JetTable& table, std::size_t column);

} // namespace pxl::db
