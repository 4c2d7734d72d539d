/*
 * Shows short notices in one reusable popup window near the bottom right of the primary screen,
 * and larger message boxes in the same window. Each show method fetches the popup, resets it, sets
 * style and content, and then shows it; content the popup refuses makes the helper delete it.
 * Content is either plain text or a file path turned into a link that reveals the file in the
 * desktop's file manager. NoticeEdition turns configuration flags into scheme numbers, which
 * select the colours. Other layers reach the helper through a sink registered at program start.
 */
#include "model_msg_helper.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "widgets/dialog_title_bar.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetrics>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The colour of an error's and a warning's text and title bar (at least 4.5:1 against the notice's
// ground and under the title bar's white text).
const char kErrorColour[] = "#B82020";
const char kWarningColour[] = "#8C5200";

// Suffix lists of the saved files a notice may link to, in small letters.
const QStringList &noticePictureSuffixes()
{
    // Built on the first call and kept for the rest of the run, so the pointers noticeSuffixesOf
    // hands out stay valid.
    static const QStringList list{QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp"),
                                  QStringLiteral("tiff")};
    return list;
}

const QStringList &noticeVideoSuffixes()
{
    static const QStringList list{QStringLiteral("rf"), QStringLiteral("mp4"), QStringLiteral("avi"),
                                  QStringLiteral("lf")};
    return list;
}

const QStringList &noticeReportSuffixes()
{
    static const QStringList list{QStringLiteral("txt"), QStringLiteral("xml"), QStringLiteral("xlsx")};
    return list;
}

// Types 1 and 4 share the picture list. A type without a list gives null, which setContent treats
// as refused content; type 0 is plain text and is handled before this is asked.
const QStringList *noticeSuffixesOf(int type)
{
    switch (type) {
        case 1:
        case 4:
            return &noticePictureSuffixes();
        case 2:
            return &noticeVideoSuffixes();
        case 3:
            return &noticeReportSuffixes();
        default:
            return nullptr;
    }
}

// An empty result means the title bar keeps the look it has; setResultStyle checks for that before
// applying it.
QString noticeSuccessTitleStyle(int scheme)
{
    switch (scheme) {
        case 1:
            return QStringLiteral("background-color:#00b450;");
        case 2:
            return QStringLiteral("background-color:#1b2026;");
        case 3:
            return QStringLiteral("background-color:#16272f;color: #f5f7f8;");
        default:
            return QString();
    }
}

// Unlike the title style, an empty result here is applied too, because it clears the colour of an
// earlier notice.
QString noticeSuccessTextStyle(int scheme)
{
    switch (scheme) {
        case 1:
            return QStringLiteral("color: #00b450;");
        case 2:
            return QStringLiteral("color: black;");
        default:
            return QString();
    }
}

// An empty result leaves the label with the colour that the result style gave it.
QString noticePlainTextStyle(int scheme)
{
    switch (scheme) {
        case 1:
            return QStringLiteral("color: rgb(0, 180, 80);");
        case 2:
            return QStringLiteral("color: rgb(27, 32, 38);");
        case 3:
            return QStringLiteral("color: rgb(22, 39, 47);");
        default:
            return QString();
    }
}

// The QPointer turns null by itself when the registered helper is destroyed, which lets instance()
// notice this and create another.
QPointer<Model_MsgHelper> &registeredMsgHelper()
{
    static QPointer<Model_MsgHelper> helper;
    return helper;
}

}  // namespace

NoticeEdition NoticeEdition::fromConfig(const Model_AppConfig &config)
{
    NoticeEdition e;
    e.scheme1First = config.editionFlag(EditionFlag::GreenSchemeA);
    e.scheme1Second = config.editionFlag(EditionFlag::GreenSchemeB);
    e.scheme2 = config.editionFlag(EditionFlag::DarkRed);
    e.scheme3 = config.editionFlag(EditionFlag::WhiteText);
    e.scheme4 = config.editionFlag(EditionFlag::LightTheme);
    e.scheme5 = config.editionFlag(EditionFlag::AlternativeCaption);
    e.scheme6 = config.editionFlag(EditionFlag::OrangeFrame);
    return e;
}

