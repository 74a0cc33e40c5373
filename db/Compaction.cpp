#include "db/Compaction.h"

#include "db/DatabaseFiles.h"
#include "db/DbError.h"
#include "db/FileProblem.h"
#include "db/IntegrityCheck.h"
#include "db/OpenDatabases.h"
#include "db/Statement.h"
#include "run/Conversion.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <sqlite3.h>
#include <system_error>
#include <vector>

namespace pxl::db {

namespace fs = std::filesystem;

namespace {

using StatementWatch = std::function<bool()>;

// The share of the compaction's time that its copy takes; the check of the copy takes the rest (measured on the
// demo administration; the removal and the renaming after them take next to nothing).
constexpr double CopyShare = 0.7;

// The compaction's copy and its check of the copy, on a thread of their own, and what the run's thread does
// meanwhile.
class Compaction {
  public:
    Compaction(fs::path folder, CompactionMoment moment, StatementWatch watch, std::function<void()> whileCopying)
        : m_folder(std::move(folder)), m_atEnd(moment == CompactionMoment::EndOfRun), m_watch(std::move(watch)),
          m_whileCopying(std::move(whileCopying))
    {
    }

    void run()
    {
        const fs::path workingCopy = m_folder / WorkingCopyName;
        const fs::path target = m_folder / CompactionTargetName;

        copyAndCheck(workingCopy, target);
        if (!removeAnswering(workingCopy))
            throw DbError(
                m_atEnd ? "Verwijderen tijdelijke database 2 mislukt. "
                        : "Verwijderen tijdelijke database 2 mislukt. Probeer opnieuw of neem contact op met Kordam.");
        // Moving the compacted file into place is the copy-then-delete of the original in one step.
        std::error_code error;
        fs::rename(target, workingCopy, error);
        if (error)
            throw DbError(error.message());
        if (fs::exists(target) && !removeQuietly(target))
            throw DbError(
                m_atEnd ? "Verwijderen tijdelijke database 3 mislukt. "
                        : "Verwijderen tijdelijke database 3 mislukt. Probeer opnieuw of neem contact op met Kordam.");
    }

    // How far it is, 0 to 1, from the bytes its thread read; nothing before the copy started.
    std::optional<double> fraction()
    {
        if (!m_running)
            return m_copied ? std::optional<double>(1.0) : std::nullopt;
        const auto progress = m_running->progress();
        if (!progress)
            return std::nullopt;
        if (progress->ended)
            return 1.0;
        if (progress->fileBytes <= 0)
            return progress->stage == 0 ? 0.0 : CopyShare;
        const double read = static_cast<double>(progress->bytesRead) / static_cast<double>(progress->fileBytes);
        if (progress->stage == 0)
            return CopyShare * std::min(1.0, read);
        return CopyShare + (1 - CopyShare) * integrityCheckFraction(progress->bytesRead, progress->fileBytes);
    }

  private:
    // SQLite's counterpart of the original engine's compaction: a fresh, defragmented copy of the database, on
    // a thread of its own while the run answers its user (part of SQLite's work here is one call that does not
    // hand control back for a second or more: the sort of an index, the page walk of the check). The run's
    // connections are closed by the time the copy is written, and its lock on the 2024 database keeps others
    // out. At the end of a run the copy, which is about to replace the 2024 database, is then checked as a whole,
    // indexes included: a write that went wrong on its way to the disk must not become the payroll
    // administration. A cancel gives the work up at once.
    void copyAndCheck(const fs::path& workingCopy, const fs::path& target)
    {
        std::vector<BackgroundIntegrityCheck::Stage> stages;
        stages.push_back({workingCopy, [target, atEnd = m_atEnd](Connection& connection) {
                              Statement vacuum(connection.handle(), "VACUUM INTO :target");
                              vacuum.bindNamed("target", target.string());
                              vacuum.step();
                              if (atEnd && !fs::exists(target))
                                  throw DbError("Kon database niet comprimerem. ");
                          }});
        if (m_atEnd)
            stages.push_back({target, [target](Connection& connection) {
                                  const std::string finding = integrityCheckFinding(connection);
                                  if (finding != "ok")
                                      throw DbError("de gecomprimeerde database \"" + target.string() +
                                                    "\" doorstaat de integriteitscontrole niet (" + finding + ")");
                              }});

        if (m_watch && m_watch())
            throw DbError("interrupted");
        BackgroundIntegrityCheck thread;
        thread.start(std::move(stages), false);
        struct Running {
            BackgroundIntegrityCheck*& published;
            ~Running() { published = nullptr; }
        } running{m_running = &thread};
        if (m_whileCopying)
            m_whileCopying();
        if (!m_watch)
            thread.waitUntilPassed();
        else if (!thread.waitUntilPassed([this] { return !m_watch(); }))
            throw DbError("interrupted");
        m_copied = true;
    }

