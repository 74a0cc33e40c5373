#pragma once

#include "db/Connection.h"

namespace pxl::db {

// Keeps a series of writes in one transaction: a step's writes to the working copy, which is disposable
// and so is written in large transactions. Rolled back unless committed. When the caller already holds a
// transaction, that one is used and left alone.
class Transaction {
public:
    explicit Transaction(Connection& connection)
        : m_connection(connection), m_owned(!connection.inTransaction())
    {
        if (m_owned)
            m_connection.beginTransaction();
    }

    ~Transaction()
    {
        if (m_owned && !m_finished && m_connection.inTransaction()) {
            try {
                m_connection.rollback();
            } catch (...) {
                // The step is failing already; its own error is the one to report.
            }
        }
    }

    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit()
    {
        if (m_owned)
            m_connection.commit();
        m_finished = true;
    }

private:
    Connection& m_connection;
    bool m_owned;
    bool m_finished = false;
};

} // namespace pxl::db
