#include "sdkwrapper/job_helpers.h"

#include "base/date_time.h"

namespace kxjobs {

bool parseChannelList(const std::string &text, int maxChannel, std::vector<int> &out)
{
    out.clear();
    if (text.empty())
        return false;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t next = text.find(' ', pos);
        if (next == std::string::npos)
            next = text.size();
        const std::string piece = text.substr(pos, next - pos);
        if (piece.empty() || piece.size() > 6 || piece.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const int channel = std::stoi(piece);
        if (channel > maxChannel)
            return false;
        out.push_back(channel);
        pos = next + 1;
    }
    return true;
}

bool parseRecordTime(const std::string &text, KXNetDateTime &out)
{
    kxbase::CivilTime t;
    if (!kxbase::parseDateTimeText(text, t))
        return false;
    out = KXNetDateTime{uint16_t(t.year),
                        uint8_t(t.month),
                        uint8_t(t.day),
                        uint8_t(t.hour),
                        uint8_t(t.minute),
                        uint8_t(t.second),
                        0};
    return true;
}

}  // namespace kxjobs
