#pragma once

class QObject;

// Posts a table result event (QDataBaseEvent) to the receiver: type names the table, op is 1 update,
// 2 delete, 3 select finished, 4 insert, value the success flag; text is optional UTF-8.
// Nothing is made or posted without a receiver. Called on the SQL thread.
void postDatabaseEvent(int type, int op, int value, QObject *receiver, const char *text = nullptr);