// Several flags may be set at once, so the order of the tests decides. With scheme3 and scheme5
// both set the result is 5, since scheme3 is tested last. Content type 4 ignores scheme1Second:
// with that flag and scheme6 set, type 4 gives 6 while type 1 gives 1.
int NoticeEdition::linkScheme(int contentType) const
{
    const bool one = contentType == 4 ? scheme1First : (scheme1First || scheme1Second);
    if (one)
        return 1;
    if (scheme2)
        return 2;
    if (scheme4)
        return 4;
    if (scheme5)
        return 5;
    if (scheme6)
        return 6;
    if (scheme3)
        return 3;
    return 0;
}

// Tests scheme3 before scheme2, the reverse of plainScheme: with both set, this returns 3 and
// plainScheme returns 2.
int NoticeEdition::successScheme() const
{
    if (scheme1First || scheme1Second)
        return 1;
    if (scheme3)
        return 3;
    if (scheme2)
        return 2;
    return 0;
}

int NoticeEdition::plainScheme() const
{
    if (scheme1First || scheme1Second)
        return 1;
    if (scheme2)
        return 2;
    if (scheme3)
        return 3;
    return 0;
}

void Picture_label::mousePressEvent(QMouseEvent *event)
{
    emit openFileReq();
    // An ignored press travels on to the parent widget after the signal has been handled.
    event->ignore();
}

Widget_Popup::Widget_Popup(QWidget *parent, int interval, bool keep, int titleBarKind)
    : QDialog(parent),
      m_interval(interval),
      m_keep(keep),
      m_timer(new QTimer(this)),
      m_textLabel(new QLabel(this)),
      m_pictureLabel(new Picture_label(this)),
      m_iconLabel(new QLabel(this)),
      m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("tooltip"));
    setFixedSize(kNoticeSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Makes the popup a frameless top-level window of the tooltip kind.
    setWindowFlags(Qt::ToolTip);
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_pictureLabel->setStyleSheet(QStringLiteral("color:rgb(15,76,178);"));
    m_pictureLabel->setCursor(Qt::PointingHandCursor);
    m_pictureLabel->setScaledContents(true);
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    connect(m_pictureLabel, &Picture_label::openFileReq, this, &Widget_Popup::openFile);
    m_textLabel->setObjectName(QStringLiteral("noticeText"));
    m_textLabel->setCursor(Qt::PointingHandCursor);
    m_textLabel->setWordWrap(true);
    m_textLabel->setStyleSheet(QStringLiteral("color:rgb(15,76,178);"));
    m_textLabel->setAlignment(Qt::AlignCenter);
    // Wrapped lines keep clear of the window's edges.
    m_textLabel->setContentsMargins(10, 0, 10, 4);
    m_textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                         Qt::LinksAccessibleByKeyboard);
    // QLabel emits linkActivated with the link's target, which is the full path written by
    // linkHtml and not the shortened text on screen.
    connect(m_textLabel, &QLabel::linkActivated, this, &Widget_Popup::openFolder);

    m_titleBar = new Dialog_TitleBar(titleBarKind, this);
    connect(m_titleBar, &Dialog_TitleBar::closeRequest, this, &Widget_Popup::closeResponse);
    // The title bar must stay the first layout item with stretch 1; reset() puts a replacement
    // back in the same place.
    m_layout->addWidget(m_titleBar, 1);
    m_layout->addSpacing(2);
    m_layout->addWidget(m_iconLabel);
    m_layout->addWidget(m_pictureLabel);
    m_layout->addWidget(m_textLabel);
    m_layout->setContentsMargins(0, 0, 0, 0);

    // The timer is only prepared here. It starts in reset() or setContent(), and an interval of 0
    // never starts it.
    m_timer->setInterval(interval);
    connect(m_timer, &QTimer::timeout, this, &Widget_Popup::closeResponse);
}

// Returns the stored function by reference, so assigning to the result replaces how URLs are
// opened for every caller in this file.
std::function<bool(const QUrl &)> &Widget_Popup::openUrlHook()
{
    static std::function<bool(const QUrl &)> hook = [](const QUrl &url) {
        return QDesktopServices::openUrl(url);
    };
    return hook;
}

