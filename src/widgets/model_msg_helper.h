#pragma once

#include <QDBusConnection>
#include <QDialog>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>

#include "app/text_ids.h"
#include "app/user_notices.h"

#include <functional>

class Dialog_TitleBar;
class Model_AppConfig;
class QTimer;
class QVBoxLayout;

// Which notice colour schemes the edition asks for: one flag per scheme, scheme 1 by either of
// two flags. The edition customisation fills it; all clear means the default colours.
struct NoticeEdition {
    bool scheme1First = false;
    bool scheme1Second = false;
    bool scheme2 = false;
    bool scheme3 = false;
    bool scheme4 = false;
    bool scheme5 = false;
    bool scheme6 = false;

    // The schemes the configuration store's edition flags ask for.
    static NoticeEdition fromConfig(const Model_AppConfig &config);

    // The scheme (0 = default) that wins for each use when several flags are set.
    int linkScheme(int contentType) const;
    int successScheme() const;
    int plainScheme() const;
};

// A label that reports presses and lets the parent see them too.
class Picture_label : public QLabel {
    Q_OBJECT
public:
    explicit Picture_label(QWidget *parent = nullptr) : QLabel(parent) {}

signals:
    void openFileReq();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// The transient notice window in the screen's bottom-right corner; reused for every notice.
class Widget_Popup : public QDialog {
    Q_OBJECT
public:
    Widget_Popup(QWidget *parent, int interval, bool keep, int titleBarKind);

    void reset(int interval, bool keep, int titleBarKind);
    void setTitle(const QString &text);
    void setResultStyle(bool success, bool defaultFailureText);
    // The look of a notice of that kind, showing the content text as it is.
    void setNoticeKind(NoticeKind kind);
    NoticeKind noticeKind() const { return m_kind; }
    bool setContent(const QString &text, int type);
    void setEdition(const NoticeEdition &edition) { m_edition = edition; }

    // The rich text of a file link as the text label shows it.
    static QString linkHtml(const QString &path, const QString &colour);
    static QString linkColour(int scheme);

    int contentType() const { return m_contentType; }
    int interval() const { return m_interval; }
    bool keep() const { return m_keep; }
    QString contentText() const { return m_contentText; }
    QTimer *timer() const { return m_timer; }
    QLabel *textLabel() const { return m_textLabel; }
    Picture_label *pictureLabel() const { return m_pictureLabel; }
    QLabel *iconLabel() const { return m_iconLabel; }
    Dialog_TitleBar *titleBar() const { return m_titleBar; }
    bool iconIsSuccess() const { return m_iconSuccess; }

    QSize sizeHint() const override { return QSize(200, 150); }

    // Opens a URL in place of the desktop (tests answer here); by default QDesktopServices.
    static std::function<bool(const QUrl &)> &openUrlHook();
    // The bus on which the desktop's file manager is asked to show a file; by default the session bus.
    static std::function<QDBusConnection()> &fileManagerBusHook();

    static constexpr QSize kNoticeSize{220, 165};
    static constexpr int kFileManagerTimeoutMs = 3000;

signals:
    void HideWidget();

public slots:
    void closeResponse();
    void openFile();
    void openFolder(QString url);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_contentType = 0;
    int m_interval;
    bool m_keep;
    QString m_contentText;
    QTimer *m_timer;
    QLabel *m_textLabel;
    Picture_label *m_pictureLabel;
    QLabel *m_iconLabel;
    QVBoxLayout *m_layout;
    Dialog_TitleBar *m_titleBar = nullptr;
    NoticeEdition m_edition;
    bool m_iconSuccess = false;
    QPoint m_pointerAtShow;
    NoticeKind m_kind = NoticeKind::Success;
};

// Asks the desktop's file manager to show the file selected in its folder (the folder alone where
// no file manager answers). The pending answer lives as a child of context.
void showInFileManager(const QString &file, QObject *context);

// The one process-wide notice service: transient notices and fixed message boxes, all shown in
// one reused Widget_Popup. GUI thread only.
class Model_MsgHelper : public QObject {
    Q_OBJECT
public:
    explicit Model_MsgHelper(QObject *parent = nullptr);
    ~Model_MsgHelper() override;

    // The helper the service locator created (made on first use when there is none yet).
    static Model_MsgHelper *instance();

    // A success notice (the transient notice of the original design).
    void showMessage(const QString &text);
    // How long a warning or an error stays (a success: 3000 ms).
    static constexpr int kProblemNoticeMs = 6000;
    // A transient notice of the given kind, bottom right.
    void showNotice(const QString &text, NoticeKind kind);
    // The notice of a text of the table, of the kind that text reports (usernotice::kindOf).
    void showNoticeOf(Text::Id textId);
    void showStateMessage(const QString &text, bool success, bool defaultFailureText);
    void showTypedMessage(const QString &text, int contentType, bool success, bool keep, int interval,
                          bool defaultFailureText);
    void showFileMessage(const QString &path, int contentType);
    void showMessageBox(const QString &title, const QString &text, int boxKind, bool keep);

    void setNoticeEdition(const NoticeEdition &edition);
    Widget_Popup *popup() const { return m_popup; }

signals:
    void showFaceAlarm();

public slots:
    void supportFaceAlarmResp();

private:
    Widget_Popup *ensurePopup();
    void placeBottomRight();
    void dropPopup();

    // The application deletes its remaining top-level widgets before its children: the popup may
    // be gone before the helper is.
    QPointer<Widget_Popup> m_popup;
    NoticeEdition m_edition;
};
