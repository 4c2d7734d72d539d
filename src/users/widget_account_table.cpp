/*
 * Lists the accounts in a sortable table and lets the logged-in user add, change and delete them
 * as far as his rights allow. The delegate paints the edit and delete buttons and reports clicks
 * by view row; the view turns that into a model row, and the page opens the dialogs and calls the
 * model. Ticks travel both ways: a click on the header box goes to the rows through the model, and
 * the model's dataChangeToheader sets the header box. attachAccountModel() must run before the
 * table is used, as it installs the delegate and the check column's number.
 */
#include "users/widget_account_table.h"

#include "app/language_text_table.h"
#include "app/model_service_locator.h"
#include "app/resource_path.h"
#include "database/kx_user.h"
#include "users/kx_account_table_model.h"
#include "users/kx_cur_user_right.h"
#include "users/widget_account_add.h"
#include "shell/page_registry.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_confirm_box.h"
#include "users/rights_guard.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace {
// Painting and hit testing share these through buttonRect(), so the area drawn is the area that
// reacts.
constexpr int kButtonCount = 2;
constexpr int kButtonSize = 20;
constexpr int kButtonSpacing = 3;
}  // namespace

// ---- header ---------------------------------------------------------------------------------------

AccountCheckBoxHeaderView::AccountCheckBoxHeaderView(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), m_styleBox(new QCheckBox)
{
    // This box is never shown. It is handed to the style when the header paints, so that a style
    // sheet rule for its object name can shape the painted box. It has no parent, hence the delete
    // in the destructor.
    m_styleBox->setObjectName(QStringLiteral("HeadercheckBox"));
    setSortIndicatorShown(true);
    setSectionsClickable(true);
}

AccountCheckBoxHeaderView::~AccountCheckBoxHeaderView()
{
    delete m_styleBox;
}

// The clickable box in the header's own coordinates: the widths of the columns before the check
// column, plus a margin of 3, less the scroll offset. With widths 100, 120, 80 and 60, check
// column 4 and a scroll of 50, x is 3 + 360 - 50 = 313. The sum runs over logical indexes, so it
// fits as long as the columns keep their order.
QRect AccountCheckBoxHeaderView::boxRect() const
{
    int x = 3;
    for (int i = 0; i < checkColumn; ++i)
        x += sectionSize(i);
    return QRect(x - offset(), 9, 13, 13);
}

void AccountCheckBoxHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (logicalIndex != checkColumn) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    QStyleOptionButton option;
    // The margin, top and size must match boxRect(), or clicks would miss the box that is drawn.
    option.rect = QRect(rect.left() + 3, 9, 13, 13);
    option.state = QStyle::State_Enabled;
    // state holds the values of Qt::CheckState: 0 unchecked, 1 partly checked, 2 checked.
    option.state |= state == 0 ? QStyle::State_Off : state == 1 ? QStyle::State_NoChange : QStyle::State_On;
    style()->drawControl(QStyle::CE_CheckBox, &option, painter, m_styleBox);
}

void AccountCheckBoxHeaderView::mousePressEvent(QMouseEvent *event)
{
    if (logicalIndexAt(event->pos()) != checkColumn) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    if (boxRect().contains(event->pos())) {
        // A partly checked header (1) goes to 2, so the first click asks for every row and the
        // next one, from 2 to 0, for none. The base class does not get this press, so ticking the
        // box does not sort the column.
        state = state == 2 ? 0 : 2;
        updateSection(checkColumn);
    } else {
        QHeaderView::mousePressEvent(event);
    }
    emit checkStateChange(Qt::CheckState(state));
    emit checkState(Qt::CheckState(state));
}

// ---- delegate -------------------------------------------------------------------------------------

