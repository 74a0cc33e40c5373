/*
 * Checks how the converted database takes the place of the 2024 one: which mode, owner and link
 * survive, which backups are made and kept, and up to which moment a cancel still counts. The
 * state before and after a run is read from the disk. What happens in between is reached through
 * callbacks the run calls itself: a selection answer, the processing of events and a hook on file
 * operations. These must be installed before start(), which returns only when the run has ended.
 */
#include "EngineRun.h"

#include "run/FileOperations.h"
#include "run/ReplaceDatabase.h"
#include "support/DatabaseFileChecks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;
using run::RunOutcome;
using Lines = std::vector<std::string>;

// Uses lstat, so a link would be described itself and not its target. EXPECT is used because
// ASSERT cannot leave a function that returns a value; after a failure the caller gets a zeroed
// struct. The word struct is needed in the return type, as the function stat hides the type of the
// same name.
struct stat statOf(const fs::path& file)
{
    struct stat info {};
    EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
    return info;
}

class ReplacementTest : public EngineRun {
protected:
    // One employer is enough here: these tests look at the files, and the name only shows that the
    // converted data arrived.
    void SetUp() override { folders.werkgever2023(1, "Aannemer Aarts"); }

    Lines employers(const fs::path& database) const
    {
        return queryColumn(database, "SELECT Naam FROM Werkgever ORDER BY 1");
    }
};

// The new database is protected as the old one was; the run's own files are its owner's only.
class PermissionsTest : public ReplacementTest, public ::testing::WithParamInterface<mode_t> {};

TEST_P(PermissionsTest, TheNewDatabaseKeepsTheModeAndTheWorkingCopyIsTheOwnersOnly)
{
    const mode_t mode = GetParam();
    fs::permissions(folders.newDatabase(), fs::perms(mode));
    mode_t workingCopyMode = 0;
    // The working copy is gone when the run ends, so its mode is read from inside the run, while
    // it waits for a selection. Returning carryOver unchanged accepts the offer as it was made.
    ui.selectionAnswers.push_back([&](const run::SelectionOffer& offer) {
        workingCopyMode = modeOf(folders.newFolder() / "rivmot2.mdb");
        return std::optional{offer.carryOver};
    });

    ASSERT_EQ(start(), RunOutcome::Succeeded) << fatalMessage();

    // The mask 077 keeps the bits of group and others: a working copy with mode 0640 would leave
    // 040 and fail.
    EXPECT_EQ(workingCopyMode & 077, 0u) << std::oct << workingCopyMode;
    EXPECT_EQ(modeOf(folders.newDatabase()), mode) << std::oct << modeOf(folders.newDatabase());
    ASSERT_EQ(backups().size(), 1u);
    EXPECT_EQ(modeOf(backups()[0]), mode);
}

// Each octal digit is taken out separately, because to_string writes decimal: 0640 gives 6, 4 and
// 0, so "Mode0640", where the plain value would read 416.
INSTANTIATE_TEST_SUITE_P(Modes, PermissionsTest, ::testing::Values(0600, 0640, 0644, 0660), [](const auto& info) {
    return "Mode0" + std::to_string(info.param >> 6) + std::to_string((info.param >> 3) & 7) +
           std::to_string(info.param & 7);
});

