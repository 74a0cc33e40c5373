#include "db/DutchTextOrder.h"

#include "db/DbError.h"
#include "db/JetSqlText.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <string>

namespace pxl::db {

DutchTextOrder::DutchTextOrder()
{
    UErrorCode status = U_ZERO_ERROR;
    m_collator = ucol_open("nl", &status);
    if (U_FAILURE(status))
        throw DbError(std::string("Dutch collation unavailable: ") + u_errorName(status));
    // Letter case is taken out before comparing (see compare); what is left of it counts, as accents do.
    ucol_setStrength(m_collator, UCOL_TERTIARY);
}

DutchTextOrder::~DutchTextOrder()
{
    ucol_close(m_collator);
}

int DutchTextOrder::compare(std::string_view a, std::string_view b) const
{
    // Case is ignored for the letters Jet knows the case of (those of the Windows-1252 set) and for no others:
    // "Ŝ" and "ŝ" stay two texts, as they are in the databases' own comparisons.
    const std::string lowerA = lowerCase(a);
    const std::string lowerB = lowerCase(b);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        ucol_strcollUTF8(m_collator, lowerA.data(), static_cast<int32_t>(lowerA.size()), lowerB.data(),
                         static_cast<int32_t>(lowerB.size()), &status);
    if (U_FAILURE(status)) // invalid UTF-8 is compared by its bytes, so that the order stays total
        return lowerA.compare(lowerB);
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

void registerDutchTextOrder(sqlite3* db, const char* name)
{
    auto* order = new DutchTextOrder();
    const auto compare = [](void* state, int aLength, const void* a, int bLength, const void* b) {
        return static_cast<const DutchTextOrder*>(state)->compare(
            std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(aLength)),
            std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(bLength)));
    };
    const auto destroy = [](void* state) { delete static_cast<DutchTextOrder*>(state); };
    // SQLite calls destroy also when the registration fails.
    if (sqlite3_create_collation_v2(db, name, SQLITE_UTF8, order, compare, destroy) != SQLITE_OK)
        throw DbError(std::string("registerDutchTextOrder: ") + name + ": " + sqlite3_errmsg(db));
}

} // namespace pxl::db