// Prepares the reused window for its next notice and has to run before title, style and content
// are set, because it restores the size, the default title and the timing.
void Widget_Popup::reset(int interval, bool keep, int titleBarKind)
{
    // A message box enlarges the reused window; every other notice has the notice size.
    setFixedSize(kNoticeSize);
    // A countdown left from the previous notice would otherwise close the new one early, or close
    // a message box that has no interval.
    m_timer->stop();
    // Remembered for enterEvent, which compares it with the pointer's position to tell a real
    // movement from a window opening under a resting pointer.
    m_pointerAtShow = QCursor::pos();
    m_interval = interval;
    m_keep = keep;
    // A title bar's kind is fixed when it is built, so another kind needs a new bar. Replacing it
    // also drops the old bar's style sheet, such as the red background of an error.
    if (m_titleBar && m_titleBar->titleType() != titleBarKind) {
        delete m_titleBar;
        m_titleBar = nullptr;
    }
    if (!m_titleBar) {
        m_titleBar = new Dialog_TitleBar(titleBarKind, this);
        m_layout->insertWidget(0, m_titleBar, 1);
        connect(m_titleBar, &Dialog_TitleBar::closeRequest, this, &Widget_Popup::closeResponse);
    }
    m_titleBar->setTitle(textById(Text::Notice));
    m_timer->setInterval(interval);
    // With an interval of 0 the notice stays until its title bar asks to close.
    if (interval > 0)
        m_timer->start();
}

void Widget_Popup::setTitle(const QString &text)
{
    m_titleBar->setTitle(text);
}

// Sets icon, colours and, on failure, the label's text. The success branch returns early and
// leaves the text alone, so it may run before or after setContent. The failure branch writes to
// the label, so the show methods that can fail run it before setContent.
void Widget_Popup::setResultStyle(bool success, bool defaultFailureText)
{
    m_kind = success ? NoticeKind::Success : NoticeKind::Error;
    if (success) {
        m_iconSuccess = true;
        m_iconLabel->setPixmap(QPixmap(pngResourcePath(QStringLiteral("common/CustomDialog/success"))));
        const int scheme = m_edition.successScheme();
        const QString title = noticeSuccessTitleStyle(scheme);
        if (!title.isEmpty())
            m_titleBar->setStyleSheet(title);
        // The reused window may have shown a warning or an error last: its red or amber text goes.
        m_textLabel->setStyleSheet(noticeSuccessTextStyle(scheme));
        return;
    }
    m_iconSuccess = false;
    m_iconLabel->setPixmap(QPixmap(pngResourcePath(QStringLiteral("common/CustomDialog/failed"))));
    // Red and amber dark enough to read on the notice's light ground, and white titles on them.
    m_textLabel->setStyleSheet(QStringLiteral("color:%1;").arg(QLatin1String(kErrorColour)));
    m_titleBar->setStyleSheet(QStringLiteral("background-color:%1;").arg(QLatin1String(kErrorColour)));
    m_pictureLabel->hide();
    m_textLabel->setText(defaultFailureText ? textById(Text::TheOperationFailed) : m_contentText);
    m_textLabel->show();
    m_titleBar->hideTitleIcon();
}

void Widget_Popup::setNoticeKind(NoticeKind kind)
{
    // Success and error share setResultStyle; only a warning has its own icon and colour below.
    if (kind != NoticeKind::Warning) {
        setResultStyle(kind == NoticeKind::Success, false);
        return;
    }
    m_kind = kind;
    m_iconSuccess = false;
    m_iconLabel->setPixmap(QPixmap(pngResourcePath(QStringLiteral("common/CustomDialog/warning"))));
    m_textLabel->setStyleSheet(QStringLiteral("color:%1;").arg(QLatin1String(kWarningColour)));
    m_titleBar->setStyleSheet(QStringLiteral("background-color:%1;").arg(QLatin1String(kWarningColour)));
    m_pictureLabel->hide();
    m_textLabel->setText(m_contentText);
    m_textLabel->show();
    m_titleBar->hideTitleIcon();
}

