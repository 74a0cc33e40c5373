/*
 * Checks which SELECT statements lose their final ORDER BY before their rows are counted, and
 * which are left alone. An order may go only if it belongs to the outermost statement and does not
 * influence which rows there are; when the text is not plain enough to be sure, the function
 * returns no value. The cases are a table of statements with the expected result.
 */
#include "db/CountingSql.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using pxl::db::withoutFinalOrderBy;

namespace {

struct Case {
    const char* sql;
    std::optional<std::string> counted; // empty: counted as it stands
};

// Results are compared exactly: the cut starts at the word ORDER, so the space before it stays in
// the expected text.
const Case Cases[] = {
    {"SELECT a FROM t ORDER BY a", "SELECT a FROM t "},
    {"SELECT a FROM t order\n  by a desc, [b c]", "SELECT a FROM t "},
    {"SELECT a FROM t UNION SELECT b FROM u ORDER BY 1", "SELECT a FROM t UNION SELECT b FROM u "},
    {"SELECT [order by] FROM t ORDER BY 1", "SELECT [order by] FROM t "},
    {"SELECT a FROM t", std::nullopt},
    // The order decides which rows there are.
    {"SELECT a FROM t ORDER BY a LIMIT 5", std::nullopt},
    {"SELECT a FROM t ORDER BY a LIMIT 5 OFFSET 2", std::nullopt},
    // Not the statement's own order.
    {"SELECT a FROM (SELECT a FROM t ORDER BY a) x", std::nullopt},
    {"SELECT row_number() OVER (ORDER BY a) FROM t", std::nullopt},
    {"SELECT 'x ORDER BY a' FROM t", std::nullopt},
    {"SELECT \"order by\" FROM t", std::nullopt},
    {"SELECT recorder, order_by FROM t", std::nullopt},
    // Not plain enough to cut.
    {"SELECT a FROM t -- ORDER BY a", std::nullopt},
    {"SELECT a FROM t /* x */ ORDER BY a", std::nullopt},
    {"SELECT a FROM t WHERE b = 'open ORDER BY a", std::nullopt},
    {"SELECT a FROM t) ORDER BY a", std::nullopt},
};

TEST(CountingSqlTest, CutsOnlyTheStatementsOwnFinalOrder)
{
    for (const Case& c : Cases)
        EXPECT_EQ(withoutFinalOrderBy(c.sql), c.counted) << c.sql;
}

} // namespace
