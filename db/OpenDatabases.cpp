#include "db/OpenDatabases.h"

#include "db/Compaction.h"
#include "db/ConnectDatabase.h"
#include "db/DatabaseFiles.h"
#include "db/DbError.h"
#include "db/FileProblem.h"
#include "db/IntegrityCheck.h"
#include "db/JetImport.h"
#include "db/OldDatabase.h"
#include "db/OverschrijvenToegestaan.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "run/Conversion.h"
#include "run/FileOperations.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

namespace pxl::db {

namespace fs = std::filesystem;

namespace {

const char* const DatabaseInUse = "Conversie kan niet gestart worden, omdat Paxelon al draait.";

// A message raised as it is, without the prefix of the step that raises it.
class PlainMessage : public DbError {
  public:
    using DbError::DbError;
};

const char* const OldFormat = "De door u opgegeven PXL 2023 database, heeft niet het goede formaat. Alleen databases "
                              "gemaakt met PXL 2023.02 of hoger kunnen worden geconverteerd.";
const char* const NewFormat = "De door u opgegeven Paxelon 2024 database heeft niet het goede formaat. (2023)";

// Versions of the 2023 edition run from 202301 up to, not including, the first of the 2024 edition.
constexpr std::int64_t EersteVersie2023 = 202301;
constexpr std::int64_t EersteVersie2024 = 202400;

// The version a database's [Versie] table holds, for the refusal: " (gevonden versie: 202401)".
std::string gevondenVersie(const std::optional<Value>& versie)
{
    if (!versie)
        return " (geen versie gevonden)";
    if (isNull(*versie))
        return " (gevonden versie: leeg)";
    return " (gevonden versie: " + valueAsString(*versie, FieldType::Unknown) + ")";
}

// Only a whole number counts: a text or a fraction is no version of the 2023 edition.
bool isEditie2023(const std::optional<Value>& versie)
{
    if (!versie)
        return false;
    const auto* nummer = std::get_if<std::int64_t>(&*versie);
    return nummer && *nummer >= EersteVersie2023 && *nummer < EersteVersie2024;
}

void removeLeftovers(const fs::path& folder)
{
    removeQuietly(folder / WorkingCopyName);
    removeQuietly(folder / CompactionTargetName);
    removeQuietly(folder / ImportedOldDatabaseName);
    removeQuietly(folder / (std::string(WorkingCopyName) + ".nieuw"));
    removeQuietly(fileInFolder(folder, NewDatabaseName).string() + std::string(ReplacementSuffix));
    removeQuietly(fileInFolder(folder, NewDatabaseName).string() + std::string(BackupSuffix) +
                  std::string(ReplacementSuffix));
}

// Copies the 2024 database under a read lock, so that the copy is never taken halfway through
// somebody else's write; the lock is kept for the rest of the run, so that nobody writes the database
// the run is going to replace.
void copyNewDatabase(run::Conversion& conversion, const fs::path& folder)
{
    const fs::path source = fileInFolder(folder, NewDatabaseName);
    const fs::path workingCopy = folder / WorkingCopyName;
    std::error_code error;
    if (!fs::is_regular_file(source, error)) {
        const bool missing = !fs::exists(source, error);
        throw PlainMessage(withFileCause("De Paxelon 2024 database is niet gevonden.", source,
                                         missing ? "het bestand bestaat niet" : "is geen gewoon bestand"));
    }
    try {
        conversion.newDatabaseLock.hold(source);
    } catch (const run::NewDatabaseBeingWritten& failure) {
        throw PlainMessage(std::string(DatabaseInUse) + " " + failure.what());
    } catch (const DbError& failure) {
        const std::string message = failure.what();
        if (message.find("locked") != std::string::npos || message.find("busy") != std::string::npos)
            throw PlainMessage(DatabaseInUse);
        throw;
    }
    try {
        conversion.newDatabaseLock.copyTo(workingCopy);
    } catch (const std::system_error& failure) {
        removeQuietly(workingCopy);
        const std::error_code error = failure.code();
        if (error.value() == EACCES || error.value() == EPERM || error.value() == EROFS)
            throw PlainMessage(withFileCause(NoWriteRights, workingCopy, copyCause(source, folder, error)));
        // A full or failing disk is no matter of write rights: say what happened.
        throw PlainMessage("De Paxelon 2024 database kon niet gekopieerd worden naar \"" + workingCopy.string() +
                           "\": " + copyCause(source, folder, error) + ".");
    }
}

// A database the run only reads, named with where it was looked for when it is not there: a file given in
// the place of its folder, or a folder without it.
void requireInputDatabase(const fs::path& folder, std::string_view name, const char* description)
{
    const std::string notFound = std::string(description) + " is niet gevonden.";
    std::error_code error;
    if (fs::is_regular_file(folder, error))
        throw PlainMessage(withFileCause(notFound, folder,
                                         "is een bestand; geef de map op waarin \"" + std::string(name) + "\" staat"));
    const fs::path file = fileInFolder(folder, name);
    if (!fs::exists(file, error))
        throw PlainMessage(withFileCause(notFound, file, "het bestand bestaat niet"));
}

fs::path requireFolder(const fs::path& folder, const char* missingMessage)
{
    if (folder.empty())
        throw PlainMessage(missingMessage);
    return folder;
}

} // namespace

void openOldDatabase(run::Conversion& conversion)
{
    const fs::path file = conversion.oldDatabaseFile.empty() ? oldDatabaseInFolder(conversion.settings)
                                                             : conversion.oldDatabaseFile;
    ConnectDatabase(conversion.oldConn, file.string(), conversion.settings.databasePassword, ReadShareDenyWrite);
}

void OpenNewPXLDatabase(run::Conversion& conversion)
{
    try {
        const fs::path file = fileInFolder(conversion.settings.newFolder, NewDatabaseName);
        ConnectDatabase(conversion.newConn, file.string(), conversion.settings.databasePassword);
        conversion.interaction.processEvents();
    } catch (const std::exception& error) {
        throw DbError(std::string("TfrmMain.OpenNewPXLDatabase: ") + error.what());
    }
}

void openWorkingCopy(run::Conversion& conversion)
{
    const fs::path file = conversion.settings.newFolder / WorkingCopyName;
    ConnectDatabase(conversion.newConn, file.string(), conversion.settings.databasePassword);
    conversion.newConn.setFastWrites();
}

void openWorkingCopyForReading(run::Conversion& conversion)
{
    ConnectDatabase(conversion.newConn, (conversion.settings.newFolder / WorkingCopyName).string(),
                    conversion.settings.databasePassword, "Read");
}

void OpenDatabases(run::Conversion& conversion)
{
    if (conversion.state.Annuleren)
        return;
    try {
        conversion.integrityCheck.abandon();
        conversion.valueChecks.clear();
        conversion.vakantiedagenVooruit.reset();
        conversion.fondsDeelnamesVooruit.reset();
        conversion.status("Databases openen...");
        if (conversion.state.DatabaseDriver.empty())
            throw PlainMessage("Geselecteerde database driver is incorrect.");
        const fs::path newFolder =
            requireFolder(conversion.settings.newFolder, "Er is geen Paxelon 2024 database locatie opgegeven.");
        removeLeftovers(newFolder);
        for (const std::string_view leftover : {WorkingCopyName, ImportedOldDatabaseName})
            if (fs::exists(fs::symlink_status(newFolder / leftover)))
                throw PlainMessage(withFileCause(NoWriteRights, newFolder / leftover,
                                                 "een oude werkkopie kon niet verwijderd worden"));
        copyNewDatabase(conversion, newFolder);

        conversion.oldConn.close();
        conversion.newConn.close();
        conversion.newConstConn.close();
        requireFolder(conversion.settings.oldFolder, "Er is geen Paxelon 2023 database locatie opgegeven.");
        requireInputDatabase(conversion.settings.oldFolder, OldDatabaseName, "De PXL 2023 database");
        requireInputDatabase(newFolder, ConstDatabaseName, "De Paxelon 2024 constantendatabase");

        std::optional<run::RunWarning> importWarning;
        try {
            importWarning = prepareOldDatabase(conversion);
        } catch (const JetImportCancelled&) {
            throw;
        } catch (const std::runtime_error& error) {
            throw PlainMessage(error.what());
        }
        openOldDatabase(conversion);
        // A damaged database converts to wrong data. The 2023 database, by far the largest, is checked on a
        // thread of its own from here on, while the other two are checked, the user makes the selections and
        // the steps fill the private working copy: it replaces the 2024 database only after the check passed.
        // A Jet file was checked while it was imported (every row decoded, every table's rows counted); the file
        // the import has just written needs no check of its own.
        if (!conversion.jetImport)
            conversion.integrityCheck.start(conversion.oldConn.file());
        openWorkingCopy(conversion);
        conversion.interaction.processEvents();
        ConnectDatabase(conversion.newConstConn, fileInFolder(newFolder, ConstDatabaseName).string(),
                        conversion.settings.constDatabasePassword, ReadShareDenyWrite);
        conversion.interaction.processEvents();
        checkNotDamaged(conversion.newConn, fileInFolder(newFolder, NewDatabaseName).string());
        checkNotDamaged(conversion.newConstConn, conversion.newConstConn.file().string());

        CheckRivMot200Database(conversion);
        if (importWarning) {
            conversion.reconciliation.warnings.push_back(*importWarning);
            conversion.interaction.showWarning(importWarning->text, importWarning->explanation);
        }
        if (conversion.state.Overschrijven)
            WisWerkgeverTabellen(conversion);

        conversion.status("Databases comprimeren...");
        conversion.oldConn.close();
        conversion.newConn.close();
        compactWorkingCopy(conversion, CompactionMoment::StartOfRun);
        openOldDatabase(conversion);
        openWorkingCopy(conversion);
    } catch (const PlainMessage&) {
        throw;
    } catch (const CompactionFailed&) {
        throw;
    } catch (const DamagedDatabase&) {
        throw;
    } catch (const std::exception& error) {
        throw DbError(std::string("TfrmMain.OpenDatabases: ") + error.what());
    }
}

void CheckRivMot200Database(run::Conversion& conversion)
{
    try {
        Query oldVersion(conversion.oldConn, "select [Versie] from [Versie]");
        oldVersion.open();
        const std::optional<Value> oud =
            oldVersion.eof() ? std::nullopt : std::optional(oldVersion.field("Versie").value());
        if (!isEditie2023(oud))
            throw PlainMessage(std::string(OldFormat) + gevondenVersie(oud));
        Query newVersion(conversion.newConn, "select [Versie] from [Versie]");
        newVersion.open();
        const std::optional<Value> nieuw =
            newVersion.eof() ? std::nullopt : std::optional(newVersion.field("Versie").value());
        if (!nieuw || valueAsString(*nieuw, FieldType::Unknown).substr(0, 4) != "2024")
            throw PlainMessage(std::string(NewFormat) + gevondenVersie(nieuw));
        if (conversion.state.Overschrijven && !IsOverschrijvenToegestaan(conversion, -1))
            throw PlainMessage("Overschrijven niet toegestaan.");
    } catch (const PlainMessage&) {
        throw;
    } catch (const std::exception& error) {
        throw DbError(std::string("TfrmMain.CheckRivMot200Database: ") + error.what());
    }
}

void WisWerkgeverTabellen(run::Conversion& conversion)
{
    Transaction transaction(conversion.newConn);
    for (const char* table : PerEmployerTables)
        LeegTabel(conversion.newConn, table, conversion.state, conversion.interaction);
    transaction.commit();
}

} // namespace pxl::db
