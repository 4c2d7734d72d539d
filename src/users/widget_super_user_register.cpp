/*
 * Sets up the administrator's password and two security questions in two pages, each topped by a
 * painted band that shows the step reached. Next checks and hashes the password, keeps it in
 * members and turns the page; Finish hashes both answers, replaces the stored questions and emits
 * doneRequest with 1. Only the questions are written to a table here, so whoever handles
 * doneRequest finds the password still held in the dialog. The band takes its colours from the
 * edition flags and the skin at each paint.
 */
#include "users/widget_super_user_register.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "app/resource_path.h"
#include "users/kx_user_pwd_table.h"
#include "users/user_secret.h"
#include "users/users_form.h"
#include "users/widget_cipher_strength.h"
#include "widgets/kx_line_edit.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/model_msg_helper.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// line draws the dots and the fallback rings, fill is the band behind them, caption colours the
// steps reached and pending the step still to come.
struct WizardColours {
    QColor line, fill, caption, pending;
};

// Works in two passes: the first chooses line and fill, the second the text colours and, on the
// dark skin, the fill again. The order of the tests decides when several flags are set. DarkRed
// alone gives red names, but together with RightsCopy the names are black, because RightsCopy is
// tested first. Either green flag wins over WhiteText and DarkRed in the first pass and also rules
// out the dark band.
WizardColours wizardColours()
{
    const Model_AppConfig *c = Model_ServiceLocator::appConfig();
    const bool green = c->editionFlag(EditionFlag::GreenSchemeA) || c->editionFlag(EditionFlag::GreenSchemeB);
    // The step names are read on the fill: the current one in the edition's colour, the one to come
    // in a grey, both at least 4.5:1.
    WizardColours w{QColor(94, 165, 210), QColor(213, 230, 239), QColor(21, 94, 148), QColor(70, 90, 100)};
    if (green)
        w.line = QColor(0, 180, 80), w.fill = QColor(211, 229, 218);
    else if (c->editionFlag(EditionFlag::WhiteText))
        w.line = QColor(0, 180, 80), w.fill = QColor(246, 244, 244);
    else if (c->editionFlag(EditionFlag::DarkRed))
        w.line = QColor(152, 27, 47), w.fill = QColor(QStringLiteral("#f6f4f4"));
    if (green)
        w.caption = QColor(0, 100, 45), w.pending = QColor(70, 90, 78);
    // On the dark skin the mark is a dark band like the dialog around it, its names light.
    if (darkSkinApplied() && !green && !c->editionFlag(EditionFlag::WhiteText) &&
        !c->editionFlag(EditionFlag::DarkRed))
        w.fill = QColor(36, 41, 46), w.caption = QColor(120, 190, 240), w.pending = QColor(160, 170, 178);
    else if (c->editionFlag(EditionFlag::RightsCopy))
        w.caption = w.pending = QColor(0, 0, 0);
    else if (c->editionFlag(EditionFlag::DarkRed))
        w.caption = w.pending = QColor(152, 27, 47);
    return w;
}

// Draws single points 6 pixels apart: x0 = 4 and count = 4 give x = 4, 10, 16 and 22. A count of
// zero or less draws nothing, and 100 is the upper limit, so on a very wide band a run can end
// before the next mark.
void dottedRun(QPainter &p, int x0, int count, qreal y)
{
    for (int i = 0; i < count && i < 100; ++i)
        p.drawPoint(QPointF(x0 + 6 * i, y));
}

// A step mark; a plain ring in the current pen where the skin has no picture.
void drawMark(QPainter &p, int x, int y, const char *name)
{
    const QPixmap picture(pngResourcePath(QLatin1String(name), true));
    // Both forms share a box of 44 by 32. The ring is 32 wide, so the shift of 6 centres it, (44 -
    // 32) / 2. scaled() without a mode ignores the picture's own proportions.
    if (picture.isNull())
        p.drawEllipse(QRect(x + 6, y, 32, 32));
    else
        p.drawPixmap(x, y, picture.scaled(44, 32));
}

}  // namespace

