#pragma once

// The installation kind: a network installation (keys "Netzwerkinstallation" and "Server" of
// the INI section "Netzwerk", "1" for yes).
class rsNetworkSetup
{
public:
    static bool isNetworkSetup();
    // This computer holds the shared data of the network installation.
    static bool isServer();
};
