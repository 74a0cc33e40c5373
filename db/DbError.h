#pragma once

#include <stdexcept>
#include <string>

namespace pxl::db {

// Every failure of the data-access layer; the message carries SQLite's own text where there is one.
class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The system's message when a working file cannot be made in the 2024 folder.
inline constexpr const char* NoWriteRights = "U heeft geen schrijfrechten in deze directory.";

} // namespace pxl::db
