/*
 * Opens the 2023, 2024 and constants databases on a conversion object of its own and runs the
 * checks on them, reducing the outcome to true or false. The conversion talks to an interaction
 * that answers at once, so no check can wait for a user. All three connections are opened before
 * the checks that work on them, and the two connections handed to callers are of use only after
 * openAndCheck has returned true.
 */
#include "cli/InputsBeforeRun.h"

#include "db/ConnectDatabase.h"
#include "db/DatabaseFiles.h"
#include "db/OldDatabase.h"
#include "db/OpenDatabases.h"
#include "run/DatabaseCheck.h"

namespace pxl::cli {

namespace {

// "PXLX2024.mdb" is only read here, for a moment, denying others nothing: whether another program holds it is for
// the run to find out and say.
constexpr std::string_view ReadOnly = "Read";

} // namespace

// The checks ask nothing and show nothing.
class InputsBeforeRun::Unattended : public run::Interaction {
public:
    void setStatus(const std::string&) override {}
    void setProgressRange(int, int) override {}
    void setProgress(int) override {}
    void processEvents() override {}
    int showError(const std::string&, const std::string&) override { return run::ResultOk; }
    int showWarning(const std::string&, const std::string&) override { return run::ResultOk; }
    int showInformation(const std::string&, const std::string&) override { return run::ResultOk; }
    // Wherever there is something to choose, the answer declines: no, cancel, or no selection.
    int askQuestion(const std::string&, const std::string&) override { return run::ResultNo; }
    void showPlainMessage(const std::string&) override {}
    void openDocument(const std::string&) override {}
    int chooseStart() override { return run::StartCancel; }
    std::optional<std::vector<run::SelectionItem>> select(const run::SelectionOffer&) override { return std::nullopt; }
    run::RestoreChoice chooseRestore(const run::RestoreOffer&) override { return {run::RestoreAction::Annuleren, 0}; }
};

// m_conversion is given m_state and the interaction, so both must stay declared before it in the
// class: members are initialised in declaration order, not in the order written here.
InputsBeforeRun::InputsBeforeRun(const run::ConversionSettings& settings)
    : m_interaction(std::make_unique<Unattended>()), m_conversion(m_state, *m_interaction, settings)
{
}

// Defined here because unique_ptr needs the complete Unattended type to delete it, and the header
// only declares that type.
InputsBeforeRun::~InputsBeforeRun() = default;

bool InputsBeforeRun::openAndCheck()
{
    const run::ConversionSettings& settings = m_conversion.settings;
    // Both folders are needed; with either one empty no file is opened at all.
    if (settings.oldFolder.empty() || settings.newFolder.empty())
        return false;
    try {
        db::openOldDatabaseForLookups(m_conversion);
        db::ConnectDatabase(m_conversion.newConn, db::fileInFolder(settings.newFolder, db::NewDatabaseName).string(),
                            settings.databasePassword, ReadOnly);
        // The constants database comes from the same new folder but has its own password and,
        // unlike the 2024 database, is opened with ReadShareDenyWrite.
        db::ConnectDatabase(m_conversion.newConstConn,
                            db::fileInFolder(settings.newFolder, db::ConstDatabaseName).string(),
                            settings.constDatabasePassword, db::ReadShareDenyWrite);
        db::CheckRivMot200Database(m_conversion);
        run::ControleerDatabases(m_conversion);
        return true;
    } catch (const std::exception&) {
        // Whichever step threw, all three are closed, so databases opened before the failure do
        // not stay open until this object is destroyed.
        m_conversion.oldConn.close();
        m_conversion.newConn.close();
        m_conversion.newConstConn.close();
        return false;
    }
}

} // namespace pxl::cli