void Widget_Register_Wizard::paintEvent(QPaintEvent *)
{
    const WizardColours c = wizardColours();
    const int W = width(), H = height();
    QPainter p(this);
    p.setPen(Qt::NoPen);
    p.setBrush(c.fill);
    p.drawRect(rect());
    p.setPen(QPen(c.line, 2));
    // Positions follow the current size, and the product is taken before the integer division so
    // that the fraction is not lost early. At 640 by 100, x1 = 140, x2 = 460, s = 552 * 140 / 3312
    // = 23 and l = 45. The first run then ends at 4 + 6 * 22 = 136, just before the first mark,
    // and the middle one at 188 + 6 * 44 = 452, just before the second. yM = 28 puts the middle of
    // a mark 32 high at 44, the height of the dots.
    const int x1 = W * 140 / 640, x2 = W * 460 / 640;
    const int s = (W - 88) * 140 / 3312, l = (W - 88) * 272 / 3312, yM = H * 28 / 100;
    const qreal y = H * 44.0 / 100.0;
    const QColor rest(243, 246, 247);
    dottedRun(p, 4, s, y);
    // The pen shows the progress, so its changes must stay between the right calls. At step 0 it
    // turns pale after the first mark; at step 1 only after the second, leaving just the last run
    // pale. With another step value neither branch runs: no marks are drawn and the last run keeps
    // the line colour.
    if (m_step == 0) {
        drawMark(p, x1, yM, "login/ongoing");
        p.setPen(QPen(rest, 2));
        dottedRun(p, x1 + 48, l, y);
        drawMark(p, x2, yM, "login/unfinished");
    } else if (m_step == 1) {
        drawMark(p, x1, yM, "login/finished");
        dottedRun(p, x1 + 48, l, y);
        drawMark(p, x2, yM, "login/ongoing");
        p.setPen(QPen(rest, 2));
    }
    dottedRun(p, x2 + 48, s, y);
    QFont f = p.font();
    f.setWeight(75);
    p.setFont(f);
    p.setPen(c.caption);
    p.drawText(captionRect(0), Qt::AlignCenter, textById(Text::SetPassword));
    // At step 1 the pen stays as it is, so the finished step and the current one share the caption
    // colour.
    if (m_step == 0)
        p.setPen(c.pending);
    p.drawText(captionRect(1), Qt::AlignCenter, textById(Text::SecurityQuestions));
}

// Splits the lower 40 percent of the band into halves: at 640 by 100, step 0 gets x = 0 and step 1
// gets x = 321, both 320 wide and starting at y = 60. Any step other than 0 gives the right half.
QRect Widget_Register_Wizard::captionRect(int step) const
{
    const int W = width(), H = height();
    return step == 0 ? QRect(0, H * 60 / 100, W / 2, H * 40 / 100)
                     : QRect(W / 2 + 1, H * 60 / 100, W / 2, H * 40 / 100);
}

// The builders fill in the member pointers, so both must run before the connections below. The
// password page goes in first because the code switches pages by index, 0 for the password and 1
// for the questions.
Widget_SuperUser_register::Widget_SuperUser_register(Model_MsgHelper &notices, QWidget *parent)
    : Widget_DialogBase(parent), m_notices(notices)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(640, 520);
    setMinimumSize(640, 520);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    layout->addWidget(m_stack);
    m_stack->addWidget(buildPasswordPage());
    m_stack->addWidget(buildQuestionPage());
    m_stack->setCurrentIndex(0);

    connect(m_pEdtPwd, &kxLineEdit::pwdChanged, m_strength, &Widget_CipherStrength::onPasswordEditTextChange);
    connect(m_pBtnNext, &QPushButton::clicked, this, &Widget_SuperUser_register::onBtnNextClicked);
    connect(m_pBtnFinish, &QPushButton::clicked, this, &Widget_SuperUser_register::onBtnFinishClicked);
    usersform::restrictAnswer(m_pEdtAnswer1, this);
    usersform::restrictAnswer(m_pEdtAnswer2, this);
}

