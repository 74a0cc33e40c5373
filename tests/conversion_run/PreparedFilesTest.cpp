#include "EngineRun.h"
#include "run/FileOperations.h"
#include "support/DatabaseFileChecks.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <map>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;
using run::RunOutcome;

// Every entry of a folder tree by relative path: a link as its target, a folder as such, a file as its mode and
// bytes. Links are not followed. The run log is left out: every run appends to it.
using Listing = std::map<std::string, std::string>;

// A database's bytes as their size and hash, so that a failing comparison stays readable.
std::string shortened(const std::string& bytes)
{
    if (bytes.size() <= 64)
        return bytes;
    return std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
}

Listing listingOf(const fs::path& folder)
{
    Listing listing;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), folder).string();
        if (name.starts_with("pxlconv.log") || name.starts_with("pxlconv-rapport-"))
            continue;
        struct stat info {};
        ::lstat(it->path().c_str(), &info);
        if (S_ISLNK(info.st_mode))
            listing[name] = "link to " + fs::read_symlink(it->path()).string();
        else if (S_ISDIR(info.st_mode))
            listing[name] = "folder";
        else
            listing[name] = "mode " + std::to_string(info.st_mode & 0777) + ": " + shortened(fileBytes(it->path()));
    }
    return listing;
}

// The listing less the files a run works with, which a killed run leaves behind: "rivmot2.mdb", "rivmot3.mdb",
// "*.nieuw" (with what is in them) and its lock file.
Listing withoutWorkingFiles(Listing listing)
{
    std::erase_if(listing, [](const auto& entry) {
        const std::string first = fs::path(entry.first).begin()->string();
        return first == "rivmot2.mdb" || first == "rivmot3.mdb" || first.ends_with(".nieuw") || first == "pxlconv.lock";
    });
    return listing;
}

