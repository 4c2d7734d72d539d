#pragma once

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

class kxChannelData;

// The tree's channels by their database ID: one array of (ID, item) pairs in ID order, 16 bytes a
// channel where a map node took 48 (a site's start-up holds hundreds of thousands of channels).
// Channels come in ID order at the load and a new channel takes a higher ID than those before, so an
// insert mostly appends. A removal leaves a hole in place, which the same ID takes again (a reload
// takes each channel out and puts its new item in) and which a later insert or squeeze closes: taking
// channels out never moves the others, so a walk over the index may take out the channel it stands on.
// Walks the items in ID order, as a map by ID does. GUI thread only, as the tree.
class ChannelIndex {
    struct Entry {
        quint64 id;
        kxChannelData *channel;  // null: a hole left by a removal
    };

public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = kxChannelData *;
        using difference_type = std::ptrdiff_t;
        using pointer = kxChannelData *const *;
        using reference = kxChannelData *const &;

        const_iterator() = default;
        reference operator*() const { return m_at->channel; }
        quint64 key() const { return m_at->id; }
        kxChannelData *value() const { return m_at->channel; }
        const_iterator &operator++()
        {
            ++m_at;
            skipHoles();
            return *this;
        }
        const_iterator operator++(int)
        {
            const const_iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const const_iterator &other) const { return m_at == other.m_at; }
        bool operator!=(const const_iterator &other) const { return m_at != other.m_at; }

    private:
        friend class ChannelIndex;
        const_iterator(const Entry *at, const Entry *end) : m_at(at), m_end(end) { skipHoles(); }
        void skipHoles()
        {
            while (m_at != m_end && !m_at->channel)
                ++m_at;
        }

        const Entry *m_at = nullptr;
        const Entry *m_end = nullptr;
    };
    using iterator = const_iterator;

    // The channel of that ID, or null.
    kxChannelData *value(quint64 id) const
    {
        const auto at = lowerBound(id);
        return at != m_entries.cend() && at->id == id ? at->channel : nullptr;
    }
    bool contains(quint64 id) const { return value(id) != nullptr; }
    int size() const { return int(m_entries.size() - m_holes); }
    bool isEmpty() const { return size() == 0; }

    // Puts the channel under its ID, in place of the one there (a null channel takes the ID's out).
    void insert(quint64 id, kxChannelData *channel)
    {
        if (!channel) {
            take(id);
            return;
        }
        if (m_entries.empty() || m_entries.back().id < id) {
            m_entries.push_back(Entry{id, channel});
            return;
        }
        auto at = m_entries.begin() + (lowerBound(id) - m_entries.cbegin());
        if (at != m_entries.end() && at->id == id) {
            if (!at->channel)
                --m_holes;
            at->channel = channel;
            return;
        }
        // A hole just before the place keeps the order when it takes the ID.
        if (at != m_entries.begin() && !(at - 1)->channel) {
            *(at - 1) = Entry{id, channel};
            --m_holes;
            return;
        }
        if (m_holes > 0) {
            compact();
            at = m_entries.begin() + (lowerBound(id) - m_entries.cbegin());
        }
        m_entries.insert(at, Entry{id, channel});
    }

    // Takes the ID's channel out and returns it (null when there was none). The others stay in place.
    kxChannelData *take(quint64 id)
    {
        const auto found = lowerBound(id);
        if (found == m_entries.cend() || found->id != id || !found->channel)
            return nullptr;
        Entry &entry = m_entries[std::size_t(found - m_entries.cbegin())];
        kxChannelData *taken = entry.channel;
        entry.channel = nullptr;
        ++m_holes;
        return taken;
    }

    void clear()
    {
        std::vector<Entry>().swap(m_entries);
        m_holes = 0;
    }
    // Room for that many channels in all, so that a load of known size appends without regrowing.
    void reserve(int count) { m_entries.reserve(std::size_t(std::max(count, 0))); }
    // Closes the holes and gives back the room no channel uses.
    void squeeze()
    {
        compact();
        m_entries.shrink_to_fit();
    }

    QList<quint64> keys() const
    {
        QList<quint64> list;
        list.reserve(size());
        for (const Entry &entry : m_entries) {
            if (entry.channel)
                list << entry.id;
        }
        return list;
    }
    QList<kxChannelData *> values() const
    {
        QList<kxChannelData *> list;
        list.reserve(size());
        for (const Entry &entry : m_entries) {
            if (entry.channel)
                list << entry.channel;
        }
        return list;
    }

    const_iterator begin() const
    {
        return const_iterator(m_entries.data(), m_entries.data() + m_entries.size());
    }
    const_iterator end() const
    {
        const Entry *last = m_entries.data() + m_entries.size();
        return const_iterator(last, last);
    }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

private:
    std::vector<Entry>::const_iterator lowerBound(quint64 id) const
    {
        return std::lower_bound(m_entries.cbegin(), m_entries.cend(), id,
                                [](const Entry &entry, quint64 key) { return entry.id < key; });
    }
    void compact()
    {
        if (m_holes == 0)
            return;
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [](const Entry &entry) { return !entry.channel; }),
                        m_entries.end());
        m_holes = 0;
    }

    std::vector<Entry> m_entries;
    std::size_t m_holes = 0;
};
