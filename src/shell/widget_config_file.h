#pragma once

#include <QPointer>
#include <QWidget>

#include "app/text_ids.h"
#include "widgets/kxxp_combo_box.h"

class Model_AppConfig;
class Model_MsgHelper;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class Model_AppConfig;

// The File tab of the local settings page: record and snapshot file types, maximum file size, the
// low-disk alarm threshold, the folders and the alarm sounds (and the language in device-login
// mode). It reads the settings once; the page's Save writes.
class Widget_Config_File : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDiskMinimum = 500;

    Widget_Config_File(const Model_AppConfig &config, Model_MsgHelper &notices, QWidget *parent = nullptr);

    // The disk field as a base-10 number, 0 when it is not one.
    int diskFree() const;
    bool diskAlarm() const;
    int recordType() const;
    int maxSize() const;
    int captureType() const;
    QString pictureFolder() const;
    QString videoFolder() const;
    QString soundAlarmInput() const;
    QString soundMotion() const;
    QString soundPerson() const;
    QString soundVideo() const;
    uint selectedLanguage(QString *code) const;
    void setDefaults();
    void showDiskFreeTip();

    QLineEdit *diskField() const { return m_disk; }
    QCheckBox *diskAlarmBox() const { return m_diskAlarm; }
    QComboBox *recordTypeList() const { return m_recordType; }
    QComboBox *sizeList() const { return m_size; }
    QComboBox *captureList() const { return m_capture; }
    KxFileComboBox *pictureList() const { return m_picture; }
    KxFileComboBox *videoList() const { return m_video; }
    KxFileComboBox *soundAlarmList() const { return m_soundAlarm; }
    KxFileComboBox *soundVideoList() const { return m_soundVideo; }
    KxFileComboBox *soundMotionList() const { return m_soundMotion; }
    KxFileComboBox *soundPersonList() const { return m_soundPerson; }

private slots:
    void doComboBoxTextChanged();
    void dotextEditedResponse(const QString &freeDisk);
    void StateChangeRes(int state);
    void RecordTypeChange(int index);
    void Languageboxtip(const QString &text);

private:
    const Model_AppConfig &m_config;
    Model_MsgHelper &m_notices;
    QGroupBox *buildFileGroup();
    QGroupBox *buildPathGroup();
    QGroupBox *buildSoundGroup(const Model_AppConfig &config);
    // The stored choices into the controls; the language list only in device-login mode.
    void loadSettings(const Model_AppConfig &config, bool deviceLogin);
    void fillRecordTypes(bool deviceLogin);
    // Shows or hides a sound row: its label, list and preview button.
    void setSoundRowVisible(KxFileComboBox *list, bool visible);
    KxFileComboBox *addSoundRow(QLayout *grid, Text::Id labelText, Text::Id captionText,
                                const QString &stored);
    void fillSizes(int recordType);
    void play(KxFileComboBox *list);

    KXXPComboBox *m_language;
    QLabel *m_languageLabel;
    KXXPComboBox *m_recordType;
    QComboBox *m_capture;
    KXXPComboBox *m_size;
    QFrame *m_diskFrame;
    QCheckBox *m_diskAlarm;
    QLineEdit *m_disk;
    KxFileComboBox *m_picture;
    KxFileComboBox *m_video;
    QGridLayout *m_soundGrid = nullptr;
    KxFileComboBox *m_soundAlarm = nullptr;
    KxFileComboBox *m_soundVideo = nullptr;
    KxFileComboBox *m_soundMotion = nullptr;
    KxFileComboBox *m_soundPerson = nullptr;
    int64_t m_soundId = 0;  // the sound file the person plays, while it plays
};