QWidget *Widget_SuperUser_register::buildPasswordPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("page"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    auto *wizard = new Widget_Register_Wizard(page);
    wizard->setObjectName(QStringLiteral("m_pWidgetWizard"));
    wizard->setMinimumSize(640, 100);
    wizard->setStep(0);
    v->addWidget(wizard);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 28, 24, 28);
    header->addWidget(usersform::headerPicture(page, "m_pLabPng1"));
    header->addWidget(usersform::label(page, Text::SetTheAdministratorsPasswordUseAt, "m_pLabInfo"), 1);
    v->addLayout(header);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(24, 0, 24, 0);
    grid->setVerticalSpacing(32);
    m_pEdtPwd = new kxLineEdit(page);
    m_pEdtPwd->setObjectName(QStringLiteral("m_pEdtPwd"));
    m_pEdtPwd->setEchoMode(QLineEdit::Password);
    m_strength = new Widget_CipherStrength(page);
    m_strength->setObjectName(QStringLiteral("widget"));
    m_strength->setMinimumSize(272, 38);
    m_pEdtPwdConfirm = new kxLineEdit(page);
    m_pEdtPwdConfirm->setObjectName(QStringLiteral("m_pEdtPwdConfirm"));
    m_pEdtPwdConfirm->setEchoMode(QLineEdit::Password);
    // isLoginLaterChecked returns the plain state of this box, so true means that the user ticked
    // the caption Text::LogInAtOnce.
    m_pChkLoginLater = new QCheckBox(textById(Text::LogInAtOnce), page);
    m_pChkLoginLater->setObjectName(QStringLiteral("m_pChkLoginLater"));
    // Holds the caption ids, paired by index with fields. A new row needs an entry at the same
    // place in both arrays, a higher loop limit and another grid row for the check box, which sits
    // in row 3.
    const Text::Id widths[] = {Text::Password_952, Text::Strength, Text::ConfirmPassword};
    QWidget *fields[] = {m_pEdtPwd, m_strength, m_pEdtPwdConfirm};
    for (int r = 0; r < 3; ++r) {
        QLabel *l = usersform::label(page, widths[r]);
        l->setMinimumWidth(138);
        grid->addWidget(l, r, 0);
        grid->addWidget(fields[r], r, 1);
    }
    grid->addWidget(m_pChkLoginLater, 3, 1);
    v->addLayout(grid);
    m_pLabSta1 = usersform::redTip(page, "m_pLabSta1");
    v->addWidget(m_pLabSta1);
    // A mended field takes the complaint away; the next "Next" checks again.
    for (QLineEdit *edit : {static_cast<QLineEdit *>(m_pEdtPwd), static_cast<QLineEdit *>(m_pEdtPwdConfirm)})
        connect(edit, &QLineEdit::textEdited, m_pLabSta1, &QLabel::clear);
    v->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 24, 24);
    buttons->addStretch(1);
    m_pBtnNext = usersform::tableButton(page, Text::Next, "m_pBtnNext");
    buttons->addWidget(m_pBtnNext);
    v->addLayout(buttons);
    return page;
}

QWidget *Widget_SuperUser_register::buildQuestionPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("page_2"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    auto *wizard = new Widget_Register_Wizard(page);
    wizard->setObjectName(QStringLiteral("m_pWidgetWizard2"));
    wizard->setMinimumSize(640, 100);
    wizard->setStep(1);
    v->addWidget(wizard);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 28, 24, 28);
    header->addWidget(usersform::headerPicture(page, "m_pLabPng2"));
    header->addWidget(usersform::label(page, Text::ChooseTwoSecurityQuestionsTheyAre, "m_pLabInfo2"), 1);
    v->addLayout(header);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(24, 0, 24, 0);
    grid->setVerticalSpacing(20);
    m_pComQ1 = new KXXPComboBox(page);
    m_pComQ1->setObjectName(QStringLiteral("m_pComQ1"));
    m_pComQ2 = new KXXPComboBox(page);
    m_pComQ2->setObjectName(QStringLiteral("m_pComQ2"));
    m_pComQ2->setMinimumSize(272, 38);
    // Ids 0 to 4 go to the first box and 5 to 9 to the second, so the same question can't be
    // chosen twice. The id travels as item data because a row number would not do: row 0 of the
    // second box is question 5.
    for (int id = 0; id < 10; ++id) {
        KXXPComboBox *box = id < 5 ? m_pComQ1 : m_pComQ2;
        box->addItem(usersform::questionText(id), id);
    }
    m_pComQ1->setCurrentIndex(0);
    m_pComQ2->setCurrentIndex(0);
    m_pEdtAnswer1 = new kxLineEdit(page);
    m_pEdtAnswer1->setObjectName(QStringLiteral("m_pEdtAnswer1"));
    m_pEdtAnswer2 = new kxLineEdit(page);
    m_pEdtAnswer2->setObjectName(QStringLiteral("m_pEdtAnswer2"));
    auto addRow = [&](int row, const QString &caption, QWidget *field) {
        auto *l = new QLabel(caption, page);
        l->setMinimumWidth(138);
        grid->addWidget(l, row, 0);
        grid->addWidget(field, row, 1);
    };
    addRow(0, textById(Text::Question) + QStringLiteral(" 1"), m_pComQ1);
    addRow(1, textById(Text::Answer), m_pEdtAnswer1);
    grid->addWidget(new QLabel(page), 2, 0);
    addRow(3, textById(Text::Question) + QStringLiteral(" 2"), m_pComQ2);
    addRow(4, textById(Text::Answer), m_pEdtAnswer2);
    v->addLayout(grid);
    m_pLabSta2 = usersform::redTip(page, "m_pLabSta2");
    v->addWidget(m_pLabSta2);
    v->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 24, 24);
    buttons->addStretch(1);
    m_pBtnFinish = usersform::tableButton(page, Text::Finish, "m_pBtnFinish");
    buttons->addWidget(m_pBtnFinish);
    v->addLayout(buttons);
    return page;
}

