#pragma once

#include <QList>
#include <QObject>
#include <QString>

// One security question of the super user: its position in the list of ten question texts and
// the stored form of its answer (a salted slow hash).
struct KXUserPwdSecurity {
    int QuestionID = 0;
    QString Answer;
};

// TUserPwdSecurity: the super user's two questions. Each operation waits for the SQL worker.
class KXUserPwdTable : public QObject {
    Q_OBJECT
public:
    explicit KXUserPwdTable(QObject *parent = nullptr);

    void clear();
    // Appends the table's rows to the rows read before and returns them all.
    QList<KXUserPwdSecurity> questions();
    void insertQuestions(const QList<KXUserPwdSecurity> &records);
    // Deletes the old rows and writes the new ones in one transaction: all of it or nothing.
    bool replaceQuestions(const QList<KXUserPwdSecurity> &records);

private:
    QList<KXUserPwdSecurity> m_records;
};