kxAccountTableBtnDelegate::kxAccountTableBtnDelegate(kxAccountTableModel *accounts, int checkColumn,
                                                     QObject *parent)
    : QStyledItemDelegate(parent),
      m_accounts(accounts),
      m_checkColumn(checkColumn),
      m_editLook(new SSPushButton),
      m_deleteLook(new SSPushButton)
{
    // The two looks are parentless buttons that are never shown; paint() borrows their style to
    // draw the images in the cells. The destructor frees them.
    m_editLook->setSpriteStyle(
        pngResourcePath(QStringLiteral("Equipmentmanagement/Edit"), false, QStringLiteral("svg")), 3, 20, 6,
        0);
    m_deleteLook->setSpriteStyle(
        pngResourcePath(QStringLiteral("Equipmentmanagement/delete"), false, QStringLiteral("svg")), 3, 20, 6,
        0);
}

kxAccountTableBtnDelegate::~kxAccountTableBtnDelegate()
{
    delete m_editLook;
    delete m_deleteLook;
}

// Centres the pair of buttons in the cell. In a cell 100 wide and 30 high, x0 is (100 - 3 - 40) /
// 2 = 28 and y0 is 5, so the edit button starts at 28 and the delete button at 28 + 23 = 51.
QRect kxAccountTableBtnDelegate::buttonRect(const QRect &item, int i)
{
    const int x0 = (item.width() - (kButtonCount - 1) * kButtonSpacing - kButtonCount * kButtonSize) / 2;
    const int y0 = (item.height() - kButtonSize) / 2;
    return QRect(item.left() + x0 + i * (kButtonSize + kButtonSpacing), item.top() + y0, kButtonSize,
                 kButtonSize);
}

// The base class calls this while painting and editorEvent() calls it for hit testing, so both
// work with the same check box.
void kxAccountTableBtnDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.column() != m_checkColumn) {
        QStyledItemDelegate::initStyleOption(option, index);
        return;
    }
    KXUser *user = m_accounts ? m_accounts->userAtProxyIndex(index) : nullptr;
    // The option stays as it came in, so a row that cannot be ticked shows neither box nor text,
    // and editorEvent() finds no check indicator to click.
    if (!user || !index.data(kxAccountTableModel::CheckableRole).toBool())
        return;
    QStyledItemDelegate::initStyleOption(option, index);
    option->features |= QStyleOptionViewItem::HasCheckIndicator;
    option->checkState = Qt::CheckState(user->checkState);
}

void kxAccountTableBtnDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    QStyleOptionViewItem base(option);
    // Without this the style may draw a focus frame around the current cell.
    base.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, base, index);
    if (index.column() != 3)
        return;
    // The first row gets the edit button alone. buttonRect() still reckons with two, so that
    // button lines up with the ones in the rows below.
    const int count = index.row() == 0 ? 1 : kButtonCount;
    for (int i = 0; i < count; ++i) {
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect, i);
        const bool disabled = i == 1 && !index.data(kxAccountTableModel::DeletableRole).toBool();
        if (disabled) {
            button.state = QStyle::State_Off;
        } else {
            button.state = QStyle::State_Enabled;
            // editorEvent() leaves the last mouse position and its kind here: 1 after a left press
            // on an enabled button, 0 after a move over a button, -1 after anything else. One
            // position serves the whole table, because at most one button rectangle can contain
            // it.
            if (button.rect.contains(m_mousePos))
                button.state |= m_pressed == 1 ? QStyle::State_Sunken : QStyle::State_MouseOver;
        }
        QWidget *look = i == 0 ? m_editLook : m_deleteLook;
        look->style()->drawControl(QStyle::CE_PushButton, &button, painter, look);
    }
}

