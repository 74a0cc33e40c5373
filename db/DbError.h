#pragma once

#include <stdexcept>
#include <string>

namespace pxl::db {

// Every failure of the data-access layer; the message carries SQLite's own text where there is one.
class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace pxl::db
