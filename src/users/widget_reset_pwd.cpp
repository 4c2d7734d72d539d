/*
 * Resets the administrator's password in two steps held by a stacked widget. The first page
 * compares two typed answers with the stored ones, under a throttle that can refuse attempts for a
 * time; only a full match switches to the second page. There the new password is checked, hashed
 * and written to the administrator's record. The dialog ends through doneRequest, with 1 after a
 * successful save and -1 on cancel, while a failed check leaves it open with a message on the
 * current page.
 */
#include "users/widget_reset_pwd.h"

#include "app/language_text_table.h"
#include "database/kx_user.h"
#include "database/kx_user_table.h"
#include "users/kx_account_table_model.h"
#include "users/login_throttle.h"
#include "users/user_secret.h"
#include "users/users_form.h"
#include "users/widget_cipher_strength.h"
#include "widgets/kx_line_edit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

namespace {
// One fixed key, so a failure counts against the pair of questions and not against a single
// answer.
const QString kAnswersKey = QStringLiteral("security-answers");

// The caption label is given the field's parent, so the field must already have been created on
// its page when this is called.
void addRow(QGridLayout *grid, int row, const char *labelName, const QString &caption, QWidget *field)
{
    auto *l = new QLabel(caption, field->parentWidget());
    l->setObjectName(QLatin1String(labelName));
    l->setMinimumWidth(138);
    grid->addWidget(l, row, 0);
    grid->addWidget(field, row, 1);
}

// The empty row between the two question blocks (and between password and confirmation).
void addSpacerRow(QGridLayout *grid, int row, QWidget *page, const char *name)
{
    auto *spacer = new QLabel(page);
    spacer->setObjectName(QLatin1String(name));
    grid->addWidget(spacer, row, 0);
}
}  // namespace

// The order matters: the questions are loaded before buildQuestionPage reads them, and the signals
// are connected after both builders have run, because the edits and the strength display are null
// until then.
Widget_ResetPwd::Widget_ResetPwd(QWidget *parent) : Widget_DialogBase(parent)
{
    resize(640, 450);
    setMinimumSize(640, 450);
    KXUserPwdTable table;
    m_questions = table.questions();
    auto *layout = new QVBoxLayout(this);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    layout->addWidget(m_stack);
    m_stack->addWidget(buildQuestionPage());
    m_stack->addWidget(buildPasswordPage());
    m_stack->setCurrentIndex(0);
    connect(m_pEdtPwd, &kxLineEdit::pwdChanged, m_pStrengthwidget,
            &Widget_CipherStrength::onPasswordEditTextChange);
    usersform::restrictAnswer(m_pEdtAnswer1, this);
    usersform::restrictAnswer(m_pEdtAnswer2, this);
}

QWidget *Widget_ResetPwd::buildQuestionPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("page"));
    auto *v = new QVBoxLayout(page);
    auto *header = new QHBoxLayout;
    header->addWidget(usersform::headerPicture(page, "m_pLabPng1"));
    header->addWidget(usersform::label(page, Text::AnswerTheSecurityQuestionsToReset, "m_pLabSecurity"), 1);
    v->addLayout(header);
    auto *grid = new QGridLayout;
    const auto makeEdit = [page](const char *name) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    m_pEdtQ1 = makeEdit("m_pEdtQ1");
    m_pEdtQ2 = makeEdit("m_pEdtQ2");
    m_pEdtAnswer1 = makeEdit("m_pEdtAnswer1");
    m_pEdtAnswer2 = makeEdit("m_pEdtAnswer2");
    // Fewer than two stored questions, or an unknown one, leave the field empty: no answer matches.
    m_pEdtQ1->setText(m_questions.size() > 0 ? usersform::questionText(m_questions.at(0).QuestionID)
                                             : QString());
    m_pEdtQ2->setText(m_questions.size() > 1 ? usersform::questionText(m_questions.at(1).QuestionID)
                                             : QString());
    // The questions are for reading only. An answer is checked by its position in m_questions, so
    // the first row must show entry 0 and the second entry 1.
    m_pEdtQ1->setEnabled(false);
    m_pEdtQ2->setEnabled(false);
    addRow(grid, 0, "m_pLabQuestion1", textById(Text::Question) + QStringLiteral(" 1"), m_pEdtQ1);
    addRow(grid, 1, "m_pLabAnswer1", textById(Text::Answer), m_pEdtAnswer1);
    addSpacerRow(grid, 2, page, "label_12");
    addRow(grid, 3, "m_pLabQuestion2", textById(Text::Question) + QStringLiteral(" 2"), m_pEdtQ2);
    addRow(grid, 4, "m_pLabAnswer2", textById(Text::Answer), m_pEdtAnswer2);
    v->addLayout(grid);
    m_Labsta1 = usersform::redTip(page, "m_Labsta1");
    v->addWidget(m_Labsta1);
    v->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *cancel = usersform::tableButton(page, Text::Cancel_755, "m_pBtnCancel");
    QPushButton *next = usersform::tableButton(page, Text::Next, "m_pBtnNext");
    cancel->setMinimumSize(100, 24);
    next->setMinimumSize(100, 24);
    buttons->addWidget(cancel);
    buttons->addWidget(next);
    v->addLayout(buttons);
    connect(next, &QPushButton::clicked, this, &Widget_ResetPwd::onBtnNextClicked);
    connect(cancel, &QPushButton::clicked, this, &Widget_ResetPwd::onBtnCancelClicked);
    return page;
}