TEST_F(ReplacementTest, TheNewDatabaseKeepsTheOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    // The ids are bare numbers and need no matching account on the machine.
    ASSERT_EQ(::chown(folders.newDatabase().c_str(), 4321, 4322), 0);
    fs::permissions(folders.newDatabase(), fs::perms(0600));

    ASSERT_EQ(start(), RunOutcome::Succeeded) << fatalMessage();

    const struct stat info = statOf(folders.newDatabase());
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
    // st_mode also holds the file type; 07777 leaves the permission and special bits, so a set-uid
    // bit would show up too.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

struct LinkCase {
    const char* name;
    // Where the database really lives, relative to the 2024 folder, and what the link says.
    const char* target;
    // Null makes the link hold the full path of the target. A relative text is resolved from the
    // folder the link is in.
    const char* linkText;
};

const LinkCase LinkCases[] = {
    {"BesideInTheFolder", "PXLX2024-data.mdb", "PXLX2024-data.mdb"},
    {"InAnotherFolder", "../elders/PXLX2024.mdb", nullptr},
};

class SymlinkTest : public ReplacementTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SymlinkTest, TheLinkStaysALinkAndItsTargetIsReplaced)
{
    // The target does not exist yet, which canonical would reject; weakly_canonical still works
    // out the ".." of the second row.
    const fs::path target = fs::weakly_canonical(folders.newFolder() / GetParam().target);
    fs::create_directories(target.parent_path());
    // The database has to move away first, as the link takes over its name.
    fs::rename(folders.newDatabase(), target);
    const fs::path linkText = GetParam().linkText ? fs::path(GetParam().linkText) : target;
    fs::create_symlink(linkText, folders.newDatabase());
    const std::string before = fileBytes(target);

    ASSERT_EQ(start(), RunOutcome::Succeeded) << fatalMessage();

    ASSERT_TRUE(fs::is_symlink(folders.newDatabase()));
    EXPECT_EQ(fs::read_symlink(folders.newDatabase()), linkText);
    EXPECT_EQ(employers(target), Lines{"Aannemer Aarts"});
    // The backup is looked for beside the real file and under its name, not beside the link.
    const std::vector<fs::path> kept = run::backupsOf(target);
    ASSERT_EQ(kept.size(), 1u);
    // Compared inside EXPECT_TRUE so that a failure does not print two whole databases.
    EXPECT_TRUE(fileBytes(kept[0]) == before);
    EXPECT_EQ(workingFilesIn(folders.newFolder()), Lines{});
    EXPECT_EQ(workingFilesIn(target.parent_path()), Lines{});
}

