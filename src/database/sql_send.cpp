#include "database/sql_send.h"

#include "database/data_base_wrap.h"

bool sendStatement(const SqlStatement &statement, const sqlCallback &onSuccess)
{
    DataBaseWrap *wrap = DataBaseWrap::instance();
    if (!wrap)
        return false;
    bool result = false;
    wrap->sendSql(statement, [&result, &onSuccess](QSqlQuery *query, bool ok) {
        result = ok;
        if (ok && onSuccess)
            onSuccess(query, ok);
    });
    return result;
}

void postStatement(const SqlStatement &statement)
{
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postSql(statement);
}
