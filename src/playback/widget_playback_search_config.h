// The pop-up panel of search options of the remote playback page: which stream, which record
// types and which part of the day a search asks for, and whether the panes play in synchronism.
// Widget_Playback_SearchConfig is what the page reads; Widget_Playback_Option is the panel with one
// box per record type, each with its colour on the time line, whose checked boxes make the search's
// record type mask (a recorder's codes or a camera's). Widget_Playback_Optionl is the panel of a
// device login whose device asks for a stream choice: two combo boxes, filled from what that device
// can search.
#pragma once

#include "app/text_ids.h"

#include <QFrame>
#include <QList>
#include <QString>

class KXDevParamWrap;
class KXSwitchControl;
class KXXPComboBox;
class QLabel;
class Model_AppConfig;
class QRadioButton;
class QTimeEdit;
class Widget_Playback_CheckBox;

class Widget_Playback_SearchConfig : public QFrame {
    Q_OBJECT
public:
    // The configuration tells the edition (relay) and whether the stream choice is offered.
    Widget_Playback_SearchConfig(const Model_AppConfig &config, QWidget *parent)
        : QFrame(parent), m_config(config)
    {
    }

    virtual void initPanel() = 0;
    virtual void connectPanel() = 0;
    virtual void applyLoginDevice() = 0;
    virtual void setSyncSwitch(bool on) = 0;
    virtual void setSyncSwitchEnabled(bool on) = 0;
    virtual quint64 recordTypeMask(bool ipc) const = 0;
    virtual QString endTime() const = 0;
    virtual QString beginTime() const = 0;
    virtual QString streamType(bool subAllowed) const = 0;

signals:
    void optionHide(bool hidden);
    void changeRemotePlayBackWay(bool sync);
    void changeSmartSearch(bool on);

protected:
    const Model_AppConfig &m_config;
};

class Widget_Playback_Option : public Widget_Playback_SearchConfig {
    Q_OBJECT
public:
    Widget_Playback_Option(const Model_AppConfig &config, QWidget *parent);

    void initPanel() override;
    void connectPanel() override;
    void applyLoginDevice() override;
    void setSyncSwitch(bool on) override;
    void setSyncSwitchEnabled(bool on) override;
    quint64 recordTypeMask(bool ipc) const override;
    QString endTime() const override;
    QString beginTime() const override;
    QString streamType(bool subAllowed) const override;

    KXSwitchControl *syncSwitch() const { return m_sync; }
    QRadioButton *subStreamButton() const { return m_sub; }
    // The record-type box of an object name ("m_pChkAllWidget", "m_pChkNormalWidget", ...).
    Widget_Playback_CheckBox *typeBox(const char *objectName) const;

    // One record type: its box, text, swatch colour and codes in a recorder's and a camera's mask.
    struct TypeRow {
        const char *objectName;
        Text::Id textId;
        const char *fixedText;
        unsigned rgb;
        bool shown;
        quint64 recorderCode;
        quint64 cameraCode;
    };
    static const QList<TypeRow> &typeRows();
    QTimeEdit *beginEdit() const { return m_begin; }
    QTimeEdit *endEdit() const { return m_end; }

private:
    void CheckAll(bool on);
    void UpdateCheckBox(bool);

    QList<Widget_Playback_CheckBox *> m_boxes;    // in the order of typeRows(), the all box first
    QList<Widget_Playback_CheckBox *> m_counted;  // the boxes the all box follows
    QRadioButton *m_main;
    QRadioButton *m_sub;
    QTimeEdit *m_begin;
    QTimeEdit *m_end;
    QLabel *m_syncLabel;
    KXSwitchControl *m_sync;
};

class Widget_Playback_Optionl : public Widget_Playback_SearchConfig {
    Q_OBJECT
public:
    Widget_Playback_Optionl(const Model_AppConfig &config, QWidget *parent);

    void initPanel() override;
    void connectPanel() override;
    void applyLoginDevice() override;
    void setSyncSwitch(bool on) override;
    void setSyncSwitchEnabled(bool on) override;
    quint64 recordTypeMask(bool ipc) const override;
    QString endTime() const override;
    QString beginTime() const override;
    QString streamType(bool subAllowed) const override;

    // The mask a search asks for with one record-type value of the combo box.
    static quint64 maskOfValue(unsigned value, bool ipc);

    KXXPComboBox *streamCombo() const { return m_stream; }
    KXXPComboBox *recordCombo() const { return m_record; }
    KXSwitchControl *syncSwitch() const { return m_sync; }
    QTimeEdit *beginEdit() const { return m_begin; }
    QTimeEdit *endEdit() const { return m_end; }

private:
    void fillRecordTypes();

    KXDevParamWrap *m_params = nullptr;
    KXXPComboBox *m_stream;
    KXXPComboBox *m_record;
    QTimeEdit *m_begin;
    QTimeEdit *m_end;
    QLabel *m_streamLabel;
    QLabel *m_recordLabel;
    QLabel *m_beginLabel;
    QLabel *m_endLabel;
    QLabel *m_syncLabel;
    KXSwitchControl *m_sync;
    bool m_connected = false;
};
