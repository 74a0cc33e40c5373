// Every SQL text the conversion runs, translated and prepared against the real schema of the databases,
// so that a misspelled table or column or an untranslatable construct fails here and not in a user's run.

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "schema/Schema.h"
#include "support/SystemStatements.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

using namespace pxl;

namespace {

// One database of each edition, created once for all statements.
class EditionDatabases {
public:
    EditionDatabases()
    {
        for (const auto edition : {schema::Edition::Pxl2023, schema::Edition::Pxl2024, schema::Edition::Constants}) {
            const auto file = m_dir / schema::fileNameOf(edition);
            schema::createDatabase(file, edition);
            auto connection = std::make_unique<db::Connection>();
            connection->open(file, db::LockMode::Shared);
            m_connections.emplace_back(std::string(schema::fileNameOf(edition)), std::move(connection));
        }
    }

    // Empty when the statement prepares on at least one edition; otherwise every edition's complaint.
    std::string prepareFailures(const std::string& jetSql)
    {
        std::string failures;
        for (auto& [name, connection] : m_connections) {
            try {
                db::Statement statement(connection->handle(), connection->translate(jetSql));
                return {};
            } catch (const db::DbError& error) {
                failures += name + ": " + error.what() + "\n";
            }
        }
        return failures;
    }

private:
    test::TempDir m_dir;
    std::vector<std::pair<std::string, std::unique_ptr<db::Connection>>> m_connections;
};

EditionDatabases& databases()
{
    static EditionDatabases instance;
    return instance;
}

class SystemStatementOnSchema : public ::testing::TestWithParam<std::string> {};

TEST_P(SystemStatementOnSchema, PreparesOnTheDatabaseItRunsOn)
{
    const std::string failures = databases().prepareFailures(GetParam());
    EXPECT_TRUE(failures.empty()) << GetParam() << "\n" << failures;
}

INSTANTIATE_TEST_SUITE_P(All, SystemStatementOnSchema, ::testing::ValuesIn(test::systemStatementTexts()));

} // namespace
