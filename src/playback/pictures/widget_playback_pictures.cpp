/*
 * Runs a picture search for one day and pages through its result. search() hands the span to the
 * shared search object, asks for page 0 and starts the time-out; the answer comes back as two
 * signals, one with the total, which sets up the page bar, and one for the pictures, which fills
 * the grid. When the grid reports that it is filled, the wait ends with searchEnded. Later pages
 * take the same way through requestPage but await no new total. m_pending and m_waitingPage tell
 * which answers are still awaited, and signals that come without their flag are ignored.
 */
#include "playback/pictures/widget_playback_pictures.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "face/library/kx_export_face_pic_dlg.h"
#include "playback/pictures/kx_pic_operate_obj.h"
#include "playback/pictures/kx_pic_playback_widget.h"
#include "playback/playback_ui.h"
#include "widgets/dialog_base.h"
#include "widgets/ss_tool_button.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The two arrays run in step: the sprite at an index belongs to the button at that index.
// OnPicPageBtnClick tells the buttons apart by these names, so a name changed here must be changed
// there too.
constexpr const char *kPageButtons[] = {"m_pBtnFirst", "m_pBtnPrev", "m_pBtnNext", "m_pBtnLast"};
constexpr const char *kPageSprites[] = {"faceID/first", "faceID/prev", "faceID/next", "faceID/last"};

}  // namespace

// Returned by reference, so the value can be set from outside. It is read at each start of the
// timer and a change counts from the next query.
int &Widget_Playback_Pictures::replyTimeoutMs()
{
    static int ms = 20000;
    return ms;
}