// Scheme 0 and any number not listed get the default blue. The colour goes into the link itself,
// so it holds whatever style sheet the label has.
QString Widget_Popup::linkColour(int scheme)
{
    switch (scheme) {
        case 1:
            return QStringLiteral("rgb(0, 180, 80)");
        case 2:
            return QStringLiteral("rgb(27, 32, 38)");
        case 3:
            return QStringLiteral("rgb(22, 39, 47)");
        case 4:
            return QStringLiteral("rgb(74, 74, 74)");
        case 5:
            return QStringLiteral("rgb(51, 51, 51)");
        case 6:
            return QStringLiteral("rgb(255, 109, 0)");
        default:
            return QStringLiteral("rgb(15,76,178)");
    }
}

// Only the visible text is shortened, to 160 pixels in the application font; the target keeps the
// whole path. The three values go into a single arg() call because chained calls would also
// replace a sequence such as %2 occurring inside the path.
QString Widget_Popup::linkHtml(const QString &path, const QString &colour)
{
    const QString shown = QFontMetrics(QGuiApplication::font()).elidedText(path, Qt::ElideRight, 160);
    // The path is file-system text, not markup: escape it in both places.
    return QStringLiteral("<a style=\"color:%1;\" href = \"%2\">%3</a>")
        .arg(colour, path.toHtmlEscaped(), shown.toHtmlEscaped());
}

// Takes type 0 as plain text and other types as a file path that must end in a suffix listed for
// the type. On false both labels are hidden and the new text and type are already stored, so the
// caller must not show the window.
bool Widget_Popup::setContent(const QString &text, int type)
{
    m_contentType = type;
    m_contentText = text;
    m_textLabel->clear();
    m_textLabel->hide();
    m_pictureLabel->hide();
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    // Compared in small letters: /data/Shot.PNG gives png, which types 1 and 4 accept and type 3
    // refuses. Without a dot the whole text is compared with the list.
    const QString suffix = (dot < 0 ? text : text.mid(dot + 1)).toLower();
    if (type == 0) {
        // The notice's text may hold names from outside: shown as written, never as markup.
        m_textLabel->setTextFormat(Qt::PlainText);
        m_textLabel->setText(text);
        m_textLabel->show();
        const QString style = noticePlainTextStyle(m_edition.plainScheme());
        if (!style.isEmpty())
            m_textLabel->setStyleSheet(style);
    } else {
        const QStringList *suffixes = noticeSuffixesOf(type);
        if (!suffixes || !suffixes->contains(suffix))
            return false;
        m_textLabel->show();
        m_textLabel->setTextFormat(Qt::RichText);
        m_textLabel->setText(linkHtml(text, linkColour(m_edition.linkScheme(type))));
    }
    // Starting a running timer begins its interval again, so the countdown is measured from the
    // moment the content is in place.
    if (m_interval > 0)
        m_timer->start(m_interval);
    return true;
}

// Reached from the timer and from the title bar. The window is hidden and not deleted, so the next
// notice can reuse it; the timer repeats by default and has to be stopped.
void Widget_Popup::closeResponse()
{
    m_timer->stop();
    hide();
    emit HideWidget();
}

void Widget_Popup::enterEvent(QEvent *event)
{
    // Only a pointer moved onto the notice holds it; one that rested where the notice opened
    // (often over a page's buttons in the corner) does not.
    if (QCursor::pos() != m_pointerAtShow)
        m_timer->stop();
    QDialog::enterEvent(event);
}

void Widget_Popup::leaveEvent(QEvent *event)
{
    // The full interval begins again when the pointer leaves, not the time that remained. A notice
    // without an interval still stays open.
    if (m_interval > 0)
        m_timer->start(m_interval);
    QDialog::leaveEvent(event);
}

void Widget_Popup::openFolder(QString url)
{
    showInFileManager(url, this);
}

void showInFileManager(const QString &file, QObject *context)
{
    // The desktop's file manager shows the file selected in its folder (ShowItems of
    // org.freedesktop.FileManager1); where no file manager answers, the folder opens. The path
    // travels as a file URL argument, never through a command line.
    const QString path = QString(file).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // For /data/shots/a.png this is /data/shots, the folder both fallbacks below open.
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    QDBusConnection bus = Widget_Popup::fileManagerBusHook()();
    if (!bus.isConnected()) {
        Widget_Popup::openUrlHook()(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString()} << QString();
    // The call is asynchronous, so the interface keeps running while the file manager answers. The
    // watcher is a child of context: if that is destroyed first, the watcher goes too and the
    // fallback does not run.
    auto *watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(call, Widget_Popup::kFileManagerTimeoutMs), context);
    // The folder is captured by value because this function has returned by the time the answer
    // arrives.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher *answer) {
        // An error reply covers a missing file manager as well as one that does not answer within
        // the timeout.
        if (answer->isError())
            Widget_Popup::openUrlHook()(folder);
        answer->deleteLater();
    });
}

