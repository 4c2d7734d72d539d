#pragma once

#include "app/text_ids.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Small form pieces the user pages share.
namespace usersform {

// A label with the text of the id, named for the style sheet when a name is given.
QLabel *label(QWidget *parent, Text::Id textId, const char *objectName = nullptr);
QLabel *redTip(QWidget *parent, const char *formName);
QPushButton *tableButton(QWidget *parent, Text::Id textId, const char *formName);
// The header picture of the wizard and reset pages.
QLabel *headerPicture(QWidget *parent, const char *formName);
// Letters and digits only for security answers, unless the edition allows free-form answers.
void restrictAnswer(QLineEdit *edit, QObject *owner);
// The ten question texts, ids 954 to 963.
QString questionText(int questionId);

}  // namespace usersform
