// Record disks for the tests: folders that stand in for mounted file systems, each with a size the
// test sets; a folder's free space is its size less the bytes of the files under it, so writing or
// deleting recordings changes it as on a real disk.
#pragma once

#include "localrecord/recording/kx_local_disk.h"

#include <QDirIterator>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>

#include <memory>

namespace disktest {

constexpr quint64 kMiB = 1024 * 1024;

class StandIns {
public:
    StandIns()
    {
        auto *self = this;
        KXLocalDiskInfo::setVolumeSource([self] { return self->volumes(); });
        KXLocalDiskInfo::setSpaceSource([self](const QString &path, quint64 &total, quint64 &free) {
            return self->space(path, total, free);
        });
    }
    ~StandIns()
    {
        KXLocalDiskInfo::setVolumeSource({});
        KXLocalDiskInfo::setSpaceSource({});
    }

    // A disk of sizeMiB under the temporary folder; its root ends with "/".
    QString add(const QString &name, quint64 sizeMiB, int type = 3, bool readOnly = false)
    {
        const QString root = m_dir.filePath(name) + QLatin1Char('/');
        QDir().mkpath(root);
        QMutexLocker lock(&m_mutex);
        m_disks.insert(root, Disk{sizeMiB * kMiB, type, readOnly, false, 0});
        m_order << root;
        return root;
    }
    // A folder that exists already (the system's root, the home folder) as a disk with a fixed free
    // space; its files are not counted.
    QString addFixed(const QString &folder, quint64 sizeMiB, quint64 freeMiB)
    {
        const QString root = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        QMutexLocker lock(&m_mutex);
        m_disks.insert(root, Disk{sizeMiB * kMiB, 3, false, false, freeMiB * kMiB});
        m_order << root;
        return root;
    }
    QString addSystem(quint64 sizeMiB, quint64 freeMiB)
    {
        return addFixed(QStringLiteral("/"), sizeMiB, freeMiB);
    }
    // The file system is no longer mounted (its folder stays).
    void remove(const QString &root)
    {
        QMutexLocker lock(&m_mutex);
        m_disks.remove(root);
        m_order.removeAll(root);
    }
    void resize(const QString &root, quint64 sizeMiB)
    {
        QMutexLocker lock(&m_mutex);
        m_disks[root].size = sizeMiB * kMiB;
    }
    // Space queries of the disk fail (a drive that went away).
    void breakDisk(const QString &root)
    {
        QMutexLocker lock(&m_mutex);
        m_disks[root].broken = true;
    }
    // Bytes of the files under a folder.
    static quint64 used(const QString &root)
    {
        quint64 bytes = 0;
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            bytes += quint64(it.fileInfo().size());
        }
        return bytes;
    }
    QString path() const { return m_dir.path(); }

private:
    struct Disk {
        quint64 size;
        int type;
        bool readOnly;
        bool broken;
        quint64 fixedFree;
    };

    QList<LocalVolume> volumes()
    {
        QMutexLocker lock(&m_mutex);
        QList<LocalVolume> out;
        for (const QString &root : qAsConst(m_order))
            out << LocalVolume{root, m_disks.value(root).type, m_disks.value(root).readOnly};
        return out;
    }
    bool space(const QString &path, quint64 &total, quint64 &free)
    {
        QString best;
        Disk disk{};
        {
            QMutexLocker lock(&m_mutex);
            for (auto it = m_disks.cbegin(); it != m_disks.cend(); ++it) {
                if ((path + QLatin1Char('/')).startsWith(it.key()) && it.key().size() > best.size()) {
                    best = it.key();
                    disk = it.value();
                }
            }
        }
        if (best.isEmpty() || disk.broken)
            return false;
        total = disk.size;
        if (disk.fixedFree) {
            free = disk.fixedFree;
            return true;
        }
        const quint64 taken = used(best);
        free = taken >= disk.size ? 0 : disk.size - taken;
        return true;
    }

    QTemporaryDir m_dir;
    QMutex m_mutex;
    QMap<QString, Disk> m_disks;
    QStringList m_order;
};

}  // namespace disktest