bool kxAccountTableBtnDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                            const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!(option.state & QStyle::State_Enabled) || !(model->flags(index) & Qt::ItemIsEnabled))
        return false;
    // Key events end here, so the base delegate's way of ticking a box from the keyboard is not
    // used.
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return false;
    if (index.column() == m_checkColumn && (model->flags(index) & Qt::ItemIsUserCheckable)) {
        // The tick changes on the press; release events are turned away, so one click makes one
        // change.
        if (event->type() != QEvent::MouseButtonPress || mouse->button() != Qt::LeftButton)
            return false;
        // The style needs the check indicator feature set to place the box, and the option passed
        // in does not carry it yet.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget *w = option.widget;
        QStyle *s = w ? w->style() : QApplication::style();
        const QRect box = s->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, w);
        KXUser *user = m_accounts ? m_accounts->userAtProxyIndex(index) : nullptr;
        if (!user || !(opt.features & QStyleOptionViewItem::HasCheckIndicator) || !box.contains(mouse->pos()))
            return false;
        // Written through the model given, not into the user, so the proxy can map the index to
        // its source row. A tick of 2 becomes 0; 0 and 1 become 2.
        model->setData(index, user->checkState == 2 ? 0 : 2, Qt::CheckStateRole);
        return true;
    }
    if (index.column() != 3 || !index.isValid())
        return false;
    m_mousePos = mouse->pos();
    // Reset on each mouse event in this column, so the pressed look ends with the release.
    m_pressed = -1;
    for (int i = 0; i < kButtonCount; ++i) {
        if (!buttonRect(option.rect, i).contains(m_mousePos))
            continue;
        const bool enabled = i == 0 || index.data(kxAccountTableModel::DeletableRole).toBool();
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && enabled) {
            m_pressed = 1;
        } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
                   enabled) {
            if (i == 0)
                emit modifyRow(index.row());
            else
                emit delChnRow(index.row());
        } else if (event->type() == QEvent::MouseMove) {
            m_pressed = 0;
        }
    }
    return true;
}

// ---- view -----------------------------------------------------------------------------------------

AccountCheckBoxTableView::AccountCheckBoxTableView(QWidget *parent)
    : QTableView(parent), m_header(new AccountCheckBoxHeaderView(this))
{
    // Without tracking, moves arrive only while a mouse button is held, and the delegate could not
    // show its hover look.
    setMouseTracking(true);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAlternatingRowColors(true);
    setHorizontalHeader(m_header);
    m_header->setMouseTracking(true);
    m_header->setStretchLastSection(true);
    setSortingEnabled(true);
    connect(m_header, &AccountCheckBoxHeaderView::checkStateChange, this,
            &AccountCheckBoxTableView::checkStateChange);
    connect(m_header, &QHeaderView::sectionClicked, this, &AccountCheckBoxTableView::sortByColumnRes);
}

// Null until a proxy is attached, or when its source is another kind of model; the slots below
// then do nothing.
kxAccountTableModel *AccountCheckBoxTableView::accountModel() const
{
    return m_proxy ? qobject_cast<kxAccountTableModel *>(m_proxy->sourceModel()) : nullptr;
}

void AccountCheckBoxTableView::attachAccountModel(QSortFilterProxyModel *proxy, int checkColumn)
{
    // Set before accountModel() is called, which looks the source model up through it. The source
    // must be a kxAccountTableModel, since the result is used without a check.
    m_proxy = proxy;
    setModel(proxy);
    m_header->checkColumn = checkColumn;
    kxAccountTableModel *model = accountModel();
    // Connected ahead of refresh(), so a check state reported during the refresh already reaches
    // the header.
    connect(model, &kxAccountTableModel::dataChangeToheader, this,
            &AccountCheckBoxTableView::headerCheckBoxChange);
    auto *delegate = new kxAccountTableBtnDelegate(model, checkColumn, this);
    setItemDelegate(delegate);
    model->refresh();
    connect(delegate, &kxAccountTableBtnDelegate::delChnRow, this,
            [this](int row) { emit deleteRowRequest(modelRow(row)); });
    connect(delegate, &kxAccountTableBtnDelegate::modifyRow, this,
            [this](int row) { emit modifyRowRequest(modelRow(row)); });
}

// Sorting lives in the proxy, so view and model rows differ: the user shown in view row 0 may be
// model row 3, and 3 is what the page must pass to the model.
int AccountCheckBoxTableView::modelRow(int viewRow) const
{
    return m_proxy ? m_proxy->mapToSource(m_proxy->index(viewRow, 0)).row() : viewRow;
}

