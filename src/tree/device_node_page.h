// A page that opens a device node of the tree, the way it opens one dropped on it: another page
// hands it the node and the page opens the device's channels (the remote playback page does this
// for the live page's playback entry). The caller finds it with dynamic_cast on the page widget.
#pragma once

class kxGroupData;

class DeviceNodePage {
public:
    virtual ~DeviceNodePage() = default;
    virtual void openDragDevResp(kxGroupData *group) = 0;
};
