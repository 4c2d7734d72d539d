// The instances a vendor connection has open, and the rules by which they are entered, destroyed
// and dropped. Every vendor connection holds one set; its lock guards only the set.
#pragma once

#include "vendors/vendor_api.h"

#include <map>
#include <memory>
#include <mutex>

namespace vendors {

template <class Instance>
class InstanceSet {
public:
    using value_type = Instance;

    InstanceSet() = default;
    InstanceSet(const InstanceSet &) = delete;
    InstanceSet &operator=(const InstanceSet &) = delete;

    void add(Instance *instance)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_set[instance] = instance;
    }

    // Stops and deletes an instance of the set; one that is not in it (already destroyed by a login,
    // logout or another destroy) is left alone. The stop runs outside the lock. Always 0.
    int destroy(Instance *instance)
    {
        if (!instance)
            return kVendorOk;
        bool found = false;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            found = m_set.erase(instance) > 0;
        }
        if (found) {
            instance->stop();
            delete instance;
        }
        return kVendorOk;
    }

    // Login and logout: stops and deletes every instance, under the lock.
    void stopAll()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto &entry : m_set) {
            entry.first->stop();
            delete entry.first;
        }
        m_set.clear();
    }

    // Destruction of the connection: forgets the entries without stopping their instances.
    void forgetAll()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_set.clear();
    }

    // Asks the instances in set order, under the lock; true at the first that answers true.
    template <class Ask>
    bool any(Ask ask)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto &entry : m_set) {
            if (ask(*entry.first))
                return true;
        }
        return false;
    }

    bool contains(const Instance *instance)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_set.count(const_cast<Instance *>(instance)) > 0;
    }

    size_t size()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_set.size();
    }

private:
    std::mutex m_lock;
    std::map<Instance *, Instance *> m_set;
};

// Opens a job and enters it into its connection's set; a job whose open fails is deleted.
template <class Instance, class Job, class Open>
Instance *openInstance(InstanceSet<Instance> &set, std::unique_ptr<Job> job, Open open)
{
    if (!job || open(*job) != kVendorOk)
        return nullptr;
    Instance *instance = job.release();
    set.add(instance);
    return instance;
}

// The flat destroy of an instance with a connection (preview, search, download): -5 for a null
// instance and for one without connection (a local-file playback stays alive).
template <class Instance>
int destroyInstance(Instance *instance)
{
    if (!instance || !instance->connection())
        return kVendorNullInstance;
    return instance->connection()->instances().destroy(instance);
}

// The flat destroy of a playback: through the connection's set when it has one, otherwise (a
// local-file playback) stopped and deleted here, answering what its stop answered.
template <class Instance>
int destroyPlayInstance(Instance *instance)
{
    if (!instance)
        return kVendorNullInstance;
    if (instance->connection())
        return instance->connection()->instances().destroy(instance);
    const int answer = instance->stop();
    delete instance;
    return answer;
}

}  // namespace vendors
