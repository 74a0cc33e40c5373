#include "report/ReconciliationJson.h"
#include "support/DatabaseFileChecks.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

struct LeftBesideCase {
    const char* name;
    // Puts something under the report's temporary name that points at `other`.
    void (*leave)(const fs::path& temporary, const fs::path& other);
};

const LeftBesideCase LeftBesideCases[] = {
    {"SymbolicLink", [](const fs::path& temporary, const fs::path& other) { fs::create_symlink(other, temporary); }},
    {"HardLink", [](const fs::path& temporary, const fs::path& other) { fs::create_hard_link(other, temporary); }},
};

class ReportFileTest : public ::testing::TestWithParam<LeftBesideCase> {};

// The report goes through a temporary file beside it; what already has that name is replaced, never written
// through, so a link there cannot turn the report into an overwrite of another file.
TEST_P(ReportFileTest, ALinkUnderTheTemporaryNameIsNotWrittenThrough)
{
    const TempDir folder;
    const fs::path other = folder / "PXLX2024.mdb";
    std::ofstream(other, std::ios::binary) << "de database";
    const fs::path report = folder / "rapport.json";
    GetParam().leave(report.string() + ".nieuw", other);

    run::Reconciliation reconciliation;
    reconciliation.outcome = "succeeded";
    run::writeReconciliationJson(reconciliation, report);

    EXPECT_EQ(fileBytes(other), "de database");
    EXPECT_EQ(fileBytes(report), run::reconciliationJson(reconciliation));
    EXPECT_FALSE(fs::exists(fs::symlink_status(report.string() + ".nieuw")));
}

INSTANTIATE_TEST_SUITE_P(Links, ReportFileTest, ::testing::ValuesIn(LeftBesideCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pxl::test