QWidget *Widget_ResetPwd::buildPasswordPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("page_2"));
    auto *v = new QVBoxLayout(page);
    auto *header = new QHBoxLayout;
    header->addWidget(usersform::headerPicture(page, "m_pLabPng2"));
    header->addWidget(usersform::label(page, Text::SetANewPasswordForThe, "m_pLabResetPwd"), 1);
    v->addLayout(header);
    auto *grid = new QGridLayout;
    m_pEdtPwd = new kxLineEdit(page);
    m_pEdtPwd->setObjectName(QStringLiteral("m_pEdtPwd"));
    m_pEdtPwd->setEchoMode(QLineEdit::Password);
    m_pStrengthwidget = new Widget_CipherStrength(page);
    m_pStrengthwidget->setObjectName(QStringLiteral("m_pStrengthwidget"));
    m_pStrengthwidget->setMinimumSize(272, 38);
    m_pEdtPwdConfirm = new kxLineEdit(page);
    m_pEdtPwdConfirm->setObjectName(QStringLiteral("m_pEdtPwdConfirm"));
    m_pEdtPwdConfirm->setEchoMode(QLineEdit::Password);
    addRow(grid, 0, "m_pLabPwd", textById(Text::Password_952), m_pEdtPwd);
    addRow(grid, 1, "m_pLabPwdStrength", textById(Text::Strength), m_pStrengthwidget);
    addSpacerRow(grid, 2, page, "label_13");
    addRow(grid, 3, "m_pLabConfirm", textById(Text::ConfirmPassword), m_pEdtPwdConfirm);
    v->addLayout(grid);
    m_Labsta2 = usersform::redTip(page, "m_Labsta2");
    v->addWidget(m_Labsta2);
    v->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *finish = usersform::tableButton(page, Text::Finish, "m_pBtnFinish");
    finish->setMinimumWidth(100);
    buttons->addWidget(finish);
    v->addLayout(buttons);
    connect(finish, &QPushButton::clicked, this, &Widget_ResetPwd::onBtnFinishClicked);
    return page;
}

// The lock is looked at before the answers, so during a lock even correct answers are not compared
// and no further failure is recorded.
void Widget_ResetPwd::onBtnNextClicked()
{
    LoginThrottle &throttle = LoginThrottle::answers();
    const qint64 wait = throttle.remainingLockMs(kAnswersKey);
    if (wait > 0) {
        // Milliseconds are rounded up to whole seconds: 1500 gives 2499 / 1000 = 2, and 1 gives 1.
        // Plain division would announce 0 seconds during the last second of a lock.
        m_Labsta1->setText(textById(Text::TooManyFailedAttemptsTryAgain).arg((wait + 999) / 1000));
        return;
    }
    // The size test comes first and short-circuits, which keeps at(0) and at(1) within the list.
    // With fewer than two stored questions the attempt is a mismatch and counts as a failure like
    // a wrong answer. The message is the same whichever answer failed.
    const bool match = m_questions.size() >= 2 &&
                       usersecret::verifySecret(m_pEdtAnswer1->text(), m_questions.at(0).Answer) &&
                       usersecret::verifySecret(m_pEdtAnswer2->text(), m_questions.at(1).Answer);
    if (!match) {
        throttle.recordFailure(kAnswersKey);
        m_Labsta1->setText(textById(Text::AnAnswerIsWrong));
        return;
    }
    throttle.recordSuccess(kAnswersKey);
    // This is the one place that opens the password page, and onBtnFinishClicked relies on that
    // when it tests the index.
    m_stack->setCurrentIndex(1);
}

void Widget_ResetPwd::onBtnCancelClicked()
{
    emit doneRequest(-1, nullptr);
}

void Widget_ResetPwd::onBtnFinishClicked()
{
    // Only reachable through accepted answers.
    if (m_stack->currentIndex() != 1)
        return;
    // The unique_ptr owns the record, so the early returns below free it too. It may be null,
    // which is tested before the first use.
    std::unique_ptr<KXUser> admin(kxAccountTableModel::adminUser());
    const QString p = m_pEdtPwd->text();
    const QString c = m_pEdtPwdConfirm->text();
    // size() counts UTF-16 units, so a character outside the basic plane counts as two.
    if (p.size() < 8) {
        m_Labsta2->setText(textById(Text::ThePasswordMustHaveAtLeast));
        return;
    }
    if (p != c || c.isEmpty()) {
        m_Labsta2->setText(textById(Text::ThePasswordsAreEmptyOrDo));
        return;
    }
    const QString hash = usersecret::hashSecret(p);
    // An empty hash means the text could not be hashed. Stopping here keeps an empty value out of
    // the Password field.
    if (hash.isEmpty()) {
        m_Labsta2->setText(textById(Text::ThePasswordIsTooLong));
        return;
    }
    KXUserTable table;
    if (!admin) {
        m_Labsta2->setText(textById(Text::TheChangeCouldNotBeSaved));
        return;
    }
    // Hash and length must change together, as both describe the same password. The length is that
    // of the typed text and not of the hash: a password of 10 characters stores 10. Until
    // updateUser succeeds only this copy in memory has changed; if it fails, the copy is dropped,
    // the fields keep their text and Finish can be pressed again.
    admin->Password = hash;
    admin->PwdLength = p.size();
    if (!table.updateUser(admin.get())) {
        m_Labsta2->setText(textById(Text::TheChangeCouldNotBeSaved));
        return;
    }
    emit doneRequest(1, nullptr);
}
