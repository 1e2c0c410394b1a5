#pragma once

// The verbs and their icons.
// TODO: read "VERBS.TXT" and load the verb icons.
class VerbManager
{
public:
    void Init();
};

extern VerbManager gVerbManager;