void AccountCheckBoxTableView::checkStateChange(Qt::CheckState state)
{
    if (kxAccountTableModel *model = accountModel())
        model->setAllCheckState(state);
}

void AccountCheckBoxTableView::headerCheckBoxChange(Qt::CheckState state)
{
    // An unchanged state ends here, which spares a repaint and a repeated signal.
    if (m_header->state == int(state))
        return;
    m_header->state = state;
    m_header->repaintCheckSection();
    // checkStateChange is left out on purpose of direction: it leads to setAllCheckState(), and a
    // tick on a single row would then spread to the others.
    emit m_header->checkState(state);
}

void AccountCheckBoxTableView::sortByColumnRes(int column)
{
    // The header has already turned its sort indicator when sectionClicked arrives, so this reads
    // the new order.
    sortByColumn(column, m_header->sortIndicatorOrder());
}

void AccountCheckBoxTableView::ShowCurrentChannel()
{
    if (kxAccountTableModel *model = accountModel())
        model->refresh();
}

// ---- page ---------------------------------------------------------------------------------------

namespace {
// The page lists the process's accounts: the one model the login and the start-up share.
QWidget *createAccountPage(const AppContext &context, QWidget *parent)
{
    return new Widget_Account_Table(context, *kxAccountTableModel::instance(), parent);
}
}  // namespace

KX_REGISTER_PAGE_FACTORY(9, createAccountPage)

Widget_Account_Table::Widget_Account_Table(const AppContext &context, kxAccountTableModel &accounts,
                                           QWidget *parent)
    : Widget_DialogBase(parent), m_context(context), m_accounts(accounts)
{
    setObjectName(QStringLiteral("Widget_Account_Table"));
    resize(697, 444);
    auto *outer = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_pBtnAdd = new QPushButton(this);
    m_pBtnDel = new QPushButton(this);
    buttons->addWidget(m_pBtnAdd);
    buttons->addWidget(m_pBtnDel);
    outer->addLayout(buttons);
    m_table = new AccountCheckBoxTableView(this);
    m_table->setObjectName(QStringLiteral("tableView"));
    outer->addWidget(m_table);
    // Needs the buttons and the table built above. It also sets the buttons' first state, before
    // any change of user is signalled.
    initTable();
    connect(&m_accounts, &kxAccountTableModel::curUserChangeSingal, this,
            &Widget_Account_Table::CheckUserRights);
    connect(m_pBtnDel, &QPushButton::clicked, this, &Widget_Account_Table::onDeleteClicked);
    connect(m_pBtnAdd, &QPushButton::clicked, this, &Widget_Account_Table::OnAddBtnClicked);
    connect(m_table, &AccountCheckBoxTableView::deleteRowRequest, this, &Widget_Account_Table::deleteRow);
    connect(m_table, &AccountCheckBoxTableView::modifyRowRequest, this, &Widget_Account_Table::modifyRow);
}

void Widget_Account_Table::initTable()
{
    m_pBtnAdd->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnDel->setObjectName(QStringLiteral("tablebtn"));
    // Both buttons share one object name, so this property is what tells them apart.
    m_pBtnAdd->setProperty("formName", QStringLiteral("m_pBtnAdd"));
    m_pBtnDel->setProperty("formName", QStringLiteral("m_pBtnDel"));
    m_pBtnAdd->setIcon(
        QIcon(pngResourcePath(QStringLiteral("Equipmentmanagement/AddDevice"), true, QStringLiteral("svg"))));
    m_pBtnDel->setIcon(QIcon(
        pngResourcePath(QStringLiteral("Equipmentmanagement/DeleteDevice"), true, QStringLiteral("svg"))));
    m_table->setDragEnabled(true);
    m_table->setShowGrid(false);
    // 4 is the column of the check boxes, used by the header and the delegate alike. The buttons'
    // column, 3, is fixed inside the delegate, so a change in the model's column order has to be
    // followed in both places.
    m_table->attachAccountModel(m_accounts.createSortProxy(), 4);
    CheckUserRights();
}