bool isPlainFile(const fs::path& file)
{
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A run that carries a trusted key file and an employee without IBAN, into a 2024 folder that already holds a
// key file of that name and an older report: what a run puts beside the database besides the database itself.
class PreparedFilesTest : public EngineRun {
  protected:
    void SetUp() override
    {
        folders.werkgever2023(1, "Aannemer Aarts");
        folders.werknemer2023(1, 101, "Aarts");
        RunFolders::exec(folders.oldDatabase(),
                         "INSERT INTO Uitbetalingswijze (Werkgeversnummer, Werknemersnummer, Ingangsdatum, "
                         "Hersteldatum, RekeningSoortRekening1) VALUES (1, 101, '2023-01-01', '9999-12-31', 3); "
                         "INSERT INTO Certificaat (id, bestand, wachtwoord, betrouwbaar, is_keyfile) "
                         "VALUES (1, 'loonaangifte.key', 'KF_0001.key', -1, -1)");
        fs::create_directory(folders.oldFolder() / "Certificaten");
        std::ofstream(folders.oldFolder() / "Certificaten" / "loonaangifte.key") << "nieuwe sleutel";
        fs::create_directory(keyFiles());
        std::ofstream(keyFile()) << "bestaande sleutel";
        std::ofstream(report()) << "oud rapport";
    }

    void TearDown() override { run::fileops::setFileOperationHook({}); }

    fs::path keyFiles() const { return folders.newFolder() / "KeyFiles"; }
    fs::path keyFile() const { return keyFiles() / "KF_0001.key"; }
    fs::path report() const { return folders.newFolder() / "WERKNEMERS_ZONDER_IBAN.TXT"; }

    // Runs the conversion in a child process that is killed with SIGKILL just before the file operation that
    // `killHere` picks; true when it was.
    bool killedRun(std::function<bool(std::string_view, const fs::path&)> killHere)
    {
        const pid_t child = ::fork();
        if (child < 0)
            throw std::runtime_error("fork failed");
        if (child == 0) {
            run::fileops::setFileOperationHook([&](std::string_view operation, const fs::path& path) {
                if (killHere(operation, path))
                    ::kill(::getpid(), SIGKILL);
            });
            start();
            ::_exit(0);
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
};

struct UnfinishedRun {
    const char* name;
    // Scripts the cancel, the failure or the dry run.
    std::function<void(ScriptedInteraction&, run::RunState&, run::ConversionSettings&)> arrange;
    RunOutcome outcome;
    // Whether the run got past its selections and so leaves its conversion report beside the log.
    bool reportBesideLog = true;
};

void pressAnnuleerAtStatus(ScriptedInteraction& ui, run::RunState& state, std::string status)
{
    ui.onProcessEvents = [&ui, &state, status] {
        if (!ui.statuses.empty() && ui.statuses.back() == status)
            state.Annuleren = true;
    };
}

// Fails the file operation of this name on a file of this name (any file when empty).
void failAt(std::string operation, std::string file)
{
    run::fileops::setFileOperationHook([=](std::string_view op, const fs::path& path) {
        if (op == operation && (file.empty() || path.filename() == file))
            throw std::system_error(EIO, std::generic_category(), path.string());
    });
}

void PrintTo(const UnfinishedRun& value, std::ostream* out)
{
    *out << value.name;
}

const UnfinishedRun UnfinishedRuns[] = {
    {"CancelledInTheEmployerSelection",
     [](ScriptedInteraction& ui, auto&, auto&) { ui.selectionAnswers.push_back(cancelSelection()); },
     RunOutcome::Cancelled, false},
    {"CancelledInTheEmployeeSelection",
     [](ScriptedInteraction& ui, auto&, auto&) { ui.selectionAnswers = {acceptOffer(), cancelSelection()}; },
     RunOutcome::Cancelled, false},
    {"CancelledDuringTheCertificates",
     [](ScriptedInteraction& ui, run::RunState& state, auto&) {
         pressAnnuleerAtStatus(ui, state, "Voorbereiden converteren persoonlijke certificaten");
     },
     RunOutcome::Cancelled},
    {"CancelledAfterTheCertificates",
     [](ScriptedInteraction& ui, run::RunState& state, auto&) {
         pressAnnuleerAtStatus(ui, state, "Voorbereiden converteren RekeningenWG");
     },
     RunOutcome::Cancelled},
    {"CancelledWhileTheNewDatabaseIsFlushed",
     [](ScriptedInteraction& ui, run::RunState& state, auto&) {
         run::fileops::setFileOperationHook([&ui, &state](std::string_view operation, const fs::path& path) {
             if (operation == "sync-file" && path.filename() == "rivmot2.mdb")
                 ui.onProcessEvents = [&state] { state.Annuleren = true; };
         });
     },
     RunOutcome::Cancelled},
    {"FailingWhileTheBackupIsMade", [](auto&, auto&, auto&) { failAt("link", ""); }, RunOutcome::Failed},
    {"FailingWhileTheNewDatabaseIsRenamed", [](auto&, auto&, auto&) { failAt("rename", "PXLX2024.mdb"); },
     RunOutcome::Failed},
    {"FailingWhileTheFolderIsFlushed", [](auto&, auto&, auto&) { failAt("sync-folder", "2024"); }, RunOutcome::Failed},
    {"DryRun", [](auto&, auto&, run::ConversionSettings& settings) { settings.dryRun = true; }, RunOutcome::Succeeded},
};

class UnfinishedRunTest : public PreparedFilesTest, public ::testing::WithParamInterface<UnfinishedRun> {};

// The work of the steps that run after a cancel, and the files prepared before a failure, are lost with the
// working copy: the 2024 folder stays as it was, the run log aside.
TEST_P(UnfinishedRunTest, LeavesThe2024FolderAsItWas)
{
    const Listing before = listingOf(folders.newFolder());
    GetParam().arrange(ui, state, settings);

    EXPECT_EQ(start(), GetParam().outcome) << fatalMessage();

    EXPECT_EQ(listingOf(folders.newFolder()), before);
    EXPECT_EQ(ui.openedDocuments, std::vector<std::string>{}) << "no report was put in place";
    expectNewDatabaseUntouched();
    const auto conversionReports =
        std::count_if(fs::directory_iterator(folders.newFolder()), fs::directory_iterator(),
                      [](const fs::directory_entry& entry) {
                          return entry.path().filename().string().starts_with("pxlconv-rapport-");
                      });
    EXPECT_EQ(conversionReports, GetParam().reportBesideLog ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(CancelsFailuresAndADryRun, UnfinishedRunTest, ::testing::ValuesIn(UnfinishedRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// The key files go into a KeyFiles folder that is there, or become it when there is none.
class GoodRunTest : public PreparedFilesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GoodRunTest, PutsTheKeyFilesAndTheReportInPlace)
{
    if (!GetParam())
        fs::remove_all(keyFiles());

    ASSERT_EQ(start(), RunOutcome::Succeeded) << fatalMessage();

    EXPECT_EQ(fileBytes(keyFile()), "nieuwe sleutel");
    EXPECT_EQ(modeOf(keyFile()) & 077, 0u);
    EXPECT_TRUE(fileBytes(report()).starts_with("IBAN onbreekt bij de volgende werknemers")) << fileBytes(report());
    EXPECT_EQ(modeOf(report()), 0600u) << "the report names employees";
    EXPECT_EQ(ui.openedDocuments, std::vector<std::string>{report().string()});
    EXPECT_EQ(workingFilesIn(folders.newFolder()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(KeyFilesFolder, GoodRunTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "There" : "NotThere"); });

// Once the 2024 database was replaced the run has succeeded: a report that cannot be put in place then is said,
// not opened, and the older one stays.
TEST_F(PreparedFilesTest, AReportThatCannotBePutInPlaceIsSaidAndNotOpened)
{
    failAt("rename", "WERKNEMERS_ZONDER_IBAN.TXT");

    ASSERT_EQ(start(), RunOutcome::Succeeded) << fatalMessage();

    const auto warning = std::find_if(ui.messages.begin(), ui.messages.end(),
                                      [](const auto& message) { return message.text == "Rapport niet geschreven."; });
    ASSERT_NE(warning, ui.messages.end());
    EXPECT_NE(warning->explanation.find("\"" + report().string() + "\" kon niet geschreven worden"), std::string::npos)
        << warning->explanation;
    EXPECT_EQ(ui.openedDocuments, std::vector<std::string>{});
    EXPECT_EQ(fileBytes(report()), "oud rapport");
    EXPECT_EQ(fileBytes(keyFile()), "nieuwe sleutel");
    EXPECT_EQ(workingFilesIn(folders.newFolder()), std::vector<std::string>{});
}

struct PlantedLink {
    const char* name;
    // The link, in the 2024 folder.
    const char* link;
    // Where it leads, in a folder outside the 2024 folder; a folder when it ends in '/', nothing when empty.
    const char* target;
    RunOutcome outcome;
};

void PrintTo(const PlantedLink& value, std::ostream* out)
{
    *out << value.name;
}

const PlantedLink PlantedLinks[] = {
    {"TheReportToAFile", "WERKNEMERS_ZONDER_IBAN.TXT", "rapport.txt", RunOutcome::Succeeded},
    {"TheReportToNothing", "WERKNEMERS_ZONDER_IBAN.TXT", "", RunOutcome::Succeeded},
    {"AKeyFileToAFile", "KeyFiles/KF_0001.key", "sleutel.key", RunOutcome::Succeeded},
    {"AKeyFileToNothing", "KeyFiles/KF_0001.key", "", RunOutcome::Succeeded},
    {"TheKeyFilesFolder", "KeyFiles", "sleutels/", RunOutcome::Failed},
};

class PlantedLinkTest : public PreparedFilesTest, public ::testing::WithParamInterface<PlantedLink> {};

// No file the run writes is written through a link: it is made beside it and renamed into its place. A
// KeyFiles folder that is a link is refused before anything is written.
TEST_P(PlantedLinkTest, IsNeverWrittenThrough)
{
    const fs::path outside = folders.dir / "buiten";
    fs::create_directory(outside);
    const std::string target = GetParam().target;
    const fs::path targetPath = outside / (target.empty() ? "niets" : target);
    if (target.ends_with('/'))
        fs::create_directory(targetPath);
    else if (!target.empty())
        std::ofstream(targetPath) << "buiten de map";
    const fs::path link = folders.newFolder() / GetParam().link;
    fs::remove_all(link);
    fs::create_symlink(targetPath, link);
    const Listing outsideBefore = listingOf(outside);
    const Listing before = listingOf(folders.newFolder());

    const RunOutcome outcome = start();

    EXPECT_EQ(outcome, GetParam().outcome) << fatalMessage();
    EXPECT_EQ(listingOf(outside), outsideBefore);
    if (outcome == RunOutcome::Succeeded) {
        EXPECT_TRUE(isPlainFile(link)) << "the link is replaced by the file";
        EXPECT_EQ(modeOf(link) & 077, 0u);
        return;
    }
    EXPECT_NE(fatalMessage().find("\"" + link.string() + "\" is een symbolische koppeling"), std::string::npos)
        << fatalMessage();
    EXPECT_EQ(listingOf(folders.newFolder()), before);
    expectNewDatabaseUntouched();
}

INSTANTIATE_TEST_SUITE_P(EveryFileTheRunWrites, PlantedLinkTest, ::testing::ValuesIn(PlantedLinks),
                         [](const auto& info) { return std::string(info.param.name); });

struct KilledRun {
    const char* name;
    bool dryRun;
    // The file operation before which the run is killed, and the name of its file.
    const char* operation;
    const char* file;
};

void PrintTo(const KilledRun& value, std::ostream* out)
{
    *out << value.name;
}

const KilledRun KilledRuns[] = {
    {"WhileCopyingAKeyFile", false, "copy", "KF_0001.key"},
    {"ADryRunWhileCopyingAKeyFile", true, "copy", "KF_0001.key"},
    {"WhileWritingTheReport", false, "create", "WERKNEMERS_ZONDER_IBAN.TXT"},
};

class KilledRunTest : public PreparedFilesTest, public ::testing::WithParamInterface<KilledRun> {};

// A killed run cannot clean up: it leaves what it prepared in its private folder, never in the places the files
// go, and the next run removes it.
TEST_P(KilledRunTest, LeavesWhatItPreparedForTheNextRunToRemove)
{
    const Listing before = listingOf(folders.newFolder());
    settings.dryRun = GetParam().dryRun;
    const std::string operation = GetParam().operation;
    const std::string file = GetParam().file;

    ASSERT_TRUE(killedRun([&](std::string_view op, const fs::path& path) {
        return op == operation && path.filename() == file;
    })) << "the run did not reach the operation";

    EXPECT_EQ(withoutWorkingFiles(listingOf(folders.newFolder())), before);

    settings.dryRun = false;
    ui.selectionAnswers.push_back(cancelSelection());
    EXPECT_EQ(start(), RunOutcome::Cancelled);

    EXPECT_EQ(listingOf(folders.newFolder()), before);
}

INSTANTIATE_TEST_SUITE_P(Moments, KilledRunTest, ::testing::ValuesIn(KilledRuns),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pxl::test
