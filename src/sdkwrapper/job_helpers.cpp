#include "sdkwrapper/job_helpers.h"

#include <cstdio>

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
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6)
        return false;
    if (y < 0 || y > 65535 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
        s < 0 || s > 59)
        return false;
    out = KXNetDateTime{uint16_t(y), uint8_t(mo), uint8_t(d), uint8_t(h), uint8_t(mi), uint8_t(s), 0};
    return true;
}

}  // namespace kxjobs