void Widget_Account_Table::CheckUserRights()
{
    KXCurUserRight *rights = KXCurUserRight::current();
    // No rights object counts as no right, and both buttons are disabled.
    const bool can = rights && rights->canManageUsers();
    m_pBtnAdd->setEnabled(can);
    m_pBtnDel->setEnabled(can);
}

// Returns 0 for consent; the callers drop the request on any other result.
int Widget_Account_Table::confirm(const QString &text, const QString &title)
{
    Dialog_Base dialog(new Widget_ConfirmBox(text), title, this);
    return dialog.exec();
}

namespace {
// The page's own check, made again where each change starts (the buttons only show it); a refusal
// is told.
bool managesAccounts()
{
    return userrights::check(userrights::Feature::Accounts);
}
}  // namespace

// Takes a row of the source model, not of the sorted view. The right is checked before the
// question, so nobody confirms a deletion that is then refused.
void Widget_Account_Table::deleteRow(int modelRow)
{
    if (!managesAccounts())
        return;
    if (confirm(textById(Text::DeleteThisUser), textById(Text::DeleteUser)) == 0)
        m_accounts.deleteUserAt(modelRow);
}

void Widget_Account_Table::modifyRow(int modelRow)
{
    KXUser *user = m_accounts.userAt(modelRow);
    const KXUser *current = Model_ServiceLocator::currentUser();
    // Everyone may open his own account; for another one the account right is needed. The
    // own-account test comes first because managesAccounts() tells the user of a refusal, which
    // must not happen when he edits himself.
    if (!user || (!(current && current->ID == user->ID) && !managesAccounts()))
        return;
    auto *body = new Widget_Account_Add(m_context, m_accounts, false, user, modelRow);
    Dialog_Base dialog(body, textById(Text::ModifyUser), this);
    dialog.setStayOnTop(true);
    dialog.raise();
    dialog.activateWindow();
    if (dialog.exec() == 0)
        m_context.notices().showNoticeOf(Text::UserModified);
}

void Widget_Account_Table::OnAddBtnClicked()
{
    if (!managesAccounts())
        return;
    // A new user has neither an object nor a row yet, hence the null pointer and -1.
    auto *body = new Widget_Account_Add(m_context, m_accounts, true, nullptr, -1);
    Dialog_Base dialog(body, textById(Text::AddUser), this);
    dialog.setStayOnTop(true);
    dialog.raise();
    dialog.activateWindow();
    dialog.exec();
}

void Widget_Account_Table::onDeleteClicked()
{
    if (!managesAccounts())
        return;
    // Asked before the ticks: an empty list has nothing ticked either, and the user would be told
    // to select someone who is not there.
    if (m_accounts.rowCount() == 0) {
        m_context.notices().showNotice(textById(Text::ThereIsNoUserToDelete), NoticeKind::Warning);
        return;
    }
    // The header sums up the rows' ticks: 0 means none, while 1 (some) and 2 (all) go on to the
    // question.
    if (m_table->checkHeader()->state == 0) {
        m_context.notices().showNotice(textById(Text::SelectTheUsersToDeleteFirst), NoticeKind::Warning);
        return;
    }
    if (confirm(textById(Text::DeleteTheSelectedUsers), textById(Text::DeleteUser)) != 0)
        return;
    if (!m_accounts.deleteCheckedUsers())
        m_context.notices().showNotice(textById(Text::TheAdministratorCannotBeDeleted), NoticeKind::Warning);
    // The signal carries screen coordinates: in a table of 600 by 300 the local centre (300, 150)
    // is mapped to its place on the screen.
    const QPoint centre = m_table->mapToGlobal(QPoint(m_table->width() / 2, m_table->height() / 2));
    emit StartWaitForDialgRequest(centre.x(), centre.y());
}
