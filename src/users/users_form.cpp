/*
 * Builds the labels, buttons and input rules that several user pages share. Each widget is created
 * under the parent passed in, which then owns it, and carries an object name or a "formName"
 * property by which it can be told apart. Texts are looked up once, when the widget is made.
 */
#include "users/users_form.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "app/resource_path.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>

namespace usersform {

QLabel *label(QWidget *parent, Text::Id textId, const char *objectName)
{
    auto *l = new QLabel(textById(textId), parent);
    if (objectName)
        l->setObjectName(QLatin1String(objectName));
    return l;
}

QLabel *redTip(QWidget *parent, const char *formName)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("LabelRedTip"));
    l->setProperty("formName", QLatin1String(formName));
    l->setWordWrap(true);
    return l;
}

QPushButton *tableButton(QWidget *parent, Text::Id textId, const char *formName)
{
    auto *b = new QPushButton(textById(textId), parent);
    b->setObjectName(QStringLiteral("tablebtn"));
    b->setProperty("formName", QLatin1String(formName));
    b->setMinimumSize(96, 24);
    return b;
}

QLabel *headerPicture(QWidget *parent, const char *formName)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(formName));
    l->setPixmap(QPixmap(pngResourcePath(QStringLiteral("home/controlPanel/MenuInfo"), true)));
    return l;
}

void restrictAnswer(QLineEdit *edit, QObject *owner)
{
    if (Model_ServiceLocator::appConfig()->editionFlag(EditionFlag::FreeFormAnswers))
        return;
    // The pattern is built on the first call and shared by later ones, but each field gets its own
    // validator. setValidator does not take ownership, so the owner passed in is what frees it.
    static const QRegExp kPattern(QStringLiteral("^[A-Za-z0-9]+$"), Qt::CaseSensitive, QRegExp::RegExp);
    edit->setValidator(new QRegExpValidator(kPattern, owner));
}

// Id 0 gives the first question and 9 the tenth; -1 or 10 gives a null string rather than some
// neighbouring text.
QString questionText(int questionId)
{
    // The ten questions are consecutive texts, the first one first.
    return questionId >= 0 && questionId <= 9
               ? textById(Text::nth(Text::WhatIsYourFavouriteColour, questionId))
               : QString();
}

}  // namespace usersform
