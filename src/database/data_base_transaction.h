#pragma once

#include "database/kx_data_base.h"

// A transaction on the SQL thread's connection for work of several statements that stands or falls
// as a whole: "BEGIN IMMEDIATE" when built; at the end of its scope (or at finish()) "COMMIT" when
// every statement run through exec() succeeded and nobody called fail(), else "ROLLBACK", so no
// partial rows stay. Statements run on the connection directly, not through exec(), do not count:
// the SQL worker's batches use that for statements that stand alone.
class DataBaseTransaction {
public:
    DataBaseTransaction();
    ~DataBaseTransaction();
    DataBaseTransaction(const DataBaseTransaction &) = delete;
    DataBaseTransaction &operator=(const DataBaseTransaction &) = delete;

    bool isBegun() const { return m_begun; }
    // Handle of the thread's connection; unopened when the thread has none.
    kxDataBase &dataBase() { return m_dataBase; }

    // Runs one statement of the work; false (and the transaction fails) when it failed or when no
    // transaction was begun.
    bool exec(const SqlStatement &statement);
    // The work failed for a reason of its own: the transaction rolls back.
    void fail() { m_failed = true; }
    bool failed() const { return m_failed || !m_begun; }
    // Ends the transaction now. True when it committed.
    bool finish();

private:
    kxDataBase m_dataBase;
    bool m_begun = false;
    bool m_failed = false;
    bool m_finished = false;
};
