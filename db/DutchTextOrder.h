#pragma once

#include <memory>
#include <string_view>

struct sqlite3;
struct UCollator;

namespace pxl::db {

// Dutch dictionary order as the payroll databases sort text: letter case ignored (for the letters of the
// Windows-1252 set, as everywhere the databases compare text), an accented letter right after its base letter
// (Elst, Émile, Evers). Texts that differ only in case are equal. One object serves one thread at a time.
class DutchTextOrder {
  public:
    DutchTextOrder();
    ~DutchTextOrder();
    DutchTextOrder(const DutchTextOrder&) = delete;
    DutchTextOrder& operator=(const DutchTextOrder&) = delete;

    // Negative, zero or positive as `a` sorts before, with or after `b`; both are UTF-8.
    int compare(std::string_view a, std::string_view b) const;

  private:
    UCollator* m_collator;
};

// Registers the collation `name` on the connection in Dutch dictionary order, with a collator of its own.
// Throws DbError when SQLite refuses it.
void registerDutchTextOrder(sqlite3* db, const char* name);

} // namespace pxl::db
