/*
 * Keeps one process-wide list of named steps and runs it from its end, once for the parts and once
 * for the registries.
 */
#include "base/session_end.h"

#include <string>
#include <utility>
#include <vector>

namespace kxsession {

namespace {

struct Step {
    std::string name;
    EndStep run;
    EndOrder order;
};

std::vector<Step> &steps()
{
    // Built on first use, so a file may register from its static initialiser whichever file comes
    // first.
    static std::vector<Step> registered;
    return registered;
}

}  // namespace

bool addEndStep(const char *name, EndStep step, EndOrder order)
{
    for (Step &s : steps()) {
        if (s.name == name) {
            // A replaced step keeps its old place in the list.
            s.run = std::move(step);
            s.order = order;
            return true;
        }
    }
    steps().push_back(Step{name, std::move(step), order});
    return true;
}

void endSession()
{
    // A copy: a step may register another one.
    const std::vector<Step> now = steps();
    for (const EndOrder order : {EndOrder::Parts, EndOrder::Registries}) {
        for (auto it = now.rbegin(); it != now.rend(); ++it) {
            if (it->order == order && it->run)
                it->run();
        }
    }
}

}  // namespace kxsession