// Works like openUrlHook: assigning to the result changes which bus showInFileManager asks for,
// and a connection that is not open leads to the folder fallback.
std::function<QDBusConnection()> &Widget_Popup::fileManagerBusHook()
{
    static std::function<QDBusConnection()> hook = [] { return QDBusConnection::sessionBus(); };
    return hook;
}

void Widget_Popup::openFile()
{
    const QString path = QString(m_contentText).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QUrl url = QUrl::fromLocalFile(path);
    qDebug() << "str = " << url.toString();
    // Content types other than 1 are not opened directly, not even type 4, which accepts the same
    // picture suffixes.
    if (m_contentType == 1)
        openUrlHook()(url);
}

namespace {
// The notices of the layers without widgets go to the helper wherever this service is part of the
// program (made on first use, as Model_MsgHelper::instance() makes it).
[[maybe_unused]] const bool g_noticesTaken = [] {
    // This runs during static initialisation, before main. The lambdas therefore look up the
    // helper when they are called and do not capture one here.
    usernotice::setSink({[](const QString &text, NoticeKind kind) {
                             if (Model_MsgHelper *helper = Model_MsgHelper::instance())
                                 helper->showNotice(text, kind);
                         },
                         [](const QString &text, bool success, bool defaultFailureText) {
                             if (Model_MsgHelper *helper = Model_MsgHelper::instance())
                                 helper->showStateMessage(text, success, defaultFailureText);
                         }});
    return true;
}();
}  // namespace

Model_MsgHelper::Model_MsgHelper(QObject *parent) : QObject(parent)
{
    // The first living helper stays registered; a later one does not displace it.
    if (!registeredMsgHelper())
        registeredMsgHelper() = this;
}

Model_MsgHelper::~Model_MsgHelper()
{
    // The helper owned by the application goes with the application's children, after the widget
    // system has shut down; a window can no longer be deleted then and ends with the process.
    if (QCoreApplication::closingDown())
        return;
    // The popup is created without a parent, so nothing else in Qt's object tree would delete it.
    delete m_popup;
}

Model_MsgHelper *Model_MsgHelper::instance()
{
    // Before the service locator made one (tools, tests), or after the one in use was deleted: a
    // helper owned by the application, which registers itself.
    if (!registeredMsgHelper())
        new Model_MsgHelper(qApp);
    return registeredMsgHelper();
}

// Kept here as well as passed on, because the popup may not exist yet or may be dropped and
// created again; ensurePopup hands the kept value to each new one.
void Model_MsgHelper::setNoticeEdition(const NoticeEdition &edition)
{
    m_edition = edition;
    if (m_popup)
        m_popup->setEdition(edition);
}

// Creates the window on first need and again after dropPopup. The constructor's arguments are only
// starting values, since each show method calls reset() on the result at once.
Widget_Popup *Model_MsgHelper::ensurePopup()
{
    if (!m_popup) {
        m_popup = new Widget_Popup(nullptr, 3000, false, 0);
        m_popup->setEdition(m_edition);
    }
    return m_popup;
}

void Model_MsgHelper::dropPopup()
{
    delete m_popup;
    // Cleared so that ensurePopup builds a fresh window the next time.
    m_popup = nullptr;
}

namespace {
// The height of the status bar and a page's bottom button row together.
constexpr int kNoticeFootMargin = 80;
}  // namespace

void Model_MsgHelper::placeBottomRight()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // The available area leaves out desktop panels and may not start at 0, so its origin is added
    // below. With 1920 by 1080 at the origin and a popup of 300 by 200, the window goes to x 1619
    // and y 800. The same area stands in when there is no primary screen.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    // Lifted above the status bar and the row of Save and Copy buttons at the foot of the pages, so a
    // notice that stays never hides the buttons the person clicks next.
    m_popup->move(available.x() + available.width() - m_popup->width() - 1,
                  available.y() + available.height() - m_popup->height() - kNoticeFootMargin);
    m_popup->show();
}

