#pragma once
#include <string>

// The two base folders: beside the executable (game data) and per user
// (preferences, saves, screenshots). Both come from SDL and are cached.
class Paths
{
public:
    // Without a trailing separator. Empty, after a message on stdout, when SDL
    // gives no folder; callers must treat that as a failure.
    static std::string GetDataPath();
    static std::string GetDataPath(const std::string& relativePath);

    // Created by SDL when missing: under $XDG_DATA_HOME, or $HOME/.local/share where that
    // is unset, empty or relative (which is then unset). Empty, after a message, when SDL
    // gives none.
    static std::string GetUserDataPath();
    static std::string GetUserDataPath(const std::string& relativePath);

    // SDL's reason for the last failure to give the folder; empty once it gave one.
    static std::string GetDataPathFailure();
    static std::string GetUserDataPathFailure();
    // Where the per-user folder belongs, as SDL makes it; empty when neither XDG_DATA_HOME
    // nor HOME says.
    static std::string GetExpectedUserDataPath();
};
