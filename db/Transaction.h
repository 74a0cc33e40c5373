#pragma once

#include "db/Connection.h"

namespace pxl::employers {

// Keeps the writes of one step in one transaction on the working copy, which is disposable and so is written
// in large transactions. Rolled back unless committed. When the caller already holds a transaction, that one
// is used and left alone.
class WorkingCopyTransaction {
public:
    explicit WorkingCopyTransaction(db::Connection& workingCopy)
        : m_connection(workingCopy), m_owned(!workingCopy.inTransaction())
    {
        if (m_owned)
            m_connection.beginTransaction();
    }

    ~WorkingCopyTransaction()
    {
        if (m_owned && !m_finished && m_connection.inTransaction()) {
            try {
                m_connection.rollback();
            } catch (...) {
                // The step is failing already; its own error is the one to report.
            }
        }
    }

    WorkingCopyTransaction(const WorkingCopyTransaction&) = delete;
    WorkingCopyTransaction& operator=(const WorkingCopyTransaction&) = delete;

    void commit()
    {
        if (m_owned)
            m_connection.commit();
        m_finished = true;
    }

private:
    db::Connection& m_connection;
    bool m_owned;
    bool m_finished = false;
};

} // namespace pxl::employers