void Model_MsgHelper::showMessage(const QString &text)
{
    if (text.isEmpty())
        return;
    // Title bar kind 2 goes with success here and in the other timed text notices, and kind 3 with
    // problems, so switching between them rebuilds the bar.
    ensurePopup()->reset(3000, false, 2);
    m_popup->setResultStyle(true, true);
    if (m_popup->setContent(text, 0))
        placeBottomRight();
    else
        dropPopup();
}

void Model_MsgHelper::showNotice(const QString &text, NoticeKind kind)
{
    if (text.isEmpty())
        return;
    // A refusal or a failure stays long enough to be read before the person looks away.
    ensurePopup()->reset(kind == NoticeKind::Success ? 3000 : kProblemNoticeMs, false,
                         kind == NoticeKind::Success ? 2 : 3);
    m_popup->setNoticeKind(kind);
    if (m_popup->setContent(text, 0))
        placeBottomRight();
    else
        dropPopup();
}

// Both the wording and the kind follow from the text's id, so the caller cannot pair a text with a
// different kind.
void Model_MsgHelper::showNoticeOf(Text::Id textId)
{
    showNotice(textById(textId), usernotice::kindOf(textId));
}

void Model_MsgHelper::showStateMessage(const QString &text, bool success, bool defaultFailureText)
{
    if (text.isEmpty())
        return;
    // Success and failure both use three seconds here, whereas showNotice gives problems their own
    // duration.
    ensurePopup()->reset(3000, false, success ? 2 : 3);
    m_popup->setResultStyle(success, defaultFailureText);
    if (m_popup->setContent(text, 0))
        placeBottomRight();
    else
        dropPopup();
}

// Shows a saved file as a link, or plain text for type 0. The content type chooses both the title
// and the accepted suffixes: notes.txt with type 3 gets a link under the file-saved title, while
// with type 1 it is refused and no notice appears.
void Model_MsgHelper::showTypedMessage(const QString &text, int contentType, bool success, bool keep,
                                       int interval, bool defaultFailureText)
{
    if (text.isEmpty())
        return;
    ensurePopup()->reset(interval, keep, success ? 2 : 3);
    QString title;
    switch (contentType) {
        case 1:
            title = textById(Text::Capture);
            break;
        case 2:
            title = textById(Text::RecordingSaved);
            break;
        case 3:
        case 4:
            title = textById(Text::FileSaved);
            break;
        default:
            break;
    }
    // Has to follow reset(), which writes the general notice title. A type without a case above
    // leaves the title empty.
    m_popup->setTitle(title);
    m_popup->setResultStyle(success, defaultFailureText);
    if (m_popup->setContent(text, contentType))
        placeBottomRight();
    else
        dropPopup();
}

void Model_MsgHelper::showFileMessage(const QString &path, int contentType)
{
    if (path.isEmpty())
        return;
    ensurePopup()->reset(6000, false, 0);
    m_popup->setTitle(QString());
    // The path is checked before anything is styled, because a refused one ends with the popup
    // being deleted.
    if (!m_popup->setContent(path, contentType)) {
        dropPopup();
        return;
    }
    // The success style changes icon and colours but not the label's text, so the link set above
    // survives.
    m_popup->setResultStyle(true, true);
    placeBottomRight();
}

void Model_MsgHelper::showMessageBox(const QString &title, const QString &text, int boxKind, bool keep)
{
    // Interval 0 keeps the box open until it is closed by hand. Unlike the notices, an empty text
    // is not turned away here.
    ensurePopup()->reset(0, keep, 0);
    m_popup->setTitle(title);
    // Box kind 2 is shown as a success and every other kind as an error.
    m_popup->setResultStyle(boxKind == 2, true);
    if (!m_popup->setContent(text, 0)) {
        dropPopup();
        return;
    }
    // Enlarged only after reset(), which would put the notice size back; the next notice shrinks
    // the window again the same way.
    m_popup->setFixedSize(400, 200);
    m_popup->raise();
    m_popup->show();
}

// Passes the call on as a signal and leaves the popup untouched.
void Model_MsgHelper::supportFaceAlarmResp()
{
    emit showFaceAlarm();
}