bool Widget_SuperUser_register::isLoginLaterChecked() const
{
    return m_pChkLoginLater->isChecked();
}

// A short password raises a notice, while the other complaints go to the red line on the page.
// Each failed check returns before the members are set, so a refused attempt leaves them as they
// were.
void Widget_SuperUser_register::onBtnNextClicked()
{
    const QString p = m_pEdtPwd->text();
    const QString c = m_pEdtPwdConfirm->text();
    if (p.size() < 8) {
        m_notices.showNotice(textById(Text::ThePasswordMustHaveAtLeast), NoticeKind::Warning);
        return;
    }
    if (p != c || c.isEmpty()) {
        m_pLabSta1->setText(textById(Text::ThePasswordsAreEmptyOrDo));
        return;
    }
    // Never store an empty form for a password the hash can not take.
    const QString hash = usersecret::hashSecret(p);
    if (hash.isEmpty()) {
        m_pLabSta1->setText(textById(Text::ThePasswordIsTooLong));
        return;
    }
    // All three come from the same p and must stay in step: m_password is the hash, m_typed the
    // text as entered and m_passwordLength the length of that text, not of the hash.
    m_password = hash;
    m_typed = p;
    m_passwordLength = p.size();
    m_stack->setCurrentIndex(1);
}

// Only an empty first answer has a notice of its own; the second is judged by its hash alone,
// together with the first.
void Widget_SuperUser_register::onBtnFinishClicked()
{
    const QString a1 = m_pEdtAnswer1->text();
    const QString a2 = m_pEdtAnswer2->text();
    if (a1.isEmpty()) {
        m_notices.showNotice(textById(Text::AnswerTheFirstQuestion), NoticeKind::Warning);
        return;
    }
    // Both answers are checked before the stored questions are touched.
    const QString h1 = usersecret::hashSecret(a1);
    const QString h2 = usersecret::hashSecret(a2);
    if (h1.isEmpty() || h2.isEmpty()) {
        m_pLabSta2->setText(textById(Text::BothAnswersAreNeededEachOf));
        return;
    }
    // Reads the question id stored with the item, not its row: the third entry of the second box
    // gives 7, not 2.
    const int q1 = m_pComQ1->currentData(Qt::UserRole).toInt();
    const int q2 = m_pComQ2->currentData(Qt::UserRole).toInt();
    KXUserPwdTable table;
    // Both questions are handed over in one call, each id with the hash of its own answer. On
    // failure the dialog stays open with its input, so Finish can be tried again.
    if (!table.replaceQuestions({{q1, h1}, {q2, h2}})) {
        m_pLabSta2->setText(textById(Text::TheChangeCouldNotBeSaved));
        return;
    }
    emit doneRequest(1, nullptr);
}