    // Removing the working copy frees the blocks of a file of hundreds of megabytes in one system call that takes
    // a few tenths of a second: it runs on a thread of its own while the run answers its user. It is not given up
    // on a cancel; it ends soon anyway.
    bool removeAnswering(const fs::path& file)
    {
        auto removal = std::async(std::launch::async, [file] { return removeQuietly(file); });
        while (removal.wait_for(std::chrono::milliseconds(40)) != std::future_status::ready)
            if (m_watch)
                m_watch();
        return removal.get();
    }

    fs::path m_folder;
    bool m_atEnd;
    StatementWatch m_watch;
    std::function<void()> m_whileCopying;
    bool m_copied = false;
    BackgroundIntegrityCheck* m_running = nullptr;
};

// The file the compaction was writing and why it failed, in the words of the dialogs.
std::string compactionCause(const fs::path& folder, const std::exception& error)
{
    const std::string what = error.what();
    const fs::path target = folder / CompactionTargetName;
    std::string cause = what;
    if (what.find("database or disk is full") != std::string::npos)
        cause = "de schijf is vol (" + what + ")";
    else if (const auto* failure = dynamic_cast<const std::system_error*>(&error))
        cause = systemCause(failure->code());
    return withFileCause("", target, cause).substr(1);
}

} // namespace

void compactWorkingCopy(run::Conversion& conversion, CompactionMoment moment, const std::function<void()>& whileCopying)
{
    try {
        Compaction compaction(conversion.settings.newFolder, moment, conversion.statementWatch, whileCopying);
        // Only the compaction at the end is a step of its own, with a time left.
        struct Reported {
            run::Conversion& conversion;
            ~Reported() { conversion.monitor.setStepProgress({}); }
        } reported{conversion};
        // What runs beside the copy reports its rows, and is a second measure of the step.
        if (moment == CompactionMoment::EndOfRun)
            conversion.monitor.setStepProgress([&compaction] { return compaction.fraction(); },
                                               static_cast<bool>(whileCopying));
        compaction.run();
    } catch (const std::exception& error) {
        // A cancel interrupted the compaction: the run ends as cancelled, with nothing to report.
        if (conversion.state.Annuleren)
            throw;
        conversion.interaction.showError("Database kon niet gecomprimeerd worden.",
                                         std::string("Foutcode: ") + error.what() + ".");
        throw CompactionFailed(compactionCause(conversion.settings.newFolder, error));
    }
}

void CompactNewDatabase(run::Conversion& conversion, const std::function<void()>& readWhileCompacting)
{
    if (conversion.state.Annuleren)
        return;
    try {
        // The run's own connection holds the working copy's write lock, which would keep the copy out.
        conversion.newConn.close();
        if (readWhileCompacting)
            openWorkingCopyForReading(conversion);
        else
            conversion.oldConn.close();
        if (!removeQuietly(conversion.settings.newFolder / CompactionTargetName))
            throw DbError(withFileCause(NoWriteRights, conversion.settings.newFolder / CompactionTargetName,
                                        "kon niet verwijderd worden"));
        conversion.status("Databases comprimeren...");
        const auto readAndClose = [&conversion, &readWhileCompacting] {
            // The working copy is removed once it is copied: nothing may hold it open by then.
            try {
                readWhileCompacting();
            } catch (...) {
                conversion.oldConn.close();
                conversion.newConn.close();
                throw;
            }
            conversion.oldConn.close();
            conversion.newConn.close();
        };
        compactWorkingCopy(conversion, CompactionMoment::EndOfRun,
                           readWhileCompacting ? std::function<void()>(readAndClose) : std::function<void()>());
    } catch (...) {
        try {
            openOldDatabase(conversion);
            openWorkingCopy(conversion);
        } catch (...) {
            // The compaction's own failure is the one to report.
        }
        throw;
    }
    openOldDatabase(conversion);
    openWorkingCopy(conversion);
    // The last step before the working copy replaces the 2024 database: what was converted from a damaged
    // 2023 database, or from values outside the storage conventions, must never get there. The compaction and the
    // comparison of the amounts go on meanwhile; only the working copy's leaving waits for the checks.
    conversion.waitForChecksBeside();
}

} // namespace pxl::db