// The search object is shared by the process and not owned here. Its signals reach every page
// connected to it, which is why the handlers check their own flags first.
Widget_Playback_Pictures::Widget_Playback_Pictures(const AppContext &context, QWidget *parent)
    : QWidget(parent), m_pictures(KXPicOperateObj::shared())
{
    setObjectName(QStringLiteral("m_pPicWidget"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_4"));
    grid->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollArea_2"));
    m_scroll->setWidgetResizable(true);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents_3"));
    auto *contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setObjectName(QStringLiteral("verticalLayout_7"));
    m_grid = new KXPicPlayBackWidget(context, contents);
    m_grid->setObjectName(QStringLiteral("m_pSearchPlayBackPic"));
    contentsLayout->addWidget(m_grid);
    // The scroll area takes ownership of the contents, which were created without a parent.
    m_scroll->setWidget(contents);
    grid->addWidget(m_scroll, 0, 0);

    auto *bar = new QHBoxLayout;
    bar->setObjectName(QStringLiteral("horizontalLayout_7"));
    m_SelCheckAll = new QCheckBox(textById(Text::All), this);
    m_SelCheckAll->setObjectName(QStringLiteral("m_SelCheckAll"));
    bar->addWidget(m_SelCheckAll);
    m_pBtnBackup = new SSToolButton(this);
    m_pBtnBackup->setObjectName(QStringLiteral("m_pBtnBackup"));
    m_pBtnBackup->setFixedSize(24, 24);
    m_pBtnBackup->setToolTip(textById(Text::Save_224));
    m_pBtnBackup->setIconSize(QSize(20, 20));
    m_pBtnBackup->setSpriteStyle(pngResourcePath(QStringLiteral("preview/SaveView")), 3, 48, 6, 0);
    connect(m_pBtnBackup, &SSToolButton::clicked, this, &Widget_Playback_Pictures::backupSelectedPictures);
    bar->addWidget(m_pBtnBackup);
    bar->addStretch();
    for (int i = 0; i < 4; ++i) {
        auto *b = new SSToolButton(this);
        b->setObjectName(QLatin1String(kPageButtons[i]));
        b->setFixedSize(24, 24);
        b->setSpriteStyle(pngResourcePath(QLatin1String(kPageSprites[i])), 3, 16, 6, 0);
        m_pageButtons << b;
        connect(b, &SSToolButton::clicked, this, &Widget_Playback_Pictures::OnPicPageBtnClick);
        // The edit and the page label go into the bar before the third button is added, which
        // gives the order first, previous, number, count, next, last.
        if (i == 2) {
            m_pEditPage = new QLineEdit(this);
            m_pEditPage->setObjectName(QStringLiteral("m_pEditPage"));
            m_pEditPage->setMinimumSize(100, 23);
            m_pEditPage->setMaximumWidth(100);
            // The validator only keeps the text a positive number; the real upper bound, m_pages,
            // is checked when Return is pressed.
            m_pEditPage->setValidator(new QIntValidator(1, 666666666, m_pEditPage));
            m_pLabPage = new QLabel(QStringLiteral("/999999"), this);
            m_pLabPage->setObjectName(QStringLiteral("m_pLabPage"));
            m_pLabPage->setMinimumHeight(25);
            bar->addWidget(m_pEditPage);
            bar->addWidget(m_pLabPage);
        }
        bar->addWidget(b);
    }
    bar->addStretch();
    grid->addLayout(bar, 1, 0);

    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    // Both flags fall, whichever answer was missing, so isSearching() turns false before
    // searchEnded goes out.
    connect(m_timeout, &QTimer::timeout, this, [this] {
        // The query given up on: its late reply is dropped, never shown as a later page.
        m_pictures->endRequest();
        m_pending = false;
        m_waitingPage = false;
        pbui::notice(Text::NoPicturesWereFound);
        emit searchEnded();
    });
    connect(m_pictures, &KXPicOperateObj::updatePicPageCountReq, this,
            &Widget_Playback_Pictures::onPageCount);
    connect(m_pictures, &KXPicOperateObj::updatePlayBackPicForPageReq, this,
            &Widget_Playback_Pictures::onPageOfPictures);
    // New cards start unticked, so the box is cleared to match. setChecked does not emit clicked,
    // so onSelectAllClicked does not run from here.
    connect(m_grid, &KXPicPlayBackWidget::addPicPlayBackFinish, this, [this] {
        m_SelCheckAll->setChecked(false);
        endWait();
    });
    connect(m_SelCheckAll, &QCheckBox::clicked, this, &Widget_Playback_Pictures::onSelectAllClicked);
    connect(m_grid, &KXPicPlayBackWidget::picSelImageReq, this, &Widget_Playback_Pictures::onPictureChecked);
    // The bar stays hidden until the first total has arrived.
    setPageNavigatorVisible(false);
}

// Gives null for a name that no page button has.
SSToolButton *Widget_Playback_Pictures::pageButton(const char *objectName) const
{
    for (SSToolButton *b : m_pageButtons) {
        if (b->objectName() == QLatin1String(objectName))
            return b;
    }
    return nullptr;
}

void Widget_Playback_Pictures::setPageNavigatorVisible(bool on)
{
    m_pLabPage->setVisible(on);
    m_pEditPage->setVisible(on);
    m_SelCheckAll->setVisible(on);
    m_pBtnBackup->setVisible(on);
    for (SSToolButton *b : qAsConst(m_pageButtons))
        b->setVisible(on);
}

// The checks run from device to login to channels, and the first that fails shows the only notice.
// begin and end are times of the day, joined here to the chosen date.
bool Widget_Playback_Pictures::search(DeviceIteminfo *device, const QList<qint64> &channels, const QDate &day,
                                      const QString &begin, const QString &end, quint64 typeBits)
{
    if (!device) {
        pbui::notice(Text::SelectAChannelFirst);
        return false;
    }
    if (!device->loggedIn) {
        pbui::notice(Text::TheDeviceInformationHasNotBeen);
        return false;
    }
    if (channels.isEmpty()) {
        pbui::notice(Text::ChooseAtLeastOneChannel);
        return false;
    }
    QJsonArray numbers;
    for (qint64 c : channels)
        numbers.append(double(c));
    const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
    m_pictures->setSearchParams(date + QLatin1Char(' ') + begin, date + QLatin1Char(' ') + end, numbers,
                                typeBits, device);
    // A device without the picture channel has no pictures to show.
    if (!m_pictures->requestPage(0)) {
        pbui::notice(Text::NoPicturesWereFound);
        return false;
    }
    // Set only after the query has gone out: a refused search leaves the flags and the timer as
    // they were.
    m_pending = true;
    m_waitingPage = true;
    // Starting a running timer restarts it, so the new search gets the full time even if an
    // earlier one was still waiting.
    m_timeout->start(replyTimeoutMs());
    return true;
}

void Widget_Playback_Pictures::onPageCount(int total)
{
    if (!m_pending)
        return;
    m_pending = false;
    // Rounds up to whole pages: 60 pictures give 89 / 30 = 2 pages, 61 give 90 / 30 = 3, and none
    // gives 0.
    m_pages = total > 0 ? (total + KXPicOperateObj::kPageSize - 1) / KXPicOperateObj::kPageSize : 0;
    m_page = 0;
    m_pLabPage->setText(QStringLiteral("/%1").arg(m_pages));
    m_pEditPage->setText(QStringLiteral("1"));
    setPageNavigatorVisible(true);
}

// The flag falls first, so a repeated signal is ignored. An empty page still goes to the grid:
// that removes the old cards and brings the finish signal that ends the wait.
void Widget_Playback_Pictures::onPageOfPictures()
{
    if (!m_waitingPage)
        return;
    m_waitingPage = false;
    m_timeout->stop();
    if (m_pictures->pictures().isEmpty())
        pbui::notice(Text::NoPicturesWereFound);
    m_grid->showPictures(m_pictures->pictures());
}

void Widget_Playback_Pictures::endWait()
{
    m_timeout->stop();
    emit searchEnded();
}

// Pages count from 0 inside and from 1 in the edit: page 2 shows as "3". m_pending is left alone,
// so the page count from the search stays in force.
void Widget_Playback_Pictures::requestPage(int page)
{
    m_page = page;
    m_pEditPage->setText(QString::number(page + 1));
    if (!m_pictures->requestPage(page)) {
        pbui::notice(Text::NoPicturesWereFound);
        return;
    }
    m_waitingPage = true;
    m_timeout->start(replyTimeoutMs());
}

void Widget_Playback_Pictures::OnPicPageBtnClick()
{
    if (m_pages <= 0) {
        pbui::notice(Text::NoPicturesWereFound);
        return;
    }
    // One page at a time: clicks are ignored while a page is awaited.
    if (m_waitingPage)
        return;
    // The slot must be reached through a signal, since sender() names the button. With no known
    // name the current page is asked for again.
    const QString name = sender() ? sender()->objectName() : QString();
    int page = m_page;
    if (name == QLatin1String("m_pBtnFirst"))
        page = 0;
    else if (name == QLatin1String("m_pBtnLast"))
        page = m_pages - 1;
    else if (name == QLatin1String("m_pBtnPrev")) {
        // Previous on page 0 and next on the last page do nothing. With 3 pages the last is page
        // 2, so next stops there.
        if (m_page == 0)
            return;
        page = m_page - 1;
    } else if (name == QLatin1String("m_pBtnNext")) {
        if (m_page >= m_pages - 1)
            return;
        page = m_page + 1;
    }
    requestPage(page);
}

// Takes Return and Enter only while the page edit is shown; other keys go to the base class.
void Widget_Playback_Pictures::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) || !m_pEditPage->isVisible()) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (m_pages <= 0) {
        pbui::notice(Text::NoPicturesWereFound);
        return;
    }
    bool ok = false;
    const int number = m_pEditPage->text().toInt(&ok);
    if (!ok || number <= 0) {
        pbui::notice(Text::EnterAPageNumberFrom1);
        return;
    }
    // A number past the last page, or one entered while a page is awaited, is dropped without a
    // notice.
    if (number > m_pages || m_waitingPage)
        return;
    requestPage(number - 1);
}

