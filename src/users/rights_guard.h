// The checks a page makes where it changes something, and the pages a user may open: each asks the
// logged-in user's rights (KXCurUserRight) at the moment of the change, whatever the page showed.
#pragma once

struct RightsChannel;

namespace userrights {

// The rights a change can need.
enum class Feature {
    Devices,        // devices and groups: add, modify, delete, import; remote configuration
    AlarmConfig,    // alarm and linkage settings
    Emap,           // e-maps and their objects
    Face,           // face libraries and the faces in them
    Log,            // the log pages
    Vehicle,        // human and vehicle search
    Accounts,       // accounts other than one's own
    LocalSettings,  // the settings of this computer
    RecordPlans,    // local record plans and strategies
};

// Whether the logged-in user holds the right. In a session of the client (from the users area's
// start-up on) nobody logged in holds none; a page built on its own, outside a session, follows the
// user made current, and with none it is not restricted (account changes excepted).
bool holds(Feature feature);
// holds(); when not, the person is told (a warning notice, nothing is changed) and the refusal is
// logged. Call it at the top of the function that makes the change.
bool check(Feature feature);
// For a right the caller answered itself (a channel's right): when not held, tells and logs the
// refusal as check() does.
bool checkHeld(bool held, const char *rightName);
// The rights of one channel that the roads outside the channel pages need: its live video, its
// recordings on the device, its snapshots and its recordings on this computer.
enum class ChannelRight { LiveView, Playback, Capture, LocalPlayback };
// Whether the logged-in user holds the right on the channel, by the rules of KXCurUserRight; false
// with nobody logged in (unlike holds(), also outside a session: a recording is always someone's).
bool holdsOn(ChannelRight right, const RightsChannel &channel);
// The same for the files on this computer of any channel no longer configured (deleted, or its
// device deleted): they are the administrator's, and a device-login session's, whatever rights a user
// held on the channel while it was there.
bool holdsOnFilesLeftBy();

// Whether the rights let the logged-in user open the feature page of an id (the main window's page
// map); a page without a right of its own opens for everyone.
bool mayOpenPage(int pageId);

// The client's session begins and ends (the start-up's shell hooks and the session's end).
void setSessionActive(bool active);

}  // namespace userrights
