#pragma once

#include "db/Connection.h"
#include "run/Conversion.h"

#include <memory>

namespace pxl::cli {

// The databases of a run, opened before it as the run opens its inputs (read-only: a journal left by an
// interrupted writer makes the opening fail, it is never rolled back; a 2023 database kept in a Jet file is read
// into a private temporary database, as the run reads it into a working file) and checked as the run checks them
// before its first dialog: the editions, and the tables and columns the steps need. Only databases that pass
// are worth looking at for what the run's dialogs will offer; the run reports those that do not, in its own
// words.
class InputsBeforeRun {
public:
    explicit InputsBeforeRun(const run::ConversionSettings& settings);
    ~InputsBeforeRun();
    InputsBeforeRun(const InputsBeforeRun&) = delete;
    InputsBeforeRun& operator=(const InputsBeforeRun&) = delete;

    // False when a database cannot be opened or fails a check; nothing is said about it here.
    bool openAndCheck();

    db::Connection& old2023() { return m_conversion.oldConn; }
    // "PXLX2024.mdb" itself, which the run copies before it works on it.
    db::Connection& new2024() { return m_conversion.newConn; }

private:
    class Unattended;

    std::unique_ptr<Unattended> m_interaction;
    run::RunState m_state;
    run::Conversion m_conversion;
};

} // namespace pxl::cli