void Widget_Playback_Pictures::onSelectAllClicked()
{
    // Once the box has shown the partial state it is tristate, and a click on an unticked box
    // leads to partial first. A click is meant as all or none, so partial is raised to checked,
    // with signals blocked.
    if (m_SelCheckAll->checkState() == Qt::PartiallyChecked) {
        const QSignalBlocker block(m_SelCheckAll);
        m_SelCheckAll->setCheckState(Qt::Checked);
    }
    // The wanted state is worked out before the cards change. While they do, onPictureChecked runs
    // for each changed card and rewrites this box, ending at the state that fits them all.
    m_grid->setAllChecked(m_SelCheckAll->checkState() == Qt::Checked);
}

// Signals are blocked so that only the look of the box changes. The empty case is tested first,
// because with no cards 0 of 0 would otherwise count as all ticked. With 12 of 30 ticked the box
// shows partial.
void Widget_Playback_Pictures::onPictureChecked()
{
    QList<QJsonObject> checked;
    m_grid->checkedPictures(checked);
    const int all = m_grid->imageWidgets().size();
    const QSignalBlocker block(m_SelCheckAll);
    if (checked.isEmpty())
        m_SelCheckAll->setCheckState(Qt::Unchecked);
    else if (checked.size() == all)
        m_SelCheckAll->setCheckState(Qt::Checked);
    else
        m_SelCheckAll->setCheckState(Qt::PartiallyChecked);
}

// Works on the ticked cards of the page on display; ticks do not carry over from other pages,
// whose cards are gone.
void Widget_Playback_Pictures::backupSelectedPictures()
{
    QList<QJsonObject> checked;
    m_grid->checkedPictures(checked);
    if (checked.isEmpty()) {
        pbui::notice(Text::TickAtLeastOneResultFirst);
        return;
    }
    // The pictures of a page are the device's background pictures ("Image").
    auto *body = new KXExportFacePicDlg(checked);
    body->setPictureKey(QStringLiteral("Image"));
    Dialog_Base frame(body, textById(Text::ExportPictures_1838), this);
    frame.exec();
}
