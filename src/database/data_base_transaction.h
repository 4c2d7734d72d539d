#pragma once

#include "database/kx_data_base.h"

// A transaction on the SQL thread's connection for work of several statements: "BEGIN IMMEDIATE"
// when built, "END" when it goes out of scope. There is no rollback: "END" commits whatever the
// statements in between did, so each statement's own result decides what the work reports.
class DataBaseTransaction {
public:
    DataBaseTransaction();
    ~DataBaseTransaction();
    DataBaseTransaction(const DataBaseTransaction &) = delete;
    DataBaseTransaction &operator=(const DataBaseTransaction &) = delete;

    bool isBegun() const { return m_begun; }
    // Handle of the thread's connection; unopened when the thread has none.
    kxDataBase &dataBase() { return m_dataBase; }

private:
    kxDataBase m_dataBase;
    bool m_begun = false;
};
