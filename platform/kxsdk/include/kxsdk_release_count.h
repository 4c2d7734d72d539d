// Test hook of our device SDK layer: how often each library's release ran in this process, so a
// test can check that the program releases every library exactly once.
#pragma once

enum class KxSdkLibrary { Network, Player, Onvif };

int kxsdkReleaseCount(KxSdkLibrary library);
void kxsdkCountRelease(KxSdkLibrary library);
void kxsdkResetReleaseCounts();