INSTANTIATE_TEST_SUITE_P(Links, SymlinkTest, ::testing::ValuesIn(LinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplacementTest, TheBackupIsNamedAfterTheStartOfTheRun)
{
    // Both limits are turned into names by the same function, so they are cut to whole seconds
    // like the backup's own name, and a run within one second passes on equality.
    const auto before = std::chrono::system_clock::now();
    ASSERT_EQ(start(), RunOutcome::Succeeded) << fatalMessage();
    const auto after = std::chrono::system_clock::now();

    ASSERT_EQ(backups().size(), 1u);
    const std::string name = backups()[0].filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(PXLX2024\.mdb\.\d{4}-\d{2}-\d{2}_\d{6}\.bak)"))) << name;
    // Named after a moment of the run: at the earliest its start, at the latest its end (names of one
    // layout sort as their moments do).
    EXPECT_GE(name, run::backupName(folders.newDatabase(), before).filename().string());
    EXPECT_LE(name, run::backupName(folders.newDatabase(), after).filename().string());
    EXPECT_EQ(backups()[0].parent_path(), folders.newFolder());
}

TEST_F(ReplacementTest, TheFiveNewestBackupsAreKept)
{
    // Six backups of earlier runs, and one of the earlier naming that the runs leave alone.
    Lines earlier;
    // Six old backups and the run's own make seven. The two oldest have to go, which leaves days 3
    // to 6 and the new one.
    for (int day = 1; day <= 6; ++day) {
        const std::string name = "PXLX2024.mdb.2024-01-0" + std::to_string(day) + "_120000.bak";
        std::ofstream(folders.newFolder() / name) << "run of day " << day;
        earlier.push_back(name);
    }
    std::ofstream(folders.newFolder() / "PXLX2024.mdb.bak") << "the earlier naming";

    ASSERT_EQ(start(), RunOutcome::Succeeded) << fatalMessage();

    Lines kept;
    for (const fs::path& backup : backups())
        kept.push_back(backup.filename().string());
    // Has to stop the test on failure, since the next line steps four places into the list.
    ASSERT_EQ(kept.size(), run::BackupsKept);
    EXPECT_EQ(Lines(kept.begin(), kept.begin() + 4), Lines(earlier.begin() + 2, earlier.end()));
    EXPECT_TRUE(fileBytes(backups().back()) == newDatabaseBefore);
    EXPECT_EQ(fileBytes(folders.newFolder() / "PXLX2024.mdb.bak"), "the earlier naming");
}

// A cancel that comes while the final compaction runs is only seen afterwards; it must still count.
TEST_F(ReplacementTest, ACancelThatCameDuringTheFinalCompactionIsHonoured)
{
    // Counting starts only when the compaction status has been shown twice, as && skips the
    // increment before that. The first call after it goes by, the second sets the cancel, and
    // later calls count on without setting it again.
    int callsSinceCompaction = 0;
    ui.onProcessEvents = [&] {
        if (std::count(ui.statuses.begin(), ui.statuses.end(), "Databases comprimeren...") == 2 &&
            ++callsSinceCompaction == 2)
            state.Annuleren = true;
    };

    EXPECT_EQ(start(), RunOutcome::Cancelled);

    EXPECT_TRUE(ui.showed("warning", "Conversie mislukt."));
    EXPECT_FALSE(showedSuccess());
    expectNewDatabaseUntouched();
}

struct LateCancelCase {
    const char* name;
    // The file operation of the replacement during which the cancel comes.
    const char* operation;
    // The rows put the turning point between flushing the new database and making the backup: from
    // the backup on, the run finishes.
    RunOutcome outcome;
};

const LateCancelCase LateCancelCases[] = {
    {"WhileTheNewDatabaseIsFlushed", "sync-file", RunOutcome::Cancelled},
    {"WhileTheBackupIsMade", "link", RunOutcome::Succeeded},
    {"WhileTheNewDatabaseIsRenamedIntoPlace", "rename", RunOutcome::Succeeded},
};

// A cancel during the replacement is honoured up to the point of no return, and told plainly after it.
class LateCancelTest : public ReplacementTest, public ::testing::WithParamInterface<LateCancelCase> {
protected:
    // The hook is set through a free function and not in the fixture, and it refers to a local
    // variable of the test. Left in place, it would be called in a later test with that variable
    // gone. TearDown also runs after a failed ASSERT.
    void TearDown() override { run::fileops::setFileOperationHook({}); }
};

TEST_P(LateCancelTest, IsHonouredOrToldTooLate)
{
    bool cancelPending = false;
    // The hook only notes that the moment has come; the cancel itself is set at the next
    // processing of events, the way a user's click would arrive.
    run::fileops::setFileOperationHook([&](std::string_view operation, const fs::path&) {
        if (operation == GetParam().operation)
            cancelPending = true;
    });
    ui.onProcessEvents = [&] {
        if (cancelPending)
            state.Annuleren = true;
    };

    const RunOutcome outcome = start();

    EXPECT_EQ(outcome, GetParam().outcome) << fatalMessage();
    // Neither a cancel in time nor one that came too late may be reported as a fatal error.
    EXPECT_EQ(fatalMessage(), "");
    EXPECT_EQ(workingFilesIn(folders.newFolder()), Lines{});
    if (outcome == RunOutcome::Cancelled) {
        EXPECT_TRUE(ui.showed("warning", "Conversie mislukt."));
        expectNewDatabaseUntouched();
        return;
    }
    EXPECT_TRUE(showedSuccess());
    // A late cancel gives both the success report and a warning, so the warning is searched for
    // among all messages.
    auto tooLate = std::find_if(ui.messages.begin(), ui.messages.end(),
                                [](const auto& message) { return message.kind == "warning"; });
    ASSERT_NE(tooLate, ui.messages.end());
    EXPECT_NE(tooLate->explanation.find("te laat om af te breken"), std::string::npos) << tooLate->explanation;
    EXPECT_EQ(employers(folders.newDatabase()), Lines{"Aannemer Aarts"});
}

INSTANTIATE_TEST_SUITE_P(Moments, LateCancelTest, ::testing::ValuesIn(LateCancelCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pxl::test
