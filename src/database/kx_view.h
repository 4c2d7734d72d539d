#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The channel and stream shown in one pane of a saved view.
struct ViewChannelInfo {
    // The channel's identifier in the shared tree model.
    quint64 channelId = 0;
    // 0 main stream, 1 sub stream, 2 mobile stream.
    qint64 stream = 0;
};

// One saved view: a grid layout with a channel in some of its panes, a name and a dwell time. A row
// of TView with its rows of TViewChannel.
class KXView : public QObject {
    Q_OBJECT
public:
    explicit KXView(QObject *parent = nullptr);
    // Copies the stored fields and the panes; no parent, no used names.
    explicit KXView(const KXView &other);

    // Index of the grid layout.
    int screenIndex = 0;
    // Row ID in TView; 0 until stored.
    qint64 id = 0;
    QString name;
    // Pane index -> channel; panes without a channel have no entry.
    QMap<qint64, ViewChannelInfo> channels;
    // Dwell time in seconds.
    int time = 0;
    qint64 cruisePlanId = -1;
    // Names an edited group name must not take; never stored.
    QStringList usedNames;
};

// One tour plan: a named, ordered list of views. A row of TCruisePlan.
class KXCruisePlan : public QObject {
    Q_OBJECT
public:
    explicit KXCruisePlan(QObject *parent = nullptr);

    bool isDefault = false;
    // Row ID in TCruisePlan; 0 until stored.
    qint64 id = 0;
    QString name;
    // In tour order; not owned by parentage.
    QList<KXView *> views;
};
